/*
 * Turns the records of one CSV file into output records with result cells and an error cell
 * appended. The first record goes through OnHeader, which builds the column lookup, starts the job
 * and fixes how many result cells a row has; later records go through OnRow, which depends on all
 * of that. One RowResult is reused for every row: a failure marked in it decides what is reported,
 * counted and written. Finish belongs after the last record.
 */
#include "Batch.h"

#include "AsciiText.h"
#include "Utf8.h"

#include <algorithm>

namespace halvent::cli {

std::string Visible(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (char c : message) {
        // Where char is signed, a byte such as 0xE6 would be negative and fail the test below; as
        // unsigned it passes, so UTF-8 text stays readable.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            static const char hex[] = "0123456789abcdef";
            text += "\\x";
            // High half first: the byte 0x1b gives hex[1] and hex[11], so "\x1b".
            text += hex[u >> 4];
            text += hex[u & 15];
        }
    }
    return text;
}

// Leaves `cells` as they are: OnRow writes them empty once the row has failed.
void RowResult::Fail(std::string_view column, std::string_view message) {
    if (failed_) {
        return; // the first fault of a row is its reason
    }
    failed_ = true;
    error_.clear();
    if (!column.empty()) {
        error_.append(Visible(column)).append(": ");
    }
    error_.append(Visible(message));
}

bool RowJob::IsMissing(std::string_view cell, const BatchOptions& options) {
    // Most cells are numbers: a digit first is no marker unless a marker begins with one.
    if (!cell.empty() && cell[0] >= '0' && cell[0] <= '9' &&
        std::none_of(options.naMarkers.begin(), options.naMarkers.end(), [](const std::string& m) {
            return !m.empty() && m[0] >= '0' && m[0] <= '9';
        })) {
        return false;
    }
    // Also reached by "9999" when a marker begins with a digit. " NA " becomes "NA" before it is
    // compared.
    cell = TrimBlanks(cell);
    return cell.empty() ||
           std::any_of(options.naMarkers.begin(), options.naMarkers.end(),
                       [&](const std::string& m) { return EqualIgnoringAsciiCase(cell, m); });
}

std::string RowJob::MissingMessage(std::string_view cell) {
    std::string message;
    // Trimmed as in IsMissing, so a cell of blanks is called empty and not quoted as a marker.
    if (TrimBlanks(cell).empty()) {
        message = "the cell is empty";
    } else {
        message.append("'").append(cell).append("' marks a missing value");
    }
    return message.append(": --allow-missing takes it as no measurement");
}

BatchProcessor::BatchProcessor(std::unique_ptr<RowJob> job, BatchOptions options, CsvWriter& writer,
                               BatchProcessor::Report report)
    : job_(std::move(job)), options_(std::move(options)), writer_(writer),
      report_(std::move(report)) {}

BatchProcessor::~BatchProcessor() = default;

void BatchProcessor::OnRecord(const CsvRecord& record) {
    if (!headerSeen_) {
        OnHeader(record);
        // Set only once OnHeader has returned: after a refused header it stays false and Finish
        // does nothing.
        headerSeen_ = true;
    } else {
        OnRow(record);
    }
}

void BatchProcessor::OnHeader(const CsvRecord& record) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!IsUtf8(record[i])) {
            throw UsageError("the header is not UTF-8 (" + std::string(GbkHint) + ")");
        }
        names.emplace_back(record[i]);
    }
    // HeaderColumns keeps a reference to the choices, so it gets those of the member options_,
    // which is declared before header_ and so destroyed after it.
    header_ =
        std::make_unique<HeaderColumns>(std::move(names), options_.columns, options_.delimiter);
    std::vector<std::string> results = job_->Start(*header_);

    // A second run over its own output would add the same columns again. The error column
    // alone is no sign of that: concentrations reads the indices assess wrote.
    if (const auto present = header_->Present(results); !present.empty()) {
        std::string list;
        for (const std::string& name : present) {
            list += (list.empty() ? "" : ", ") + name;
        }
        throw UsageError("the header already has the column" +
                         std::string(present.size() > 1 ? "s " : " ") + list + " that " +
                         std::string(job_->name()) +
                         " writes: is this its own output? Run it on the original file, or "
                         "rename the column" +
                         (present.size() > 1 ? "s" : ""));
    }
    // One slot per result name. OnRow clears the texts but keeps the slots, which keeps the output
    // width constant.
    result_.cells.assign(results.size(), std::string());

    // The header's line end is taken for the whole output, so it must be set before the first
    // EndRecord.
    writer_.SetLineEnd(record.endsWithCr() ? "\r\n" : "\n");
    for (std::size_t i = 0; i < record.size(); ++i) {
        writer_.Field(record[i]);
    }
    for (const std::string& name : results) {
        writer_.Field(name);
    }
    writer_.Field("error");
    writer_.EndRecord();
}

void BatchProcessor::CountFailure(const CsvRecord& record, const std::string& error) {
    ++failed_;
    if (firstFailedLine_ == 0) {
        firstFailedLine_ = record.line();
    }
    if (report_) {
        report_(options_.inputName + ":" + std::to_string(record.line()) + ": " + error);
    }
}

namespace {

// Cells joined as one CSV record with the file's delimiter.
void AppendCsv(std::string& out, const CsvRecord& record, std::size_t from, char delimiter) {
    for (std::size_t i = from; i < record.size(); ++i) {
        const std::string_view cell = record[i];
        // Compared with `from`, not 0, so the first cell appended gets no delimiter before it.
        if (i > from) {
            out += delimiter;
        }
        if (cell.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos) {
            out.append(cell);
            continue;
        }
        // Quotes inside are doubled: a"b becomes "a""b".
        out += '"';
        for (char c : cell) {
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        out += '"';
    }
}

} // namespace

void BatchProcessor::OnRow(const CsvRecord& record) {
    const std::size_t width = header_->size();
    ++rows_;
    RowResult& r = result_;
    // Without this reset one failed row would make every later row count as failed.
    r.failed_ = false;
    for (std::string& cell : r.cells) {
        cell.clear();
    }
    // Width comes first: only then is the index of a bad cell sure to be a header index too. The
    // job sees only rows that pass both checks.
    if (record.size() != width) {
        r.Fail("", "the row has " + std::to_string(record.size()) + " fields, the header " +
                       std::to_string(width));
    } else if (const auto bad = FirstNonUtf8Cell(record)) {
        r.Fail((*header_)[*bad], "the text is not UTF-8 (" + std::string(GbkHint) + ")");
    } else {
        job_->Row(record, r);
    }
    if (r.failed_) {
        // Reported before the surplus cells are added, so only the error cell carries them. With a
        // header of 3, the row a,b,c,d,e gets "the row has 5 fields, the header 3: d,e".
        CountFailure(record, r.error_);
        if (record.size() > width) {
            r.error_ += ": ";
            AppendCsv(r.error_, record, width, options_.delimiter);
        }
        if (options_.strict) {
            // Thrown before any field of this row is written, so the output ends with a whole
            // record.
            throw StrictStop();
        }
    }

    // A plain line goes out in one copy, but only at the header's width. Otherwise the loop pads a
    // short row with empty fields and cuts a long one at the width.
    if (const std::string_view plain = record.plainLine();
        !plain.empty() && record.size() == width) {
        writer_.PlainFields(plain);
    } else {
        for (std::size_t i = 0; i < width; ++i) {
            writer_.Field(i < record.size() ? record[i] : std::string_view());
        }
    }
    for (const std::string& cell : r.cells) {
        // Results the job filled in before it called Fail are dropped, yet each still takes its
        // field, so the error stays in the last column.
        writer_.Field(r.failed_ ? std::string_view() : std::string_view(cell));
    }
    writer_.Field(r.failed_ ? std::string_view(r.error_) : std::string_view());
    writer_.EndRecord();
}

void BatchProcessor::Finish() {
    if (!headerSeen_) {
        return;
    }
    // Without a report the job's Finish is not called at all, as messages are all it is given to
    // produce.
    if (report_) {
        job_->Finish([&](const std::string& message) { report_("halvent-cli: " + message); });
        if (failed_ > 0) {
            report_("halvent-cli: " + std::to_string(failed_) + " of " + std::to_string(rows_) +
                    " rows failed, the first on line " + std::to_string(firstFailedLine_) + " of " +
                    options_.inputName);
        }
    }
}

} // namespace halvent::cli
