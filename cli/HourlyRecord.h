#pragma once

#include "HourlyCells.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A station-hour as read from any layout, and what receives it.
namespace halvent::cli::hourly {

// One station's hour as read.
struct HourRecord {
    std::string_view station;
    std::int64_t hour = 0; // its label, in hours since 1970-01-01T00:00
    std::array<Cell, PollutantCount> cells{};
    std::string_view publishedAqi; // trimmed, empty when not published
    std::string_view publishedPrimary;
    bool hasPublished = false;
    bool primaryPublished = false; // the file names primary pollutants (station columns do not)
};

// Where a record came from, for messages.
struct Origin {
    const std::string* file;
    std::uint64_t line;
};

// Receives each station-hour and each row fault.
class HourSink {
public:
    virtual ~HourSink() = default;
    virtual void OnHour(const HourRecord& record, const Origin& origin) = 0;
    virtual void Fault(const Origin& origin, std::string_view column, std::string_view message) = 0;
};

} // namespace halvent::cli::hourly
