#pragma once

#include "Aqi.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace halvent {

// Published AQI reports as files hold them, and what an AQI with its primary pollutants says of
// each value, shared by every front end.

// Headers of the AQI ("aqi", "空气质量指数") and of its primary pollutants ("primary",
// "primary_pollutant", "primary pollutant", "首要污染物"), in any ASCII case.
std::span<const std::string_view> AqiIndexColumnNames();
std::span<const std::string_view> AqiPrimaryColumnNames();

// An AQI as published: an integer 0 ... 500. Throws ConvertError "'<text>' is not a valid
// integer value" or "AQI <n> lies outside 0-500".
std::int32_t ReadPublishedAqi(std::string_view text);

// What a published AQI and its primary pollutants say of one value: it lies above `low` (or at
// it, lowIncluded) and at most at `high`. An empty bound is none: a value without a low bound
// may be anything from 0; without a high one anything above `low`. Both ends as AqiRange has them:
// in 2026 the measured values that round into the range, each end open or closed as half to
// even makes it.
struct AqiBounds {
    AqiInput input;
    std::optional<ExactDecimal> low;
    bool lowIncluded = false;
    std::optional<ExactDecimal> high;
    bool highIncluded = true;
};

// Each value of the report, in its order (hourly without SO2 24-hour), for the primary
// pollutants as ParseAqiPrimary reads them (any value of a pollutant names the pollutant). A
// pollutant with one value there, named primary: the exact range of its IAQI
// (AqiConcentrationRange, nothing above at 500); O3, named primary: each of its two values at
// most the AQI's upper bound, as either may be the one that reaches it. A pollutant not named:
// its IAQI lies below the AQI (at 50 or less at most at it), so only the upper bound. SO2 1-hour
// and O3 8-hour values above 800 µg/m³ are assessed by the other value and are left aside: their
// bounds are those of the row. Throws ConvertError for an AQI above 50 without a primary
// pollutant, one of 50 or less with one, and a primary pollutant that never gives the AQI (in
// 2026 also one that no rounded concentration gives: PM2.5 24-hour at 51).
std::vector<AqiBounds> AqiBoundsOf(AqiEdition edition, AqiReport report, std::int32_t aqi,
                                   const std::vector<AqiInput>& primary,
                                   AqiParticulates particulates = AqiParticulates::AsPrinted);

} // namespace halvent
