#pragma once

#include "HourlyRecord.h"

#include <cstdint>
#include <memory>

// Each station's hours into the averages of the report GB 3095-2026 sets, as CSV rows for the aqi
// job: daily means of 20 hours or more, 8-hour means of 6 of 8, the natural day's windows.
namespace halvent::cli::hourly {

class Averager : public HourSink {
public:
    virtual void End() = 0; // the days still open
    virtual std::uint64_t faults() const noexcept = 0;
    virtual std::uint64_t empty() const noexcept = 0; // rows without any value, not written
};

// Writes the header at once, then a row per station-day (or hour) as the hours come.
std::unique_ptr<Averager> MakeAverager(const HourlySettings& s, CsvWriter& writer,
                                       const HourlyReport& report);

} // namespace halvent::cli::hourly
