#pragma once

#include "Batch.h"
#include "Csv.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace halvent::cli {

// A whole file through one row job, without any process-level I/O: bytes come from `read`, go
// to `out`, and messages to `report`, so the same run serves the program, its tests and other
// front ends.
struct RunSettings {
    BatchOptions batch;            // its delimiter and separator are set from the ones below
    std::optional<char> delimiter; // --delimiter; none: the header line's ",", ";" or tab
    bool decimalComma = false;     // --decimal-comma; a ";" header implies it
    bool bom = false;              // --bom; a file that came with one gets one anyway
};

// Fills `buffer` with up to `size` bytes and gives their number, 0 at the end of the input.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;
using JobFactory = std::function<std::unique_ptr<RowJob>(const BatchOptions&)>;
using Progress = std::function<void(std::uint64_t bytes, std::uint64_t rows)>;

// The exit status: 0 when every row converted, 1 when one failed. Throws UsageError (file-level
// faults: a format that is no text, no header, missing columns), CsvError, whatever `read` and
// `out` throw, and StrictStop after the rows before the failing one have gone to `out`.
int RunCsv(const RunSettings& settings, const JobFactory& makeJob, const ReadBytes& read,
           ByteSink& out, const BatchProcessor::Report& report, const Progress& progress = {});

// The delimiter of a header line: the one of ",", ";" and tab it holds most often outside
// quotes (ties in that order), "," when it holds none; with `decimalComma` never ",".
char SniffDelimiter(std::string_view headerLine, bool decimalComma);

} // namespace halvent::cli
