#pragma once

#include "Aqi.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace halvent {

// The names by which files and command lines give the AQI's values, and what a published AQI
// with its primary pollutants says of each value, shared by every front end.

// One value as a file's column or a reading's KEY=VALUE names it. Which value of the table it
// is depends on the report: "so2" is SO2 24-hour in the daily report and SO2 1-hour in the
// hourly one.
struct AqiValueName {
    std::string_view key;                  // "so2", "pm2.5", "o3_8h", "so2_24h": --column's key
    std::array<std::string_view, 2> names; // the other names it goes by ("" when none)
    std::optional<AqiInput> daily;
    std::optional<AqiInput> hourly;
};

// so2 (二氧化硫), no2 (二氧化氮), pm10 (可吸入颗粒物), co (一氧化碳), o3 (臭氧, the 1-hour value),
// o3_8h (臭氧8小时), pm2.5 (pm25, 细颗粒物), and so2_24h, the 24-hour SO2 that the hourly report
// needs above 800 µg/m³ (in the daily report the same value as so2).
std::span<const AqiValueName> AqiValueNames();

// The input `name` stands for in `report`, or nullopt.
std::optional<AqiInput> AqiInputOf(const AqiValueName& name, AqiReport report);

// The entry whose key or other name is `text` (blanks around it ignored, ASCII in any case).
const AqiValueName* FindAqiValueName(std::string_view text);

// The key under which `report` writes `input`: "so2", "o3_8h", "pm2.5".
std::string_view AqiValueKey(AqiReport report, AqiInput input);

// Headers of a published AQI ("aqi", "空气质量指数") and of its primary pollutants ("primary",
// "primary_pollutant", "primary pollutant", "首要污染物").
std::span<const std::string_view> AqiIndexColumnNames();
std::span<const std::string_view> AqiPrimaryColumnNames();

// An AQI as published: an integer 0 ... 500. Throws ConvertError "'<text>' is not a valid
// integer value" or "AQI <n> lies outside 0-500".
std::int32_t ReadPublishedAqi(std::string_view text);

// Primary pollutants as published: names of AqiValueNames or the pollutants' own names
// ("PM2.5", "细颗粒物", "O3_8h") joined by "、", "，", ",", ";" or "/", blanks around each
// ignored; "", "—", "-" and "无" name none. Each pollutant once, in the table's order. Anything
// else throws ConvertError quoting the text.
std::vector<AqiPollutant> ParseAqiPrimaryPollutants(std::string_view text);

// What a published AQI and its primary pollutants say of one value: it lies above `low` (or at
// it, lowIncluded) and at most at `high`. An empty bound is none: a value without a low bound
// may be anything from 0; without a high one anything above `low`.
struct AqiBounds {
    AqiInput input;
    std::optional<ExactDecimal> low;
    bool lowIncluded = false;
    std::optional<ExactDecimal> high;
};

// Each value of the report, in its order (hourly without SO2 24-hour). A pollutant with one
// value there, named primary: the exact range of its IAQI (AqiConcentrationRange, with nothing
// above at 500); O3, named primary: each of its two values at most the AQI's upper bound, as
// either may be the one that reaches it. A pollutant not named: its IAQI lies below the AQI, at
// 50 or less at most at it, so only the upper bound. SO2 1-hour and O3 8-hour values above 800
// µg/m³ are assessed by the other value and are left aside: their bounds are those of the row.
// Throws ConvertError for an AQI above 50 without a primary pollutant, one of 50 or less with
// one, and a primary pollutant whose values cannot reach the AQI.
std::vector<AqiBounds> AqiBoundsOf(AqiEdition edition, AqiReport report, std::int32_t aqi,
                                   const std::vector<AqiPollutant>& primary);

} // namespace halvent
