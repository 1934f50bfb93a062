/*
 * Drives one file from its first byte to the exit status. It reads until the header line is in
 * hand, settles delimiter and decimal separator from it, and only then builds the job, writer and
 * reader, which need both. The bytes already read are fed to the reader first, then the rest block
 * by block; the reader calls the processor, which fills the writer's buffer.
 */
#include "BatchRun.h"

#include "Utf8.h"

#include <array>
#include <string>
#include <vector>

namespace halvent::cli {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The header line is looked at before anything is read as CSV; a longer one is cut there.
constexpr std::size_t HeadBytes = 1u << 20;

} // namespace

char SniffDelimiter(std::string_view headerLine, bool decimalComma) {
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> candidates{',', ';', '\t'};
    bool quoted = false;
    for (char c : headerLine) {
        // A doubled quote flips the flag twice and so changes nothing.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                counts[k] += c == candidates[k];
            }
        }
    }
    if (decimalComma) {
        counts[0] = 0;
    }
    // Only a strictly higher count replaces the start value, so ties keep the earlier candidate.
    // "a;b,c;d" counts 1, 2, 0 and gives ";"; with decimalComma, "a,b" counts 0, 0, 0 and gives
    // ";" as well.
    std::size_t best = decimalComma ? 1 : 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return candidates[best];
}

int RunCsv(const RunSettings& settings, const JobFactory& makeJob, const ReadBytes& read,
           ByteSink& out, const BatchProcessor::Report& report, const Progress& progress) {
    std::vector<char> block(1 << 16);
    std::uint64_t total = 0;
    // The view points into `block` and holds only until the next call.
    const auto readBlock = [&]() -> std::string_view {
        const std::size_t n = read(block.data(), block.size());
        total += n;
        return std::string_view(block.data(), n);
    };

    // The first line decides the delimiter; what came with it tells what the file is.
    std::string head;
    // Remembers that the input ended during this search, so the main loop does not read past the
    // end.
    bool ended = false;
    while (head.find_first_of("\r\n") == std::string::npos && head.size() < HeadBytes) {
        const std::string_view bytes = readBlock();
        if (bytes.empty()) {
            ended = true;
            break;
        }
        head.append(bytes);
    }
    BatchOptions options = settings.batch;
    if (const auto foreign = ForeignFormat(head)) {
        throw UsageError(options.inputName + ": " + *foreign);
    }
    const bool bomIn = std::string_view(head).starts_with(ByteOrderMark);
    const std::string_view firstLine =
        std::string_view(head).substr(bomIn ? ByteOrderMark.size() : 0);
    options.delimiter =
        settings.delimiter ? *settings.delimiter : SniffDelimiter(firstLine, settings.decimalComma);
    // A ";" implies the decimal comma only when it was found in the header, not when it was given
    // as the delimiter.
    const bool decimalComma =
        settings.decimalComma || (!settings.delimiter && options.delimiter == ';');
    options.settings.separator = std::string(1, decimalComma ? ',' : '.');

    // The "\n" holds until the processor has seen how the header line ends.
    CsvWriter writer(options.delimiter, "\n", out);
    if (settings.bom || bomIn) {
        writer.Raw(ByteOrderMark);
    }
    BatchProcessor processor(makeJob(options), options, writer, report);
    CsvReader reader(options.delimiter, processor);
    try {
        reader.Feed(head);
        head = std::string();
        while (!ended) {
            const std::string_view bytes = readBlock();
            if (bytes.empty()) {
                break;
            }
            reader.Feed(bytes);
            if (progress) {
                progress(total, processor.rows());
            }
        }
        reader.Finish();
    } catch (const StrictStop&) {
        writer.Flush(); // every row before the failing one
        throw;
    }
    // Checked after the reader's Finish, since a header without a line break is only delivered
    // there.
    if (!processor.headerSeen()) {
        throw UsageError(options.inputName + ": no header row");
    }
    processor.Finish();
    writer.Flush();
    return processor.failedRows() == 0 ? 0 : 1;
}

} // namespace halvent::cli
