#include "Assessment.h"

#include "IndexScale.h"
#include "IndexTable.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace halvent {

namespace {

constexpr Rgb Blue{0, 0, 255};
constexpr Rgb DarkGreen{0, 64, 0};
constexpr Rgb LightYellow{255, 255, 128};
constexpr Rgb Orange{255, 128, 0};
constexpr Rgb Rose{255, 0, 128};

constexpr std::string_view NormalActivity = "可正常活动";
constexpr std::string_view SlightHealth = "易感人群症状有轻度加剧，健康人群出现刺激症状";
constexpr std::string_view SlightMeasures = "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动";

// One row per grade, tested from the lowest up: the last row whose lower bound the overall
// index exceeds wins. Colour, health effects and measures repeat across the two 101-200 rows.
constexpr std::array<Band, 6> Bands{{
    {-1, "空气质量为优", "I", Blue, NormalActivity, NormalActivity},
    {50, "空气质量为良", "II", DarkGreen, NormalActivity, NormalActivity},
    {100, "空气质量为轻微污染", "III1", LightYellow, SlightHealth, SlightMeasures},
    {150, "空气质量为轻度污染", "III2", LightYellow, SlightHealth, SlightMeasures},
    {200, "空气质量为中度污染", "IV", Orange,
     "心脏病和肺病患者症状显著加导剧，运动耐受力降低，健康人群中普遍出现症状",
     "老年人和心脏病、肺病患者应停留室内，并减少体力活动"},
    {300, "空气质量为重污染", "V", Rose, "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
}};

} // namespace

const Band& BandOf(std::int32_t overall) {
    const Band* found = &Bands.front();
    for (const Band& band : Bands) {
        if (overall > band.above) {
            found = &band;
        }
    }
    return *found;
}

Assessment Assess(const SubIndices& subIndices, Particulate particulate) {
    std::optional<std::int32_t> overall;
    for (const auto& sub : subIndices) {
        if (sub && (!overall || *sub > *overall)) {
            overall = sub;
        }
    }
    if (!overall) {
        throw ConvertError("No sub-index to assess");
    }

    Assessment result{subIndices, *overall, {}, {}, &BandOf(*overall)};
    // Ties name every pollutant that reaches the overall index, in the reported order.
    if (*overall > NoPrimaryUpTo) {
        const auto pollutants = ReportedPollutants(particulate);
        for (std::size_t k = 0; k < pollutants.size(); ++k) {
            if (subIndices[k] == overall) {
                result.primary.push_back(pollutants[k]);
            }
        }
    }
    result.primaryText = PrimaryPollutantText(result.primary);
    return result;
}

std::int32_t SubIndexOfText(Pollutant p, std::string_view text, std::string_view separator) {
    return ConcentrationToIndex(p, NarrowToDouble(StrToFloat(text, separator)));
}

std::string PrimaryPollutantText(const std::vector<Pollutant>& pollutants) {
    std::string text;
    for (Pollutant p : pollutants) {
        AppendToPollutantList(text, PollutantName(p));
    }
    return text;
}

std::vector<std::string_view> PrimaryPollutantNames(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed == "—" || trimmed == "-" || trimmed == "无") {
        return {};
    }
    std::vector<std::string_view> names;
    std::string_view rest = trimmed;
    while (true) {
        // The earliest of the accepted separators ends this name.
        std::size_t end = rest.size();
        std::size_t width = 0;
        for (std::string_view separator : {PollutantListSeparator, std::string_view("，"),
                                           std::string_view(","), std::string_view("/")}) {
            const std::size_t at = rest.find(separator);
            if (at < end) {
                end = at;
                width = separator.size();
            }
        }
        names.push_back(TrimBlanks(rest.substr(0, end)));
        if (width == 0) {
            return names;
        }
        rest.remove_prefix(end + width);
    }
}

std::vector<Pollutant> ParsePrimaryPollutants(std::string_view text, Particulate particulate) {
    const auto reported = ReportedPollutants(particulate);
    std::array<bool, 3> named{};
    for (std::string_view name : PrimaryPollutantNames(text)) {
        const auto pollutant = FindPollutant(name);
        if (!pollutant) {
            FailPrimaryList(text, {"'", name, "' is not a pollutant"});
        }
        const auto at = std::find(reported.begin(), reported.end(), *pollutant);
        if (at == reported.end()) {
            FailPrimaryList(text, {PollutantName(*pollutant), " is not in the ",
                                   PollutantName(ParticulatePollutant(particulate)), " table"});
        }
        bool& seen = named[static_cast<std::size_t>(at - reported.begin())];
        if (seen) {
            FailPrimaryList(text, {PollutantName(*pollutant), " is named twice"});
        }
        seen = true;
    }
    std::vector<Pollutant> result;
    for (std::size_t k = 0; k < reported.size(); ++k) {
        if (named[k]) {
            result.push_back(reported[k]);
        }
    }
    return result;
}

} // namespace halvent
