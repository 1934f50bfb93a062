#pragma once

#include "Aqi.h"
#include "Batch.h"
#include "Single.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvent::cli {

// What the aqi subcommand's own options set.
struct AqiSettings {
    std::optional<AqiEdition> edition; // --standard; a single reading without it: the newest
    AqiReport report = AqiReport::Daily;
    bool milligram = false; // --unit mg: the µg/m³ pollutants given in mg/m³ (CO unchanged)
    bool reverse = false;   // from a published AQI and its primary pollutants back
};

// The keys of the editions built, "hj633-2012", and of the values, "so2, no2, ...", for help
// texts and messages.
std::string AqiStandardKeyList();
std::string AqiColumnKeyList();

// --standard's value: a key or name of a built edition, else a UsageError listing the keys.
AqiEdition ParseAqiStandard(const std::string& text);

// Whether the values after aqi are one reading (KEY=VALUE each) rather than one file.
bool IsAqiReading(const std::vector<std::string>& values);

// One reading, "pm2.5=60 o3_8h=40" (or with --reverse "aqi=82 primary=PM2.5"), as text or
// JSON. Throws UsageError for an unknown or repeated key and the core's ConvertError for a
// value that does not convert, before anything is written.
std::string AqiReading(const std::vector<std::string>& values, const AqiSettings& settings,
                       const std::string& separator, Format format);

// The row jobs of a file: concentrations to IAQI and AQI, or (reverse) a published AQI and its
// primary pollutants to the concentrations behind them. settings.edition must be set.
std::unique_ptr<RowJob> MakeAqiJob(const AqiSettings& settings, const BatchOptions& options);

// The keys --column takes for aqi; any other is a UsageError.
void CheckAqiColumnKeys(const AqiSettings& settings, const ColumnChoices& columns);

} // namespace halvent::cli
