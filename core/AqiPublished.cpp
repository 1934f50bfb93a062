#include "AqiPublished.h"

#include "IndexScale.h"
#include "NumberText.h"

#include <algorithm>
#include <array>

namespace halvent {

namespace {

constexpr std::array<std::string_view, 2> IndexNames{"aqi", "空气质量指数"};
constexpr std::array<std::string_view, 4> PrimaryNames{"primary", "primary_pollutant",
                                                       "primary pollutant", "首要污染物"};

// The upper bound of a value whose IAQI is at most `iaqi`, into `b`.
void HighestAt(AqiBounds& b, AqiEdition edition, std::int32_t iaqi) {
    const auto range = AqiConcentrationsUpTo(edition, b.input, iaqi);
    if (range && !range->aboveTopToo) {
        b.high = range->high;
        b.highIncluded = range->highIncluded;
    }
}

} // namespace

std::span<const std::string_view> AqiIndexColumnNames() {
    return IndexNames;
}

std::span<const std::string_view> AqiPrimaryColumnNames() {
    return PrimaryNames;
}

std::int32_t ReadPublishedAqi(std::string_view text) {
    const std::int32_t aqi = StrToInt(text);
    if (aqi < 0 || aqi > IndexScaleTop) {
        throw ConvertError("AQI " + std::to_string(aqi) + " lies outside 0-" +
                           IntToStr(IndexScaleTop));
    }
    return aqi;
}

std::vector<AqiBounds> AqiBoundsOf(AqiEdition edition, AqiReport report, std::int32_t aqi,
                                   const std::vector<AqiInput>& primary,
                                   AqiParticulates particulates) {
    if (aqi > NoPrimaryUpTo && primary.empty()) {
        throw ConvertError(PrimaryRequiredMessage("an AQI"));
    }
    if (aqi <= NoPrimaryUpTo && !primary.empty()) {
        throw ConvertError(NoPrimaryAllowedMessage("an AQI"));
    }
    const auto inputs = AqiReportInputs(edition, report, particulates);
    std::vector<AqiBounds> bounds;
    for (AqiInput input : inputs) {
        const AqiPollutant p = AqiPollutantOf(input);
        AqiBounds b{input, {}, false, {}};
        const bool named = std::any_of(primary.begin(), primary.end(),
                                       [&](AqiInput named) { return AqiPollutantOf(named) == p; });
        const bool shared = std::count_if(inputs.begin(), inputs.end(), [&](AqiInput other) {
                                return AqiPollutantOf(other) == p;
                            }) > 1;
        const AqiAboveTop above = AqiAboveTopOf(edition, input);
        if (!named) {
            HighestAt(b, edition, aqi > NoPrimaryUpTo ? aqi - 1 : aqi);
        } else if (shared) {
            HighestAt(b, edition, aqi);
        } else if (const auto range = AqiConcentrationRange(edition, input, aqi)) {
            b.low = range->low;
            b.lowIncluded = range->lowIncluded;
            if (!range->aboveTopToo) {
                b.high = range->high;
                b.highIncluded = range->highIncluded;
            }
        } else if ((above == AqiAboveTop::Use24Hour || above == AqiAboveTop::Use1Hour) &&
                   aqi > AqiBreakpoints(edition, input).back().iaqi) {
            // Only a value above the row, assessed by another one, stands behind this AQI.
            b.low = DecimalOfFraction(AqiBreakpoints(edition, input).back().concentration, 1);
        } else {
            throw ConvertError(AqiInputName(input) + " never reaches an IAQI of " +
                               std::to_string(aqi));
        }
        bounds.push_back(std::move(b));
    }
    return bounds;
}

} // namespace halvent
