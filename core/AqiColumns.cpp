#include "AqiColumns.h"

#include "AsciiText.h"
#include "NumberText.h"

#include <algorithm>

namespace halvent {

namespace {

using enum AqiInput;

constexpr std::array<AqiValueName, 8> ValueNames{{
    {"so2", {"二氧化硫", ""}, SO2_24h, SO2_1h},
    {"no2", {"二氧化氮", ""}, NO2_24h, NO2_1h},
    {"pm10", {"可吸入颗粒物", ""}, PM10_24h, PM10_24h},
    {"co", {"一氧化碳", ""}, CO_24h, CO_1h},
    {"o3", {"臭氧", ""}, O3_1h, O3_1h},
    {"o3_8h", {"臭氧8小时", ""}, O3_8h, O3_8h},
    {"pm2.5", {"pm25", "细颗粒物"}, PM25_24h, PM25_24h},
    {"so2_24h", {"", ""}, SO2_24h, SO2_24h},
}};

constexpr std::array<std::string_view, 2> IndexNames{"aqi", "空气质量指数"};
constexpr std::array<std::string_view, 4> PrimaryNames{"primary", "primary_pollutant",
                                                       "primary pollutant", "首要污染物"};

constexpr std::int32_t UnnamedUpTo = 50;
constexpr std::int32_t ScaleTop = 500;

bool Names(const AqiValueName& name, std::string_view text) {
    if (EqualIgnoringAsciiCase(text, name.key)) {
        return true;
    }
    return std::any_of(name.names.begin(), name.names.end(), [&](std::string_view n) {
        return !n.empty() && EqualIgnoringAsciiCase(text, n);
    });
}

// The upper bound of a value whose IAQI is at most `iaqi`.
std::optional<ExactDecimal> HighestAt(AqiEdition edition, AqiInput input, std::int32_t iaqi) {
    const auto row = AqiBreakpoints(edition, input);
    if (iaqi >= row.back().iaqi && AqiAboveTopOf(edition, input) != AqiAboveTop::BeyondScale) {
        return std::nullopt; // above the row another value assesses it
    }
    const auto range = AqiConcentrationRange(edition, input, std::min(iaqi, row.back().iaqi));
    if (!range || range->aboveTopToo) {
        return std::nullopt;
    }
    return range->high;
}

} // namespace

std::span<const AqiValueName> AqiValueNames() {
    return ValueNames;
}

std::optional<AqiInput> AqiInputOf(const AqiValueName& name, AqiReport report) {
    return report == AqiReport::Daily ? name.daily : name.hourly;
}

const AqiValueName* FindAqiValueName(std::string_view text) {
    text = TrimBlanks(text);
    for (const AqiValueName& name : ValueNames) {
        if (Names(name, text)) {
            return &name;
        }
    }
    return nullptr;
}

std::string_view AqiValueKey(AqiReport report, AqiInput input) {
    for (const AqiValueName& name : ValueNames) {
        if (AqiInputOf(name, report) == input) {
            return name.key;
        }
    }
    return AqiInputKey(input);
}

std::span<const std::string_view> AqiIndexColumnNames() {
    return IndexNames;
}

std::span<const std::string_view> AqiPrimaryColumnNames() {
    return PrimaryNames;
}

std::int32_t ReadPublishedAqi(std::string_view text) {
    const std::int32_t aqi = StrToInt(text);
    if (aqi < 0 || aqi > ScaleTop) {
        throw ConvertError("AQI " + std::to_string(aqi) + " lies outside 0-500");
    }
    return aqi;
}

std::vector<AqiPollutant> ParseAqiPrimaryPollutants(std::string_view text) {
    std::vector<bool> named(AqiPollutants.size(), false);
    const std::string_view whole = TrimBlanks(text);
    if (whole.empty() || whole == "—" || whole == "-" || whole == "无") {
        return {};
    }
    const auto fail = [&]() {
        throw ConvertError("'" + std::string(text) +
                           "' names no primary pollutants (SO2, NO2, PM10, CO, O3, PM2.5 joined "
                           "by 、 or \",\"; — for none)");
    };
    std::string_view rest = whole;
    while (true) {
        std::size_t cut = rest.size();
        std::size_t width = 0;
        for (std::string_view separator : {"、", "，", ",", ";", "/"}) {
            const std::size_t at = rest.find(separator);
            if (at < cut) {
                cut = at;
                width = separator.size();
            }
        }
        const std::string_view part = TrimBlanks(rest.substr(0, cut));
        const AqiValueName* name = FindAqiValueName(part);
        std::optional<AqiPollutant> pollutant;
        if (name != nullptr) {
            pollutant = AqiPollutantOf(*name->daily);
        } else {
            for (AqiPollutant p : AqiPollutants) {
                if (EqualIgnoringAsciiCase(part, AqiPollutantName(p))) {
                    pollutant = p;
                }
            }
        }
        if (!pollutant || named[static_cast<std::size_t>(*pollutant)]) {
            fail();
        }
        named[static_cast<std::size_t>(*pollutant)] = true;
        if (cut == rest.size()) {
            break;
        }
        rest.remove_prefix(cut + width);
    }
    std::vector<AqiPollutant> pollutants;
    for (AqiPollutant p : AqiPollutants) {
        if (named[static_cast<std::size_t>(p)]) {
            pollutants.push_back(p);
        }
    }
    return pollutants;
}

std::vector<AqiBounds> AqiBoundsOf(AqiEdition edition, AqiReport report, std::int32_t aqi,
                                   const std::vector<AqiPollutant>& primary) {
    if (aqi > UnnamedUpTo && primary.empty()) {
        throw ConvertError("an AQI above 50 names its primary pollutant");
    }
    if (aqi <= UnnamedUpTo && !primary.empty()) {
        throw ConvertError("an AQI of 50 or less has no primary pollutant");
    }
    const auto inputs = AqiReportInputs(report);
    std::vector<AqiBounds> bounds;
    for (AqiInput input : inputs) {
        const AqiPollutant p = AqiPollutantOf(input);
        AqiBounds b{input, {}, false, {}};
        const bool named = std::find(primary.begin(), primary.end(), p) != primary.end();
        const bool shared = std::count_if(inputs.begin(), inputs.end(), [&](AqiInput other) {
                                return AqiPollutantOf(other) == p;
                            }) > 1;
        if (!named) {
            b.high = HighestAt(edition, input, aqi > UnnamedUpTo ? aqi - 1 : aqi);
        } else if (shared) {
            b.high = HighestAt(edition, input, aqi);
        } else if (const auto range = AqiConcentrationRange(edition, input, aqi)) {
            b.low = range->low;
            b.lowIncluded = range->lowIncluded;
            if (!range->aboveTopToo) {
                b.high = range->high;
            }
        } else if (AqiAboveTopOf(edition, input) != AqiAboveTop::BeyondScale) {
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
