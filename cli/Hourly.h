#pragma once

#include "AqiRows.h"
#include "Batch.h"
#include "Csv.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvent::cli {

// The national platform's hourly files, read as published and averaged as GB 3095-2026 says
// into the inputs of an AQI report, which the aqi row job then assesses.

// How a file lays out its station-hours.
enum class HourlyLayout {
    Auto,           // recognised from the header
    StationRows,    // timepoint, stationcode, ..., a column per pollutant
    StationColumns, // date, hour, type, then a column per station
    Long,           // station, time, pollutant, value
};
// "station-rows", "station-columns", "long"; nullopt for another text.
std::optional<HourlyLayout> FindHourlyLayout(std::string_view text);

// Which hours make a natural day.
enum class HourlyDay {
    EndLabelled,   // a value is labelled by the hour it ends: 01:00 ... 24:00 (the platform's)
    StartLabelled, // labelled by the hour it starts: 00:00 ... 23:00
};

struct HourlySettings {
    // Edition (or in-force), report and particulates: AqiParticulates::OneHour is the 2012
    // hourly report as the platform published it.
    AqiSettings aqi;
    HourlyLayout layout = HourlyLayout::Auto;
    HourlyDay day = HourlyDay::EndLabelled;
    bool check = false;     // compare the published AQI and primary pollutants
    bool jsonLines = false; // one JSON object per row instead of CSV
    ColumnChoices columns;  // --column KEY=NAME over the layout's own map
    unsigned threads = 0;   // threads that parse the files; 0: one per core
};

// Messages for standard error, one line each.
using HourlyReport = std::function<void(std::string_view line)>;

// The files of `paths` (a folder stands for its files, sorted by name) merged in time order per
// station, averaged and assessed. The status: 0, or 1 when a row failed or (--check) differed.
// Throws UsageError for a file none of the layouts fits, a file that is missing or unreadable,
// and a station whose hours go back in time across files.
int RunHourly(const HourlySettings& settings, const std::vector<std::string>& paths, ByteSink& out,
              const HourlyReport& report);

// The keys --column takes with --from-hourly, for messages.
std::string HourlyColumnKeyList();

// One hourly value read exactly: micro-units (µg/m³ or mg/m³ × 10^6). nullopt for a text that
// is no plain non-negative decimal of at most six decimals below 10^9.
std::optional<std::int64_t> ReadMicroUnits(std::string_view text);

// sum / count of micro-units as a decimal: exact when it ends within 12 decimals, else cut
// after 12, which lies nearer than any table's breakpoint or half-unit can be to a mean of at
// most 24 values of six decimals, so every IAQI and rounding reads it as the exact mean.
std::string MeanText(std::int64_t sum, std::int64_t count);

} // namespace halvent::cli
