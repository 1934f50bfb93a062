#pragma once

#include "Csv.h"
#include "Settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvent::cli {

enum class Direction { Assess, Concentrations };

struct BatchOptions {
    Direction direction = Direction::Assess;
    Settings settings;
    bool allowMissing = false; // an empty or "NA" cell is a monitor that was down
    bool strict = false;       // stop at the first row that fails
    // --column KEY=NAME: so2, no2, tsp, pm10, index or primary, to a header text.
    std::vector<std::pair<std::string, std::string>> columns;
    std::string inputName = "<stdin>"; // for the messages
};

// A fault of the command line or of the file as a whole: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --strict met a row that failed; it has been reported.
class StrictStop : public std::runtime_error {
public:
    StrictStop() : std::runtime_error("stopped at the first row that failed") {}
};

// Reads the header, finds the columns, then writes every record with its results appended.
// Rows that fail keep their cells and their place; their result cells stay empty and the error
// column says why; `report` gets "FILE:LINE: COLUMN: message" for each.
class BatchProcessor : public CsvSink {
public:
    using Report = std::function<void(std::string_view line)>;
    BatchProcessor(BatchOptions options, CsvWriter& writer, Report report);
    ~BatchProcessor() override;

    void OnRecord(const CsvRecord& record) override;

    bool headerSeen() const noexcept { return headerSeen_; }
    std::uint64_t rows() const noexcept { return rows_; }
    std::uint64_t failedRows() const noexcept { return failed_; }

    struct Plan;

private:
    void OnHeader(const CsvRecord& record);
    void OnRow(const CsvRecord& record);
    void Fail(const CsvRecord& record, std::string_view column, std::string_view message);

    BatchOptions options_;
    CsvWriter& writer_;
    Report report_;
    std::unique_ptr<Plan> plan_;
    bool headerSeen_ = false;
    std::uint64_t rows_ = 0;
    std::uint64_t failed_ = 0;
    std::string error_;                // the current row's error column
    std::vector<std::string> results_; // the current row's result cells, reused
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text) noexcept;

} // namespace halvent::cli
