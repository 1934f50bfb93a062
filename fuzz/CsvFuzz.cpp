// Runs a CSV file through the front end's whole file run and checks that nothing of it is lost:
// every record comes out, in order, with its cells unchanged and the header's width, its result
// cells empty exactly when its error cell says why, cells past the header's width at the end of
// its error cell.
//
// Input: the first byte picks the options (bit 0 the direction, bits 1-2 the delimiter, then
// --allow-missing, --interval, --unit ug, --decimal-comma, --particulate pm10); the second the
// size of the blocks the text is fed in; the rest is the file.

#include "Batch.h"
#include "BatchRun.h"
#include "Csv.h"
#include "Oracles.h"
#include "Rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace halvent::cli;
using fuzzcheck::Expect;

using Rows = std::vector<std::vector<std::string>>;

class Capture : public ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Cells as one CSV record, written independently of the program's writer.
std::string Joined(const std::vector<std::string>& cells, std::size_t from, char delimiter) {
    std::string text;
    for (std::size_t i = from; i < cells.size(); ++i) {
        text += i > from ? std::string(1, delimiter) : "";
        const std::string& cell = cells[i];
        const bool quote =
            cell.find(delimiter) != std::string::npos || cell.find('"') != std::string::npos ||
            cell.find('\n') != std::string::npos || cell.find('\r') != std::string::npos;
        if (!quote) {
            text += cell;
            continue;
        }
        text += '"';
        for (char c : cell) {
            text += c == '"' ? "\"\"" : std::string(1, c);
        }
        text += '"';
    }
    return text;
}

bool Read(std::string_view text, char delimiter, Rows& rows) {
    try {
        rows = ReadRecords(text, delimiter);
    } catch (const CsvError&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const unsigned flags = data[0];
    const std::size_t block = 1 + data[1] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    RunSettings settings;
    BatchOptions& options = settings.batch;
    const Direction direction = flags & 1 ? Direction::Concentrations : Direction::Assess;
    const char delimiter = ",;\t|"[(flags >> 1) & 3];
    settings.delimiter = delimiter;
    options.allowMissing = flags & 8;
    options.settings.interval = flags & 16;
    options.settings.microgram = flags & 32;
    settings.decimalComma = flags & 64 && delimiter != ',';
    if (flags & 128) {
        options.settings.particulate = halvent::Particulate::PM10;
    }

    Capture out;
    bool completed = false;
    std::size_t width = 0;
    std::size_t offset = 0;
    try {
        const auto read = [&](char* buffer, std::size_t size) {
            const std::size_t n = std::min({size, block, text.size() - offset});
            std::copy_n(text.data() + offset, n, buffer);
            offset += n;
            return n;
        };
        RunCsv(
            settings, [direction](const BatchOptions& o) { return MakeJob(direction, o); }, read,
            out, nullptr);
        completed = true;
    } catch (const UsageError&) {
    } catch (const CsvError&) {
    }
    if (!completed) {
        return 0;
    }

    Rows in;
    Rows result;
    Expect(Read(text, delimiter, in), "a file read once failed to read again", text);
    Expect(Read(out.text, delimiter, result), "the output is no valid CSV", text);
    Expect(in.size() == result.size(), "records lost or added", text);
    width = in[0].size();
    const std::size_t appended = result[0].size() - width;
    Expect(result[0].size() > width && std::equal(in[0].begin(), in[0].end(), result[0].begin()),
           "the header changed", text);
    for (std::size_t r = 1; r < in.size(); ++r) {
        const auto& row = in[r];
        const auto& got = result[r];
        Expect(got.size() == width + appended, "a row has the wrong width", text);
        for (std::size_t i = 0; i < std::min(row.size(), width); ++i) {
            Expect(got[i] == row[i], "a cell changed", text);
        }
        if (row.size() > width) {
            const std::string extra = ": " + Joined(row, width, delimiter);
            Expect(got.back().ends_with(extra), "cells past the header were lost", text);
        }
        for (std::size_t i = row.size(); i < width; ++i) {
            Expect(got[i].empty(), "a short row was padded with text", text);
        }
        const bool failed = !got[width + appended - 1].empty();
        bool anyResult = false;
        for (std::size_t i = width; i + 1 < width + appended; ++i) {
            anyResult = anyResult || !got[i].empty();
        }
        Expect(!(failed && anyResult), "a failed row has results", text);
        Expect(failed || row.size() == width, "a ragged row passed", text);
    }
    return 0;
}
