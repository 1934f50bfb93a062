#include "Assessment.h"

#include "IndexTable.h"
#include "NumberText.h"

#include <array>

namespace halvent {

namespace {

// One row per grade, tested from the lowest up: the last row whose lower bound the overall
// index exceeds wins. Colour, health effects and measures repeat across the two 101-200 rows.
struct Band {
    std::int32_t above; // the row applies when the overall index is greater than this
    const char* grade;
    Rgb colour;
    const char* health;
    const char* measures;
};

constexpr Rgb Blue{0, 0, 255};
constexpr Rgb DarkGreen{0, 64, 0};
constexpr Rgb LightYellow{255, 255, 128};
constexpr Rgb Orange{255, 128, 0};
constexpr Rgb Rose{255, 0, 128};

constexpr const char* NormalActivity = "可正常活动";
constexpr const char* SlightHealth = "易感人群症状有轻度加剧，健康人群出现刺激症状";
constexpr const char* SlightMeasures = "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动";

constexpr std::array<Band, 6> Bands{{
    {-1, "空气质量为优", Blue, NormalActivity, NormalActivity},
    {50, "空气质量为良", DarkGreen, NormalActivity, NormalActivity},
    {100, "空气质量为轻微污染", LightYellow, SlightHealth, SlightMeasures},
    {150, "空气质量为轻度污染", LightYellow, SlightHealth, SlightMeasures},
    {200, "空气质量为中度污染", Orange,
     "心脏病和肺病患者症状显著加导剧，运动耐受力降低，健康人群中普遍出现症状",
     "老年人和心脏病、肺病患者应停留室内，并减少体力活动"},
    {300, "空气质量为重污染", Rose, "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
}};

const char* PrimaryPollutantName(int code) {
    switch (code) {
    case 1:
        return "SO2";
    case 2:
        return "NO2";
    case 3:
        return "TSP";
    case 12:
        return "SO2、NO2";
    case 13:
        return "SO2、TSP";
    case 23:
        return "NO2、TSP";
    default:
        return "SO2、NO2、TSP";
    }
}

std::int32_t SubIndex(Pollutant p, std::string_view text, std::string_view separator) {
    return ConcentrationToIndex(p, NarrowToDouble(StrToFloat(text, separator)));
}

} // namespace

void AssessIndex(std::string_view so2, std::string_view no2, std::string_view tsp,
                 std::string_view separator, IndexReport& report) {
    report.Label6 = so2;
    report.Label7 = no2;
    report.Label8 = tsp;
    report.Label9 = IntToStr(SubIndex(Pollutant::SO2, so2, separator));
    report.Label10 = IntToStr(SubIndex(Pollutant::NO2, no2, separator));
    report.Label11 = IntToStr(SubIndex(Pollutant::TSP, tsp, separator));

    // The sub-indices are taken back from the texts just written, as the dialog shows them.
    const std::int32_t s = StrToInt(report.Label9);
    const std::int32_t n = StrToInt(report.Label10);
    const std::int32_t t = StrToInt(report.Label11);

    // Ties name every pollutant that reaches the overall index, in SO2, NO2, TSP order.
    std::int32_t b = 0;
    int p = 0;
    if (s == n) {
        b = s;
        p = 12;
    } else if (s > n) {
        b = s;
        p = 1;
    } else {
        b = n;
        p = 2;
    }
    if (b == t) {
        p = p * 10 + 3;
    }
    if (b < t) {
        b = t;
        p = 3;
    }

    report.Label14.clear();
    if (b > 50) {
        report.Label14 = std::string("首要污染物为") + PrimaryPollutantName(p);
    }
    report.Label12 = "空气污染指数为" + IntToStr(b);
    for (const Band& band : Bands) {
        if (b > band.above) {
            report.Label13 = band.grade;
            report.Label15 = band.colour;
            report.Label16 = band.health;
            report.Label17 = band.measures;
        }
    }
}

void RequestConcentrations(std::string_view so2, std::string_view no2, std::string_view tsp,
                           std::string_view separator, ConcentrationReport& report) {
    report.Label6 = so2;
    report.Label7 = no2;
    report.Label8 = tsp;
    report.Label9 = FloatToStr(IndexToSO2(StrToInt(so2)), separator);
    report.Label10 = FloatToStr(IndexToNO2(StrToInt(no2)), separator);
    report.Label11 = FloatToStr(IndexToTSP(StrToInt(tsp)), separator);
}

std::string ScrollPositionText(std::int32_t position, std::int32_t divisor,
                               std::string_view separator) {
    return FloatToStr(static_cast<long double>(position) / divisor, separator);
}

} // namespace halvent
