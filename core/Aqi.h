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

enum class AqiEdition { HJ633_2012, HJ633_2026 };
// The editions built, oldest first.
inline constexpr std::array<AqiEdition, 2> AqiEditions{AqiEdition::HJ633_2012,
                                                       AqiEdition::HJ633_2026};
constexpr AqiEdition NewestAqiEdition() {
    return AqiEditions.back();
}
// "HJ 633-2012".
std::string_view AqiEditionName(AqiEdition edition);
// "hj633-2012", the name a command line or a file takes.
std::string_view AqiEditionKey(AqiEdition edition);
// The key or the name, in any ASCII case, blanks around it ignored.
std::optional<AqiEdition> FindAqiEdition(std::string_view text);

// A calendar date, as the in-force rule compares it.
struct CivilDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};
// An ISO date, alone or starting a date-time: "2026-03-01", "2026-03-01 00:00:00",
// "2026-03-01T13:00"; blanks around it ignored. nullopt for anything else, and for a day the
// month does not have.
std::optional<CivilDate> ReadIsoDate(std::string_view text);
// "2026-03-01": the date as ReadIsoDate reads it.
std::string IsoDateText(CivilDate date);
// The day before `date`.
CivilDate PreviousDay(CivilDate date);
// The day an edition came into force ("2026-03-01"); the oldest edition has none and covers
// every day before the next.
std::optional<CivilDate> AqiEditionInForceFrom(AqiEdition edition);
// The edition in force on `date`.
AqiEdition AqiEditionInForce(CivilDate date);

// 日报 (daily) or 实时报 (hourly).
enum class AqiReport { Daily, Hourly };
// The particulates of an hourly report: as the edition prints it (2012: the 24-hour moving means
// of PM10 and PM2.5; 2026: their 1-hour means on the daily breakpoints), or OneHour: the 1-hour
// means on the daily breakpoints in every edition, with the other five values 1-hour too and no
// O3 8-hour, as the national platform published the 2012 hourly report. The daily report has
// one form.
enum class AqiParticulates { AsPrinted, OneHour };
// "daily", "hourly".
std::string_view AqiReportName(AqiReport report);
// "日报", "实时报".
std::string_view AqiReportChineseName(AqiReport report);

// In the order of the 2012 table; each edition lists them in its own order (AqiPollutantsOf).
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
    PM25_24h,
    PM10_1h, // the hourly report's 1-hour particulates, on the daily breakpoints
    PM25_1h
};
inline constexpr std::size_t AqiInputCount = 12;
inline constexpr std::array<AqiInput, AqiInputCount> AqiInputs{
    AqiInput::SO2_24h,  AqiInput::SO2_1h,  AqiInput::NO2_24h,  AqiInput::NO2_1h,
    AqiInput::PM10_24h, AqiInput::PM10_1h, AqiInput::CO_24h,   AqiInput::CO_1h,
    AqiInput::O3_1h,    AqiInput::O3_8h,   AqiInput::PM25_24h, AqiInput::PM25_1h};

// The pollutants in the edition's order (2012: SO2, NO2, PM10, CO, O3, PM2.5; 2026: SO2, NO2, CO,
// O3, PM10, PM2.5), which its lists of primary pollutants and its reports keep.
std::span<const AqiPollutant> AqiPollutantsOf(AqiEdition edition);

AqiPollutant AqiPollutantOf(AqiInput input);
// 24, 1 or 8.
std::int32_t AqiPeriodHours(AqiInput input);
// "SO2 24-hour", "O3 8-hour", "PM2.5 24-hour".
std::string AqiInputName(AqiInput input);
// "二氧化硫24小时平均", "臭氧8小时滑动平均", "细颗粒物24小时平均".
std::string AqiInputChineseName(AqiInput input);
// "so2_24h", "o3_8h", "pm2.5_24h", "pm10_1h".
std::string_view AqiInputKey(AqiInput input);

// A value's name as files and published reports write it, in any ASCII case, blanks around it
// ignored: "so2", "no2", "pm10", "pm2.5" or "pm25", "co", "o3" (1-hour), "o3_8h", the Chinese
// names 二氧化硫, 二氧化氮, 可吸入颗粒物, 细颗粒物, 一氧化碳, 臭氧 (1-hour), 臭氧1小时, 臭氧8小时,
// and each AqiInputKey ("so2_24h", "pm2.5_24h"). A name without a period means the report's own
// (SO2: 24-hour in the daily report, 1-hour in the hourly one; PM10: 1-hour in the 2026 hourly
// report). nullopt for any other name and for a value the report does not take (O3 1-hour in
// the 2026 daily report).
std::optional<AqiInput> FindAqiInput(AqiEdition edition, AqiReport report, std::string_view name,
                                     AqiParticulates particulates = AqiParticulates::AsPrinted);

// The names FindAqiInput takes besides the keys, pollutant by pollutant: a name with `input`
// means that value ("o3", "臭氧8小时"), one without it the report's own value of the pollutant.
struct AqiPlainName {
    std::string_view name;
    AqiPollutant pollutant;
    std::optional<AqiInput> input;
};
std::span<const AqiPlainName> AqiPlainNames();

// The primary pollutant column of published reports (PrimaryPollutantNames): each name one
// that FindAqiInput takes for the report ("PM2.5", "O3_8h", "臭氧8小时"), at most once; none for
// "", "—", "-" and "无". The values in the report's order. Throws ConvertError
// "'<text>' is not a valid primary pollutant list: " with "'<name>' is not a value of the daily
// report" or "O3 8-hour is named twice".
std::vector<AqiInput> ParseAqiPrimary(AqiEdition edition, AqiReport report, std::string_view text,
                                      AqiParticulates particulates = AqiParticulates::AsPrinted);

// The values a report assesses, in the edition's order.
// 2012 daily: SO2, NO2, PM10, CO 24-hour, O3 1-hour and 8-hour (the day's largest), PM2.5
// 24-hour. 2012 hourly: SO2, NO2 1-hour, PM10 24-hour (moving), CO, O3 1-hour, O3 8-hour
// (moving), PM2.5 24-hour (moving); it also takes SO2 24-hour, used only for an SO2 1-hour value
// above the table (see AssessAqi). 2026 daily: SO2, NO2, CO, PM10, PM2.5 24-hour and the day's
// largest O3 8-hour; 2026 hourly: the six 1-hour values.
std::span<const AqiInput>
AqiReportInputs(AqiEdition edition, AqiReport report,
                AqiParticulates particulates = AqiParticulates::AsPrinted);
bool AqiReportTakes(AqiEdition edition, AqiReport report, AqiInput input,
                    AqiParticulates particulates = AqiParticulates::AsPrinted);
// Every value the report takes in some edition, the oldest edition's order first: the boxes of a
// page on which the edition can be chosen (each box used where AqiReportTakes says so).
std::vector<AqiInput> AqiReportInputsOfAnyEdition(AqiReport report);

// The rows of the edition's breakpoint table, in its printed order (no row of its own for the
// 1-hour particulates, which take the daily rows).
std::span<const AqiInput> AqiTableInputs(AqiEdition edition);
// What the table says of all its rows, under the notes of single rows (AqiAboveTopNote).
std::span<const std::string_view> AqiTableNotes(AqiEdition edition);

// One row of the table: at `concentration` (µg/m³, CO mg/m³) the IAQI is `iaqi`.
struct AqiBreakpoint {
    std::int64_t concentration;
    std::int32_t iaqi;
};

// What a concentration above a row's last breakpoint gets.
enum class AqiAboveTop {
    BeyondScale, // IAQI 500, flagged as beyond the scale
    Use24Hour,   // no IAQI: SO2 is assessed by its 24-hour value (2012)
    Use1Hour,    // no IAQI: O3 is assessed by its 1-hour value (2012)
    TopIaqi,     // the last breakpoint's IAQI: SO2 1-hour 200, O3 8-hour 300 (2026)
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
// The level of an AQI of 0 ... 500. 2026's table starts at 1; an AQI of 0 (every rounded value
// 0) gets its first level.
const AqiLevel& AqiLevelOf(AqiEdition edition, std::int32_t aqi);

// The concentrations an edition rounds before the IAQI (GB/T 8170, half to even): the number of
// decimals a pollutant keeps (µg/m³ values 0, CO 1), nullopt when the edition reads the value
// as given (2012).
std::optional<std::int32_t> AqiRoundingDecimals(AqiEdition edition, AqiPollutant pollutant);

// Whether an edition names the pollutants above IAQI 100 as exceeding (超标污染物): 2012 only.
bool AqiNamesExceeding(AqiEdition edition);

// The groups that should take measures when a pollutant's IAQI exceeds 100 (2026, table 2):
// one entry per line of the table, with the pollutants it covers in the edition's order. Empty
// for an edition without such a table.
struct AqiSensitiveGroup {
    std::span<const AqiPollutant> pollutants;
    std::string_view groups;
};
std::span<const AqiSensitiveGroup> AqiSensitiveGroups(AqiEdition edition);

// The mark a report writes for a pollutant the station does not monitor ("/", 2026 tables 4 and
// 5), "" for an edition without one. A value so marked is not assessed and not missing.
std::string_view AqiNotMonitoredMark(AqiEdition edition);
bool IsAqiNotMonitored(AqiEdition edition, std::string_view text);

// 2026, 5.3.1: with a value of the report missing, the AQI is published only above this; below
// or at it the AQI and what follows from it are marked NA. nullopt: always published (2012).
std::optional<std::int32_t> AqiWithheldUpTo(AqiEdition edition);

// The IAQI of one concentration. `iaqi` is empty when the table gives that value no IAQI
// (AqiAboveTop::Use24Hour, Use1Hour); beyond the scale it is 500. A negative value throws
// AqiInputError "SO2 24-hour concentration -0.5 is negative".
// `rounded` is the concentration the IAQI was computed from where the edition rounds it first.
struct AqiIaqi {
    std::optional<std::int32_t> iaqi;
    bool beyondScale = false;
    std::optional<ExactDecimal> rounded = std::nullopt;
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
    std::string text;                    // the concentration as typed
    std::optional<ExactDecimal> rounded; // as the edition rounds it, where it does
    std::optional<std::int32_t> iaqi;    // empty when the value has no IAQI; see assessedBy
    bool beyondScale = false;            // above the table: iaqi is 500
    std::optional<AqiInput> assessedBy;  // SO2 1-hour above 800: SO2_24h; O3 8-hour: O3_1h
};

struct AqiResult {
    AqiEdition edition;
    AqiReport report;
    AqiParticulates particulates = AqiParticulates::AsPrinted;
    // The values given, in the report's order; an SO2 24-hour value that an hourly report
    // uses follows SO2 1-hour.
    std::vector<AqiSubIndex> subIndices;
    std::int32_t aqi;                    // the largest IAQI
    std::vector<AqiPollutant> primary;   // AQI above 50: each pollutant whose IAQI is the AQI
    std::vector<AqiPollutant> exceeding; // each pollutant with an IAQI above 100, where named
    std::string primaryText;             // names joined by "、", "" when none
    std::string exceedingText;
    const AqiLevel* level;                  // never null
    bool beyondScale;                       // some value lies above its table
    std::vector<AqiPollutant> aboveHundred; // each pollutant with an IAQI above 100
    std::vector<AqiInput> missing;          // values of the report neither given nor marked
                                            // not monitored (only where AqiWithheldUpTo)
    bool withheld = false; // 5.3.1: a value missing and the AQI at most 100, so not published
};

// A value per input (indexed by AqiInput); an empty optional is a value not measured.
using AqiTexts = std::array<std::optional<std::string_view>, AqiInputCount>;

// Reads each given text with `separator` (ReadExactDecimal) and assesses the report. A text
// that is the edition's not-monitored mark is not assessed (IsAqiNotMonitored).
// Throws AqiInputError:
// - the text's own error: "'<text>' is not a valid floating point value";
// - "SO2 24-hour concentration '-1' is negative" (a negative concentration never reads as 0);
// - "The daily report takes no SO2 1-hour value" for a value the report does not use;
// - "SO2 1-hour concentration above 800 µg/m³ needs the SO2 24-hour concentration" (hourly),
//   "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration",
//   naming the missing value as input();
// and ConvertError "No concentration to assess" when the report's values are all missing.
AqiResult AssessAqi(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                    std::string_view separator,
                    AqiParticulates particulates = AqiParticulates::AsPrinted);

// Each value's IAQI (IaqiOfText), indexed by AqiInput; empty for a value not given.
using AqiIaqis = std::array<std::optional<AqiIaqi>, AqiInputCount>;

// AssessAqi once every given text has been read to its IAQI, for a caller that keeps the IAQIs
// of texts it has seen (a series repeats its readings): `texts` as typed, for the result's
// texts. Throws as AssessAqi does after reading.
AqiResult AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                           const AqiIaqis& iaqis,
                           AqiParticulates particulates = AqiParticulates::AsPrinted);
// The same into `result`, whose lists and texts keep their storage: a caller that assesses row
// after row allocates nothing per row. After a throw `result` holds nothing of use.
void AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                      const AqiIaqis& iaqis, AqiResult& result,
                      AqiParticulates particulates = AqiParticulates::AsPrinted);

// Names joined by "、".
std::string AqiPollutantListText(const std::vector<AqiPollutant>& pollutants);

// The measured concentrations that give one IAQI: every value c with low < c < high, low
// itself when lowIncluded and high when highIncluded. 2012 reads values as given: (low, high],
// [0, 0] for IAQI 0. 2026 rounds half to even first, so the range is that of the values that
// round into the rounded concentrations giving the IAQI: PM2.5 24-hour IAQI 179 is only 135, so
// (134.5, 135.5), both half-way points rounding away from the odd 135; IAQI 0 is [0, 0.5].
// At the row's top, every concentration above high gives the IAQI
// as well (aboveTopToo): IAQI 500 beyond the scale, and in 2026 SO2 1-hour 200 and O3 8-hour 300.
// nullopt for an IAQI the row never gives: negative, above its top, and in 2026 one that no
// rounded concentration reaches (PM2.5 IAQI 51: 35 gives 50, 36 gives 52).
struct AqiRange {
    ExactDecimal low;
    bool lowIncluded = false;
    ExactDecimal high;
    bool highIncluded = true;
    bool aboveTopToo = false;
};
std::optional<AqiRange> AqiConcentrationRange(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi);

// Every measured concentration whose IAQI is at most `iaqi`: from 0 up to high (highIncluded as
// in AqiRange), or every concentration (aboveTopToo) from the row's top IAQI on. nullopt for a
// negative IAQI.
std::optional<AqiRange> AqiConcentrationsUpTo(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi);

} // namespace halvent
