#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace halvent::cli {

bool IsUtf8(std::string_view text) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (i + length > n || s[i + 1] < low || s[i + 1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The cells are stored one after another: the whole is checked at once, and a cell that began
// inside another's character would start with a continuation byte. Only a record that fails is
// looked at cell by cell.
std::optional<std::size_t> FirstNonUtf8Cell(const CsvRecord& record) noexcept {
    const std::size_t n = record.size();
    if (n == 0) {
        return std::nullopt;
    }
    // A plain line keeps its ASCII delimiters: a cell that began inside a character would
    // follow one with a continuation byte, which the whole line's check refuses.
    if (const std::string_view plain = record.plainLine(); !plain.empty() && IsUtf8(plain)) {
        return std::nullopt;
    }
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; ++i) {
        const std::string_view cell = record[i];
        ok = cell.empty() || (static_cast<unsigned char>(cell[0]) & 0xC0) != 0x80;
    }
    const std::string_view last = record[n - 1];
    if (ok && IsUtf8(std::string_view(
                  record[0].data(),
                  static_cast<std::size_t>(last.data() + last.size() - record[0].data())))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsUtf8(record[i])) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ForeignFormat(std::string_view start) {
    const auto starts = [&](std::string_view magic) { return start.starts_with(magic); };
    if (starts("\x1f\x8b")) {
        return "the file is gzip-compressed: unpack it first (gunzip FILE, or zcat FILE | "
               "halvent-cli ...)";
    }
    if (starts(std::string_view("PK\x03\x04", 4))) {
        return "the file is a ZIP archive, perhaps a spreadsheet in its own format: save it as "
               "CSV (UTF-8) first";
    }
    const std::string_view utf32le("\xFF\xFE\0\0", 4), utf32be("\0\0\xFE\xFF", 4);
    if (starts(utf32le) || starts(utf32be)) {
        return "the file is UTF-32: convert it with iconv -f UTF-32 -t UTF-8";
    }
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        return "the file is UTF-16: convert it with iconv -f UTF-16 -t UTF-8";
    }
    // UTF-16 without a byte order mark: ASCII text with a NUL beside every character.
    const std::string_view head = start.substr(0, 64);
    const auto nuls = std::count(head.begin(), head.end(), '\0');
    if (head.size() >= 4 && nuls * 4 >= static_cast<std::ptrdiff_t>(head.size())) {
        const bool littleEndian = head[0] != '\0' && head[1] == '\0';
        return std::string("the file is UTF-16: convert it with iconv -f ") +
               (littleEndian ? "UTF-16LE" : "UTF-16BE") + " -t UTF-8";
    }
    return std::nullopt;
}

} // namespace halvent::cli
