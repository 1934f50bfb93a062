#pragma once

#include "Aqi.h"
#include "Batch.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halvent::cli {

// What the aqi subcommand's own options set.
struct AqiSettings {
    std::optional<AqiEdition> edition; // --standard; a single reading without it: the newest
    bool inForce = false;              // --standard in-force: each row's edition by its date
    std::string dateColumn;            // --date-column, "" for "date"
    // The dates are the platform's hour labels, each the hour that ends: 00:00 is the last hour
    // of the day before, whose edition it takes.
    bool hourEnding = false;
    AqiReport report = AqiReport::Daily;
    AqiParticulates particulates = AqiParticulates::AsPrinted; // --particulates 1h: OneHour
    bool milligram = false; // --unit mg: the µg/m³ pollutants given in mg/m³ (CO unchanged)
    bool reverse = false;   // from a published AQI and its primary pollutants back
};

// The keys of the editions built, "hj633-2012", and of the values, "so2, no2, ...", for help
// texts and messages.
std::string AqiStandardKeyList();
std::string AqiColumnKeyList();

// "so2, no2, pm10, pm2.5 or pm25, ..., in any case, 二氧化硫, ...": the names a header may use.
std::string AqiHeaderNameList();

// --standard in-force: the edition in force on each row's date.
inline constexpr std::string_view InForceKey = "in-force";

// --standard's value: a key or name of a built edition, nullopt for InForceKey, else a
// UsageError listing the keys.
std::optional<AqiEdition> ParseAqiStandard(const std::string& text);

// The row jobs of a file: concentrations to IAQI and AQI, or (reverse) a published AQI and its
// primary pollutants to the concentrations behind them. settings.edition must be set.
std::unique_ptr<RowJob> MakeAqiJob(const AqiSettings& settings, const BatchOptions& options);

// The keys --column takes for aqi; any other is a UsageError.
void CheckAqiColumnKeys(const AqiSettings& settings, const ColumnChoices& columns);

// What a file's rows and a single reading share: a value's index in arrays by AqiInput,
// the unit it is given in, the text the core reads of it and a bound written back.
inline std::size_t AqiSlot(AqiInput input) {
    return static_cast<std::size_t>(input);
}
std::string_view AqiUnitOf(AqiInput input, const AqiSettings& settings);
std::string AqiCoreText(AqiInput input, std::string_view text, const AqiSettings& settings,
                        std::string_view separator);
std::string AqiBoundText(AqiInput input, const ExactDecimal& value, const AqiSettings& settings,
                         std::string_view separator);

} // namespace halvent::cli
