#pragma once

#include "Columns.h"
#include "Csv.h"
#include "Settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvent::cli {

// What every subcommand that reads a file shares.
struct BatchOptions {
    Settings settings;
    bool allowMissing = false; // an empty or marked cell is a monitor that was down
    // Texts that mark a missing value, compared in any ASCII case without blanks around them;
    // an empty cell always does.
    std::vector<std::string> naMarkers{"NA", "N/A", "#N/A", "NaN", "null"};
    bool strict = false; // stop at the first row that fails
    ColumnChoices columns;
    std::string inputName = "<stdin>"; // for the messages
    char delimiter = ',';
};

// --strict met a row that failed; it has been reported and the rows before it written.
class StrictStop : public std::runtime_error {
public:
    StrictStop() : std::runtime_error("stopped at the first row that failed") {}
};

// One row's results as a subcommand gives them.
class RowResult {
public:
    // The result cells in the order of the names the job's Start gave; all cleared per row.
    std::vector<std::string> cells;

    // Marks the row failed; `column` is the header of the cell at fault, or empty.
    void Fail(std::string_view column, std::string_view message);
    bool failed() const noexcept { return failed_; }

private:
    friend class BatchProcessor;
    bool failed_ = false;
    std::string error_;
};

// What one subcommand does with a file. The machinery around it (BatchProcessor) checks the
// header and every row for UTF-8 and width, refuses a file that already has the job's result
// columns, writes each row with its cells unchanged and the results and an error cell appended,
// reports failed rows, stops for --strict, and counts for the summary and the exit status.
class RowJob {
public:
    using Warn = std::function<void(const std::string& message)>;
    virtual ~RowJob() = default;

    // The subcommand's name, for messages.
    virtual std::string_view name() const = 0;
    // Finds the job's columns (throwing UsageError) and gives the names of its result columns,
    // in the order Row fills them; the error column follows them.
    virtual std::vector<std::string> Start(const HeaderColumns& header) = 0;
    // One row of the header's width, well-formed UTF-8: fills `result.cells` or calls Fail.
    virtual void Row(const CsvRecord& record, RowResult& result) = 0;
    // After the last row: warnings about the file as a whole (exit status unchanged).
    virtual void Finish(const Warn&) {}

    // Whether a cell is a missing value under `options`; the jobs share the markers.
    static bool IsMissing(std::string_view cell, const BatchOptions& options);
    // The error for a missing value met without --allow-missing, pointing to the option.
    static std::string MissingMessage(std::string_view cell);
};

// Reads the header, lets the job find its columns, then writes every record with its results
// appended. Every output row has the header's width plus the results and the error cell; cells
// past the header's width go into the error cell after the message, as CSV, so nothing is lost.
// `report` gets "FILE:LINE: COLUMN: message" for each failed row and the closing lines.
class BatchProcessor : public CsvSink {
public:
    using Report = std::function<void(std::string_view line)>;
    BatchProcessor(std::unique_ptr<RowJob> job, BatchOptions options, CsvWriter& writer,
                   Report report);
    ~BatchProcessor() override;

    void OnRecord(const CsvRecord& record) override;
    // After the last record: the job's warnings and, when rows failed, the summary line.
    void Finish();

    bool headerSeen() const noexcept { return headerSeen_; }
    std::uint64_t rows() const noexcept { return rows_; }
    std::uint64_t failedRows() const noexcept { return failed_; }
    std::uint64_t firstFailedLine() const noexcept { return firstFailedLine_; }

private:
    void OnHeader(const CsvRecord& record);
    void OnRow(const CsvRecord& record);
    void CountFailure(const CsvRecord& record, const std::string& error);

    std::unique_ptr<RowJob> job_;
    BatchOptions options_;
    CsvWriter& writer_;
    Report report_;
    std::unique_ptr<HeaderColumns> header_;
    RowResult result_;
    bool headerSeen_ = false;
    std::uint64_t rows_ = 0;
    std::uint64_t failed_ = 0;
    std::uint64_t firstFailedLine_ = 0;
    std::string extra_; // cells past the header's width, as CSV
};

// Control characters in a message would break its line on standard error or in the file: they
// are shown as escapes.
std::string Visible(std::string_view message);

} // namespace halvent::cli
