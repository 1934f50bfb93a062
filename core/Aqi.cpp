#include "Aqi.h"

#include "AsciiText.h"

#include <algorithm>
#include <initializer_list>

namespace halvent {

namespace {

using enum AqiInput;

// A row of the table with what lies above it.
struct AqiRow {
    std::span<const AqiBreakpoint> points;
    AqiAboveTop aboveTop;
};

// HJ 633-2012, table 1. The IAQI steps (50 or 100) divide 100, so every concentration that
// reaches a whole IAQI is a multiple of 0.01 (see AqiConcentrationRange).
constexpr std::array<AqiBreakpoint, 8> So2Day2012{
    {{0, 0}, {50, 50}, {150, 100}, {475, 150}, {800, 200}, {1600, 300}, {2100, 400}, {2620, 500}}};
constexpr std::array<AqiBreakpoint, 5> So2Hour2012{
    {{0, 0}, {150, 50}, {500, 100}, {650, 150}, {800, 200}}};
constexpr std::array<AqiBreakpoint, 8> No2Day2012{
    {{0, 0}, {40, 50}, {80, 100}, {180, 150}, {280, 200}, {565, 300}, {750, 400}, {940, 500}}};
constexpr std::array<AqiBreakpoint, 8> No2Hour2012{{{0, 0},
                                                    {100, 50},
                                                    {200, 100},
                                                    {700, 150},
                                                    {1200, 200},
                                                    {2340, 300},
                                                    {3090, 400},
                                                    {3840, 500}}};
constexpr std::array<AqiBreakpoint, 8> Pm10Day2012{
    {{0, 0}, {50, 50}, {150, 100}, {250, 150}, {350, 200}, {420, 300}, {500, 400}, {600, 500}}};
constexpr std::array<AqiBreakpoint, 8> CoDay2012{
    {{0, 0}, {2, 50}, {4, 100}, {14, 150}, {24, 200}, {36, 300}, {48, 400}, {60, 500}}};
constexpr std::array<AqiBreakpoint, 8> CoHour2012{
    {{0, 0}, {5, 50}, {10, 100}, {35, 150}, {60, 200}, {90, 300}, {120, 400}, {150, 500}}};
constexpr std::array<AqiBreakpoint, 8> O3Hour2012{
    {{0, 0}, {160, 50}, {200, 100}, {300, 150}, {400, 200}, {800, 300}, {1000, 400}, {1200, 500}}};
constexpr std::array<AqiBreakpoint, 6> O3Eight2012{
    {{0, 0}, {100, 50}, {160, 100}, {215, 150}, {265, 200}, {800, 300}}};
constexpr std::array<AqiBreakpoint, 8> Pm25Day2012{
    {{0, 0}, {35, 50}, {75, 100}, {115, 150}, {150, 200}, {250, 300}, {350, 400}, {500, 500}}};

// Indexed by AqiInput.
constexpr std::array<AqiRow, AqiInputCount> Rows2012{{
    {So2Day2012, AqiAboveTop::BeyondScale},
    {So2Hour2012, AqiAboveTop::Use24Hour},
    {No2Day2012, AqiAboveTop::BeyondScale},
    {No2Hour2012, AqiAboveTop::BeyondScale},
    {Pm10Day2012, AqiAboveTop::BeyondScale},
    {CoDay2012, AqiAboveTop::BeyondScale},
    {CoHour2012, AqiAboveTop::BeyondScale},
    {O3Hour2012, AqiAboveTop::BeyondScale},
    {O3Eight2012, AqiAboveTop::Use1Hour},
    {Pm25Day2012, AqiAboveTop::BeyondScale},
}};

// HJ 633-2012, table 2.
constexpr std::array<AqiLevel, 6> Levels2012{{
    {0, 50, "一级", "优", {0, 228, 0}, "空气质量令人满意，基本无空气污染", "各类人群可正常活动"},
    {51,
     100,
     "二级",
     "良",
     {255, 255, 0},
     "空气质量可接受，但某些污染物可能对极少数异常敏感人群健康有较弱影响",
     "极少数异常敏感人群应减少户外活动"},
    {101,
     150,
     "三级",
     "轻度污染",
     {255, 126, 0},
     "易感人群症状有轻度加剧，健康人群出现刺激症状",
     "儿童、老年人及心脏病、呼吸系统疾病患者应减少长时间、高强度的户外锻炼"},
    {151,
     200,
     "四级",
     "中度污染",
     {255, 0, 0},
     "进一步加剧易感人群症状，可能对健康人群心脏、呼吸系统有影响",
     "儿童、老年人及心脏病、呼吸系统疾病患者避免长时间、高强度的户外锻炼，一般人群适量减少户外运"
     "动"},
    {201,
     300,
     "五级",
     "重度污染",
     {153, 0, 76},
     "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群普遍出现症状",
     "儿童、老年人和心脏病、肺病患者应停留在室内，停止户外运动，一般人群减少户外运动"},
    {301,
     500,
     "六级",
     "严重污染",
     {126, 0, 35},
     "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "儿童、老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
}};

constexpr std::array<AqiInput, 7> DailyInputs{SO2_24h, NO2_24h, PM10_24h, CO_24h,
                                              O3_1h,   O3_8h,   PM25_24h};
constexpr std::array<AqiInput, 7> HourlyInputs{SO2_1h, NO2_1h, PM10_24h, CO_1h,
                                               O3_1h,  O3_8h,  PM25_24h};

// At or below this AQI no pollutant is primary; above this IAQI a pollutant exceeds.
constexpr std::int32_t UnnamedUpTo = 50;
constexpr std::int32_t ExceedingAbove = 100;
constexpr std::int32_t ScaleTop = 500;

constexpr std::string_view ListSeparator = "、";

constexpr std::array<std::string_view, 6> PollutantNames{"SO2", "NO2", "PM10", "CO", "O3", "PM2.5"};

const AqiRow& RowOf(AqiEdition, AqiInput input) {
    return Rows2012[static_cast<std::size_t>(input)];
}

std::size_t IndexOf(AqiInput input) {
    return static_cast<std::size_t>(input);
}

// AqiPollutantOf, inlined where every value of every row asks.
AqiPollutant PollutantOf(AqiInput input) {
    constexpr std::array<AqiPollutant, AqiInputCount> Of{
        AqiPollutant::SO2,  AqiPollutant::SO2, AqiPollutant::NO2, AqiPollutant::NO2,
        AqiPollutant::PM10, AqiPollutant::CO,  AqiPollutant::CO,  AqiPollutant::O3,
        AqiPollutant::O3,   AqiPollutant::PM25};
    return Of[IndexOf(input)];
}

std::string_view PeriodName(AqiInput input) {
    switch (AqiPeriodHours(input)) {
    case 1:
        return "1-hour";
    case 8:
        return "8-hour";
    default:
        return "24-hour";
    }
}

// AqiReportTakes, inlined: looked up for every value of every row, a table made once from the
// report's inputs.
bool ReportTakes(AqiReport report, AqiInput input) {
    constexpr auto Taken = [](std::span<const AqiInput> inputs, bool so2Day) {
        std::array<bool, AqiInputCount> taken{};
        for (AqiInput in : inputs) {
            taken[static_cast<std::size_t>(in)] = true;
        }
        taken[static_cast<std::size_t>(SO2_24h)] =
            taken[static_cast<std::size_t>(SO2_24h)] || so2Day;
        return taken;
    };
    static constexpr std::array<bool, AqiInputCount> Daily = Taken(DailyInputs, false);
    static constexpr std::array<bool, AqiInputCount> Hourly = Taken(HourlyInputs, true);
    return (report == AqiReport::Daily ? Daily : Hourly)[IndexOf(input)];
}

void CheckReportTakes(AqiReport report, AqiInput input) {
    if (!ReportTakes(report, input)) {
        throw AqiInputError(input, "The " + std::string(AqiReportName(report)) +
                                       " report takes no " + AqiInputName(input) + " value");
    }
}

ExactDecimal ReadConcentration(AqiInput input, std::string_view text, std::string_view separator) {
    ExactDecimal value;
    try {
        value = ReadExactDecimal(text, separator);
    } catch (const ConvertError& error) {
        throw AqiInputError(input, error.message());
    }
    if (value.negative) {
        throw AqiInputError(input, AqiInputName(input) + " concentration '" + std::string(text) +
                                       "' is negative");
    }
    return value;
}

// `pollutants` joined by "、" into `text`, which keeps its storage.
void ListPollutants(std::string& text, const std::vector<AqiPollutant>& pollutants) {
    text.clear();
    for (AqiPollutant p : pollutants) {
        if (!text.empty()) {
            text += ListSeparator;
        }
        text += PollutantNames[static_cast<std::size_t>(p)];
    }
}

} // namespace

std::string_view AqiEditionName(AqiEdition) {
    return "HJ 633-2012";
}

std::string_view AqiEditionKey(AqiEdition) {
    return "hj633-2012";
}

std::optional<AqiEdition> FindAqiEdition(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    for (AqiEdition edition : AqiEditions) {
        if (EqualIgnoringAsciiCase(trimmed, AqiEditionKey(edition)) ||
            EqualIgnoringAsciiCase(trimmed, AqiEditionName(edition))) {
            return edition;
        }
    }
    return std::nullopt;
}

std::string_view AqiReportName(AqiReport report) {
    return report == AqiReport::Daily ? "daily" : "hourly";
}

std::string_view AqiReportChineseName(AqiReport report) {
    return report == AqiReport::Daily ? "日报" : "实时报";
}

std::string_view AqiPollutantName(AqiPollutant p) {
    return PollutantNames[static_cast<std::size_t>(p)];
}

std::string_view AqiPollutantChineseName(AqiPollutant p) {
    constexpr std::array<std::string_view, 6> Names{"二氧化硫", "二氧化氮", "可吸入颗粒物",
                                                    "一氧化碳", "臭氧",     "细颗粒物"};
    return Names[static_cast<std::size_t>(p)];
}

std::string_view AqiUnit(AqiPollutant p) {
    return p == AqiPollutant::CO ? "mg/m³" : "µg/m³";
}

AqiPollutant AqiPollutantOf(AqiInput input) {
    return PollutantOf(input);
}

std::int32_t AqiPeriodHours(AqiInput input) {
    constexpr std::array<std::int32_t, AqiInputCount> Hours{24, 1, 24, 1, 24, 24, 1, 1, 8, 24};
    return Hours[IndexOf(input)];
}

std::string AqiInputName(AqiInput input) {
    return std::string(AqiPollutantName(AqiPollutantOf(input))) + " " +
           std::string(PeriodName(input));
}

std::string AqiInputChineseName(AqiInput input) {
    const std::int32_t hours = AqiPeriodHours(input);
    return std::string(AqiPollutantChineseName(AqiPollutantOf(input))) + std::to_string(hours) +
           (hours == 8 ? "小时滑动平均" : "小时平均");
}

std::string_view AqiInputKey(AqiInput input) {
    constexpr std::array<std::string_view, AqiInputCount> Keys{
        "so2_24h", "so2_1h", "no2_24h", "no2_1h", "pm10_24h",
        "co_24h",  "co_1h",  "o3_1h",   "o3_8h",  "pm2.5_24h"};
    return Keys[IndexOf(input)];
}

std::optional<AqiInput> FindAqiInput(AqiReport report, std::string_view name) {
    const std::string_view trimmed = TrimBlanks(name);
    const auto taken = [&](AqiInput input) -> std::optional<AqiInput> {
        if (AqiReportTakes(report, input)) {
            return input;
        }
        return std::nullopt;
    };
    for (AqiInput input : AqiInputs) {
        if (EqualIgnoringAsciiCase(trimmed, AqiInputKey(input))) {
            return taken(input);
        }
    }
    struct Named {
        std::string_view name;
        AqiPollutant pollutant;
    };
    constexpr std::array<Named, 13> PlainNames{{{"so2", AqiPollutant::SO2},
                                                {"二氧化硫", AqiPollutant::SO2},
                                                {"no2", AqiPollutant::NO2},
                                                {"二氧化氮", AqiPollutant::NO2},
                                                {"pm10", AqiPollutant::PM10},
                                                {"可吸入颗粒物", AqiPollutant::PM10},
                                                {"co", AqiPollutant::CO},
                                                {"一氧化碳", AqiPollutant::CO},
                                                {"o3", AqiPollutant::O3},
                                                {"臭氧", AqiPollutant::O3},
                                                {"pm2.5", AqiPollutant::PM25},
                                                {"pm25", AqiPollutant::PM25},
                                                {"细颗粒物", AqiPollutant::PM25}}};
    for (const Named& named : PlainNames) {
        if (!EqualIgnoringAsciiCase(trimmed, named.name)) {
            continue;
        }
        // The report's own value of the pollutant; for O3 the 1-hour one, the first listed.
        for (AqiInput input : AqiReportInputs(report)) {
            if (AqiPollutantOf(input) == named.pollutant) {
                return input;
            }
        }
    }
    if (trimmed == "臭氧1小时") {
        return taken(O3_1h);
    }
    if (trimmed == "臭氧8小时") {
        return taken(O3_8h);
    }
    return std::nullopt;
}

std::vector<AqiInput> ParseAqiPrimary(AqiReport report, std::string_view text) {
    const auto fail = [&](std::initializer_list<std::string_view> why) {
        std::string message = "'";
        message.append(text).append("' is not a valid primary pollutant list: ");
        for (std::string_view part : why) {
            message.append(part);
        }
        throw ConvertError(message);
    };
    std::array<bool, AqiInputCount> named{};
    for (std::string_view name : PrimaryPollutantNames(text)) {
        const auto input = FindAqiInput(report, name);
        if (!input) {
            fail({"'", name, "' is not a value of the ", AqiReportName(report), " report"});
        }
        if (named[IndexOf(*input)]) {
            fail({AqiInputName(*input), " is named twice"});
        }
        named[IndexOf(*input)] = true;
    }
    std::vector<AqiInput> inputs;
    for (AqiInput input : AqiInputs) {
        if (named[IndexOf(input)]) {
            inputs.push_back(input);
        }
    }
    return inputs;
}

std::span<const AqiInput> AqiReportInputs(AqiReport report) {
    if (report == AqiReport::Daily) {
        return DailyInputs;
    }
    return HourlyInputs;
}

bool AqiReportTakes(AqiReport report, AqiInput input) {
    return ReportTakes(report, input);
}

std::span<const AqiBreakpoint> AqiBreakpoints(AqiEdition edition, AqiInput input) {
    return RowOf(edition, input).points;
}

AqiAboveTop AqiAboveTopOf(AqiEdition edition, AqiInput input) {
    return RowOf(edition, input).aboveTop;
}

std::span<const AqiLevel> AqiLevels(AqiEdition) {
    return Levels2012;
}

const AqiLevel& AqiLevelOf(AqiEdition edition, std::int32_t aqi) {
    const auto levels = AqiLevels(edition);
    for (const AqiLevel& level : levels) {
        if (aqi <= level.high) {
            return level;
        }
    }
    return levels.back();
}

AqiIaqi IaqiOf(AqiEdition edition, AqiInput input, const ExactDecimal& concentration) {
    if (concentration.negative) {
        throw AqiInputError(input, AqiInputName(input) + " concentration " +
                                       ExactDecimalText(concentration, ".") + " is negative");
    }
    const AqiRow& row = RowOf(edition, input);
    if (CompareExact(concentration, row.points.back().concentration) > 0) {
        if (row.aboveTop == AqiAboveTop::BeyondScale) {
            return {ScaleTop, true};
        }
        return {};
    }
    if (concentration.IsZero()) {
        return {0, false};
    }
    // The band (low, high] that holds the concentration.
    std::size_t k = 1;
    while (CompareExact(concentration, row.points[k].concentration) > 0) {
        ++k;
    }
    const AqiBreakpoint& low = row.points[k - 1];
    const AqiBreakpoint& high = row.points[k];
    return {low.iaqi + static_cast<std::int32_t>(
                           CeilScaledExcess(concentration, low.concentration, high.iaqi - low.iaqi,
                                            high.concentration - low.concentration)),
            false};
}

AqiIaqi IaqiOfText(AqiEdition edition, AqiInput input, std::string_view text,
                   std::string_view separator) {
    return IaqiOf(edition, input, ReadConcentration(input, text, separator));
}

AqiResult AssessAqi(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                    std::string_view separator) {
    AqiIaqis iaqis;
    for (AqiInput input : AqiInputs) {
        const auto& text = texts[IndexOf(input)];
        if (!text) {
            continue;
        }
        CheckReportTakes(report, input);
        iaqis[IndexOf(input)] = IaqiOf(edition, input, ReadConcentration(input, *text, separator));
    }
    return AssessAqiOfIaqis(edition, report, texts, iaqis);
}

AqiResult AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                           const AqiIaqis& iaqis) {
    AqiResult result{edition, report, {}, 0, {}, {}, {}, {}, nullptr, false};
    AssessAqiOfIaqis(edition, report, texts, iaqis, result);
    return result;
}

void AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                      const AqiIaqis& iaqis, AqiResult& result) {
    for (AqiInput input : AqiInputs) {
        if (iaqis[IndexOf(input)]) {
            CheckReportTakes(report, input);
        }
    }
    result.edition = edition;
    result.report = report;
    result.aqi = 0;
    result.primary.clear();
    result.exceeding.clear();
    result.level = nullptr;
    result.beyondScale = false;
    result.subIndices.reserve(AqiInputCount); // one allocation, not four
    // Each sub-index in place: its text keeps the storage of an earlier row's.
    std::size_t used = 0;
    std::vector<AqiSubIndex>& subs = result.subIndices;
    const auto add = [&](AqiInput input, const AqiIaqi& iaqi) -> AqiSubIndex& {
        if (used == subs.size()) {
            subs.emplace_back();
        }
        AqiSubIndex& sub = subs[used++];
        sub.input = input;
        sub.text.assign(texts[IndexOf(input)].value_or(""));
        sub.iaqi = iaqi.iaqi;
        sub.beyondScale = iaqi.beyondScale;
        sub.assessedBy.reset();
        return sub;
    };
    std::array<std::optional<std::int32_t>, AqiPollutants.size()> byPollutant;
    const auto count = [&](AqiInput input, std::int32_t iaqi) {
        auto& best = byPollutant[static_cast<std::size_t>(PollutantOf(input))];
        best = std::max(best.value_or(iaqi), iaqi);
    };
    for (AqiInput input : AqiReportInputs(report)) {
        if (!iaqis[IndexOf(input)]) {
            continue;
        }
        const AqiIaqi& iaqi = *iaqis[IndexOf(input)];
        result.beyondScale = result.beyondScale || iaqi.beyondScale;
        if (iaqi.iaqi) {
            add(input, iaqi);
            count(input, *iaqi.iaqi);
            continue;
        }
        const AqiInput other =
            RowOf(edition, input).aboveTop == AqiAboveTop::Use24Hour ? SO2_24h : O3_1h;
        if (!iaqis[IndexOf(other)]) {
            throw AqiInputError(
                other, AqiInputName(input) + " concentration above " +
                           std::to_string(AqiBreakpoints(edition, input).back().concentration) +
                           " " + std::string(AqiUnit(AqiPollutantOf(input))) + " needs the " +
                           AqiInputName(other) + " concentration");
        }
        add(input, iaqi).assessedBy = other;
        // O3 1-hour is a value of both reports and is counted in its own place.
        const auto inputs = AqiReportInputs(report);
        if (std::find(inputs.begin(), inputs.end(), other) == inputs.end()) {
            const AqiIaqi& replacement = *iaqis[IndexOf(other)];
            add(other, replacement);
            result.beyondScale = result.beyondScale || replacement.beyondScale;
            count(other, *replacement.iaqi);
        }
    }

    subs.resize(used);

    std::optional<std::int32_t> aqi;
    for (const auto& iaqi : byPollutant) {
        if (iaqi && (!aqi || *iaqi > *aqi)) {
            aqi = iaqi;
        }
    }
    if (!aqi) {
        throw ConvertError("No concentration to assess");
    }
    result.aqi = *aqi;
    for (AqiPollutant p : AqiPollutants) {
        const auto& iaqi = byPollutant[static_cast<std::size_t>(p)];
        if (iaqi && *aqi > UnnamedUpTo && *iaqi == *aqi) {
            result.primary.push_back(p);
        }
        if (iaqi && *iaqi > ExceedingAbove) {
            result.exceeding.push_back(p);
        }
    }
    ListPollutants(result.primaryText, result.primary);
    ListPollutants(result.exceedingText, result.exceeding);
    result.level = &AqiLevelOf(edition, result.aqi);
}

std::string AqiPollutantListText(const std::vector<AqiPollutant>& pollutants) {
    std::string text;
    ListPollutants(text, pollutants);
    return text;
}

std::optional<AqiRange> AqiConcentrationRange(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi) {
    const AqiRow& row = RowOf(edition, input);
    if (iaqi < 0 || iaqi > row.points.back().iaqi) {
        return std::nullopt;
    }
    AqiRange range;
    if (iaqi == 0) {
        range.lowIncluded = true;
        return range;
    }
    std::size_t k = 1;
    while (row.points[k].iaqi < iaqi) {
        ++k;
    }
    const AqiBreakpoint& low = row.points[k - 1];
    const AqiBreakpoint& high = row.points[k];
    const std::int64_t step = high.iaqi - low.iaqi;
    const std::int64_t width = high.concentration - low.concentration;
    // The exact IAQI lies in (iaqi - 1, iaqi]; invert the band's line at both ends.
    const auto at = [&](std::int64_t reached) {
        return DecimalOfFraction(low.concentration * step + width * (reached - low.iaqi), step);
    };
    range.low = at(iaqi - 1);
    range.high = at(iaqi);
    range.aboveTopToo = iaqi == ScaleTop && row.aboveTop == AqiAboveTop::BeyondScale;
    return range;
}

} // namespace halvent
