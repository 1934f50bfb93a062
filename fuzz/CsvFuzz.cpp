// Runs a CSV file through the front end's reading and row processing and checks that nothing of
// it is lost: every record comes out, in order, with its cells unchanged, its result cells empty
// exactly when its error cell says why.
//
// Input: the first byte picks the options (bit 0 the direction, bits 1-2 the delimiter, then
// --allow-missing, --interval, --unit ug, --decimal-comma, --particulate pm10); the second the
// size of the blocks the text is fed in; the rest is the file.

#include "Batch.h"
#include "Csv.h"
#include "Oracles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace halvent::cli;
using fuzzcheck::Expect;

using Rows = std::vector<std::vector<std::string>>;

class Collect : public CsvSink {
public:
    void OnRecord(const CsvRecord& record) override {
        auto& row = rows.emplace_back();
        for (std::size_t i = 0; i < record.size(); ++i) {
            row.emplace_back(record[i]);
        }
    }
    Rows rows;
};

class Capture : public ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

bool Read(std::string_view text, char delimiter, std::size_t block, Rows& rows) {
    Collect collect;
    try {
        CsvReader reader(delimiter, collect);
        for (std::size_t i = 0; i < text.size(); i += block) {
            reader.Feed(text.substr(i, block));
        }
        reader.Finish();
    } catch (const CsvError&) {
        return false;
    }
    rows = std::move(collect.rows);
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

    BatchOptions options;
    options.direction = flags & 1 ? Direction::Concentrations : Direction::Assess;
    const char delimiter = ",;\t|"[(flags >> 1) & 3];
    options.allowMissing = flags & 8;
    options.settings.interval = flags & 16;
    options.settings.microgram = flags & 32;
    options.settings.separator = flags & 64 && delimiter != ',' ? "," : ".";
    if (flags & 128) {
        options.settings.particulate = halvent::Particulate::PM10;
    }

    Capture out;
    bool completed = false;
    std::size_t width = 0;
    try {
        CsvWriter writer(delimiter, "\n", out);
        BatchProcessor processor(options, writer, nullptr);
        CsvReader reader(delimiter, processor);
        for (std::size_t i = 0; i < text.size(); i += block) {
            reader.Feed(text.substr(i, block));
        }
        reader.Finish();
        writer.Flush();
        completed = processor.headerSeen();
    } catch (const UsageError&) {
    } catch (const CsvError&) {
    }
    if (!completed) {
        return 0;
    }

    Rows in;
    Rows result;
    Expect(Read(text, delimiter, 4096, in), "a file read once failed to read again", text);
    Expect(Read(out.text, delimiter, 4096, result), "the output is no valid CSV", text);
    Expect(in.size() == result.size(), "records lost or added", text);
    width = in[0].size();
    const std::size_t appended = result[0].size() - width;
    Expect(result[0].size() > width && std::equal(in[0].begin(), in[0].end(), result[0].begin()),
           "the header changed", text);
    for (std::size_t r = 1; r < in.size(); ++r) {
        const auto& row = in[r];
        const auto& got = result[r];
        Expect(got.size() == std::max(row.size(), width) + appended, "a row has the wrong width",
               text);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::size_t at = i < width ? i : i + appended;
            Expect(got[at] == row[i], "a cell changed", text);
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
