#pragma once

#include "Csv.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halvent::cli {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text) noexcept;

// The first cell of the record that is not UTF-8, or nullopt when every cell is.
std::optional<std::size_t> FirstNonUtf8Cell(const CsvRecord& record) noexcept;

// How text that is not UTF-8 converts: most such CSV files come from Chinese spreadsheets in GBK.
inline constexpr std::string_view GbkHint = "a file in GBK converts with iconv -f GBK -t UTF-8";

// What a file that is no UTF-8 text at all looks like, from its first bytes, and how to make it
// readable: gzip, UTF-16 (with or without a byte order mark), UTF-32, a ZIP archive such as a
// spreadsheet's own format. nullopt when the bytes look like text of some 8-bit encoding.
std::optional<std::string> ForeignFormat(std::string_view start);

} // namespace halvent::cli
