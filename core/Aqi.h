#pragma once

#include "AqiDecimal.h"
#include "Assessment.h"
#include "NumberText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvent {

// China's air quality index (环境空气质量指数, AQI) beside the old index, edition by edition.
// Every IAQI is computed exactly from the typed decimal digits and rounded up, as the standard
// rounds it ("全部进位取整数").

enum class AqiEdition { HJ633_2012 };
// The editions built, oldest first.
inline constexpr std::array<AqiEdition, 1> AqiEditions{AqiEdition::HJ633_2012};
constexpr AqiEdition NewestAqiEdition() {
    return AqiEditions.back();
}
// "HJ 633-2012".
std::string_view AqiEditionName(AqiEdition edition);
// "hj633-2012", the name a command line or a file takes.
std::string_view AqiEditionKey(AqiEdition edition);
// The key or the name, in any ASCII case, blanks around it ignored.
std::optional<AqiEdition> FindAqiEdition(std::string_view text);

// 日报 (daily) or 实时报 (hourly).
enum class AqiReport { Daily, Hourly };
// "daily", "hourly".
std::string_view AqiReportName(AqiReport report);
// "日报", "实时报".
std::string_view AqiReportChineseName(AqiReport report);

// In the order of the standard's table, which every list of them keeps.
enum class AqiPollutant { SO2, NO2, PM10, CO, O3, PM25 };
inline constexpr std::array<AqiPollutant, 6> AqiPollutants{AqiPollutant::SO2,  AqiPollutant::NO2,
                                                           AqiPollutant::PM10, AqiPollutant::CO,
                                                           AqiPollutant::O3,   AqiPollutant::PM25};
// "SO2", "NO2", "PM10", "CO", "O3", "PM2.5".
std::string_view AqiPollutantName(AqiPollutant p);
// "二氧化硫", "二氧化氮", "可吸入颗粒物", "一氧化碳", "臭氧", "细颗粒物".
std::string_view AqiPollutantChineseName(AqiPollutant p);
// "µg/m³", for CO "mg/m³": the units the standard's table uses.
std::string_view AqiUnit(AqiPollutant p);

// One concentration: a pollutant averaged over a period, each with its own row of the table.
enum class AqiInput {
    SO2_24h,
    SO2_1h,
    NO2_24h,
    NO2_1h,
    PM10_24h,
    CO_24h,
    CO_1h,
    O3_1h,
    O3_8h,
    PM25_24h
};
inline constexpr std::size_t AqiInputCount = 10;
inline constexpr std::array<AqiInput, AqiInputCount> AqiInputs{
    AqiInput::SO2_24h, AqiInput::SO2_1h, AqiInput::NO2_24h, AqiInput::NO2_1h, AqiInput::PM10_24h,
    AqiInput::CO_24h,  AqiInput::CO_1h,  AqiInput::O3_1h,   AqiInput::O3_8h,  AqiInput::PM25_24h};

AqiPollutant AqiPollutantOf(AqiInput input);
// 24, 1 or 8.
std::int32_t AqiPeriodHours(AqiInput input);
// "SO2 24-hour", "O3 8-hour", "PM2.5 24-hour".
std::string AqiInputName(AqiInput input);
// "二氧化硫24小时平均", "臭氧8小时滑动平均", "细颗粒物24小时平均".
std::string AqiInputChineseName(AqiInput input);
// "so2_24h", "o3_8h", "pm2.5_24h".
std::string_view AqiInputKey(AqiInput input);

// A value's name as files and published reports write it, in any ASCII case, blanks around it
// ignored: "so2", "no2", "pm10", "pm2.5" or "pm25", "co", "o3" (1-hour), "o3_8h", the Chinese
// names 二氧化硫, 二氧化氮, 可吸入颗粒物, 细颗粒物, 一氧化碳, 臭氧 (1-hour), 臭氧1小时, 臭氧8小时,
// and each AqiInputKey ("so2_24h", "pm2.5_24h"). A name without a period means the report's own
// (SO2: 24-hour in the daily report, 1-hour in the hourly one). nullopt for any other name and
// for a value the report does not take.
std::optional<AqiInput> FindAqiInput(AqiReport report, std::string_view name);

// The primary pollutant column of published reports (PrimaryPollutantNames): each name one
// that FindAqiInput takes for the report ("PM2.5", "O3_8h", "臭氧8小时"), at most once; none for
// "", "—", "-" and "无". The values in the table's order. Throws ConvertError
// "'<text>' is not a valid primary pollutant list: " with "'<name>' is not a value of the daily
// report" or "O3 8-hour is named twice".
std::vector<AqiInput> ParseAqiPrimary(AqiReport report, std::string_view text);

// The values a report assesses, in the table's order. Daily: SO2, NO2, PM10, CO 24-hour, O3
// 1-hour and 8-hour (the day's largest), PM2.5 24-hour. Hourly: SO2, NO2 1-hour, PM10 24-hour
// (moving), CO, O3 1-hour, O3 8-hour (moving), PM2.5 24-hour (moving). The hourly report also
// takes SO2 24-hour, used only for an SO2 1-hour value above the table (see AssessAqi).
std::span<const AqiInput> AqiReportInputs(AqiReport report);
bool AqiReportTakes(AqiReport report, AqiInput input);

// One row of the table: at `concentration` (µg/m³, CO mg/m³) the IAQI is `iaqi`.
struct AqiBreakpoint {
    std::int64_t concentration;
    std::int32_t iaqi;
};

// What a concentration above a row's last breakpoint gets.
enum class AqiAboveTop {
    BeyondScale, // IAQI 500, flagged as beyond the scale
    Use24Hour,   // no IAQI: SO2 is assessed by its 24-hour value
    Use1Hour,    // no IAQI: O3 is assessed by its 1-hour value
};

// The row of `input`, from (0, 0) up to its last breakpoint.
std::span<const AqiBreakpoint> AqiBreakpoints(AqiEdition edition, AqiInput input);
AqiAboveTop AqiAboveTopOf(AqiEdition edition, AqiInput input);

// One level of air quality, for AQI from low to high.
struct AqiLevel {
    std::int32_t low;
    std::int32_t high;
    std::string_view level; // "一级" ... "六级"
    std::string_view category; // "优", "良", "轻度污染", "中度污染", "重度污染", "严重污染"
    Rgb colour;
    std::string_view health;
    std::string_view measures;
};

std::span<const AqiLevel> AqiLevels(AqiEdition edition);
// The level of an AQI of 0 ... 500.
const AqiLevel& AqiLevelOf(AqiEdition edition, std::int32_t aqi);

// The IAQI of one concentration. `iaqi` is empty when the table gives that value no IAQI
// (AqiAboveTop::Use24Hour, Use1Hour); beyond the scale it is 500. A negative value throws
// AqiInputError "SO2 24-hour concentration -0.5 is negative".
struct AqiIaqi {
    std::optional<std::int32_t> iaqi;
    bool beyondScale = false;
    friend bool operator==(const AqiIaqi&, const AqiIaqi&) = default;
};
AqiIaqi IaqiOf(AqiEdition edition, AqiInput input, const ExactDecimal& concentration);

// A concentration text to its IAQI; errors as AssessAqi's.
AqiIaqi IaqiOfText(AqiEdition edition, AqiInput input, std::string_view text,
                   std::string_view separator);

// A text that does not give a concentration, or a value the rules need and that is missing;
// input() names the value (for a missing one, the value that must be added).
class AqiInputError : public ConvertError {
public:
    AqiInputError(AqiInput input, std::string message)
        : ConvertError(std::move(message)), input_(input) {}
    AqiInput input() const noexcept { return input_; }

private:
    AqiInput input_;
};

struct AqiSubIndex {
    AqiInput input;
    std::string text;                   // the concentration as typed
    std::optional<std::int32_t> iaqi;   // empty when the value has no IAQI; see assessedBy
    bool beyondScale = false;           // above the table: iaqi is 500
    std::optional<AqiInput> assessedBy; // SO2 1-hour above 800: SO2_24h; O3 8-hour: O3_1h
};

struct AqiResult {
    AqiEdition edition;
    AqiReport report;
    // The values given, in the report's order; an SO2 24-hour value that an hourly report
    // uses follows SO2 1-hour.
    std::vector<AqiSubIndex> subIndices;
    std::int32_t aqi;                    // the largest IAQI
    std::vector<AqiPollutant> primary;   // AQI above 50: each pollutant whose IAQI is the AQI
    std::vector<AqiPollutant> exceeding; // each pollutant with an IAQI above 100
    std::string primaryText;             // names joined by "、", "" when none
    std::string exceedingText;
    const AqiLevel* level; // never null
    bool beyondScale;      // some value lies above its table
};

// A value per input (indexed by AqiInput); an empty optional is a value not measured.
using AqiTexts = std::array<std::optional<std::string_view>, AqiInputCount>;

// Reads each given text with `separator` (ReadExactDecimal) and assesses the report.
// Throws AqiInputError:
// - the text's own error: "'<text>' is not a valid floating point value";
// - "SO2 24-hour concentration '-1' is negative" (a negative concentration never reads as 0);
// - "The daily report takes no SO2 1-hour value" for a value the report does not use;
// - "SO2 1-hour concentration above 800 µg/m³ needs the SO2 24-hour concentration" (hourly),
//   "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration",
//   naming the missing value as input();
// and ConvertError "No concentration to assess" when the report's values are all missing.
AqiResult AssessAqi(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                    std::string_view separator);

// Each value's IAQI (IaqiOfText), indexed by AqiInput; empty for a value not given.
using AqiIaqis = std::array<std::optional<AqiIaqi>, AqiInputCount>;

// AssessAqi once every given text has been read to its IAQI, for a caller that keeps the IAQIs
// of texts it has seen (a series repeats its readings): `texts` as typed, for the result's
// texts. Throws as AssessAqi does after reading.
AqiResult AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                           const AqiIaqis& iaqis);
// The same into `result`, whose lists and texts keep their storage: a caller that assesses row
// after row allocates nothing per row. After a throw `result` holds nothing of use.
void AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                      const AqiIaqis& iaqis, AqiResult& result);

// Names joined by "、".
std::string AqiPollutantListText(const std::vector<AqiPollutant>& pollutants);

// The concentrations that give one IAQI: every value c with low < c <= high (low <= c when
// lowIncluded, only for IAQI 0, where both are 0). For IAQI 500, every concentration above high
// gives 500 as well, flagged as beyond the scale (aboveTopToo). An IAQI the row never gives
// (negative, above 500, above 200 for SO2 1-hour and 300 for O3 8-hour): nullopt.
struct AqiRange {
    ExactDecimal low;
    bool lowIncluded = false;
    ExactDecimal high;
    bool aboveTopToo = false;
};
std::optional<AqiRange> AqiConcentrationRange(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi);

} // namespace halvent
