#pragma once

#include "Columns.h"
#include "HourlyRecord.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The three layouts of the hourly files: which columns hold what, recognised from a header, and
// the records of each read into station-hours.
namespace halvent::cli::hourly {

// The header's columns of each layout.
struct Layout {
    HourlyLayout kind = HourlyLayout::Auto;
    std::size_t station = NoColumn, time = NoColumn, date = NoColumn, hour = NoColumn,
                type = NoColumn, pollutant = NoColumn, value = NoColumn, aqi = NoColumn,
                primary = NoColumn;
    // Station rows: each pollutant's columns, the first non-empty one read.
    std::array<std::vector<std::size_t>, PollutantCount> sources;
    std::size_t firstStation = 3; // station columns: stations from here on
};

// The layout `names` (a header) has, or the one --layout forces, with its columns. Throws
// UsageError for a header that fits none, or not the one forced.
Layout Recognise(const std::vector<std::string>& names, const HourlySettings& s,
                 const std::string& file);

// Reads the records of one file (the header first) and hands its station-hours and row faults
// to a sink; End, at the end of the file, hands on the last hour a layout was gathering.
class RecordReader : public CsvSink {
public:
    virtual void End() = 0;
};
std::unique_ptr<RecordReader> MakeRecordReader(const HourlySettings& s, const std::string& file,
                                               HourSink& sink);

} // namespace halvent::cli::hourly
