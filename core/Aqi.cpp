#include "Aqi.h"

#include "AsciiText.h"
#include "IndexScale.h"

#include <algorithm>
#include <initializer_list>

namespace halvent {

namespace {

using enum AqiInput;
using enum AqiPollutant;

// A row of a table with what lies above it.
struct AqiRow {
    std::span<const AqiBreakpoint> points;
    AqiAboveTop aboveTop;
};

// The IAQI steps (50 or 100) divide 100, so every concentration that reaches a whole IAQI is a
// multiple of 0.01 (see AqiConcentrationRange).
constexpr std::array<AqiBreakpoint, 8> So2Day{
    {{0, 0}, {50, 50}, {150, 100}, {475, 150}, {800, 200}, {1600, 300}, {2100, 400}, {2620, 500}}};
constexpr std::array<AqiBreakpoint, 5> So2Hour{
    {{0, 0}, {150, 50}, {500, 100}, {650, 150}, {800, 200}}};
constexpr std::array<AqiBreakpoint, 8> No2Day{
    {{0, 0}, {40, 50}, {80, 100}, {180, 150}, {280, 200}, {565, 300}, {750, 400}, {940, 500}}};
constexpr std::array<AqiBreakpoint, 8> No2Hour{{{0, 0},
                                                {100, 50},
                                                {200, 100},
                                                {700, 150},
                                                {1200, 200},
                                                {2340, 300},
                                                {3090, 400},
                                                {3840, 500}}};
constexpr std::array<AqiBreakpoint, 8> Pm10Day2012{
    {{0, 0}, {50, 50}, {150, 100}, {250, 150}, {350, 200}, {420, 300}, {500, 400}, {600, 500}}};
constexpr std::array<AqiBreakpoint, 8> Pm10Day2026{
    {{0, 0}, {50, 50}, {120, 100}, {250, 150}, {350, 200}, {420, 300}, {500, 400}, {600, 500}}};
constexpr std::array<AqiBreakpoint, 8> CoDay{
    {{0, 0}, {2, 50}, {4, 100}, {14, 150}, {24, 200}, {36, 300}, {48, 400}, {60, 500}}};
constexpr std::array<AqiBreakpoint, 8> CoHour{
    {{0, 0}, {5, 50}, {10, 100}, {35, 150}, {60, 200}, {90, 300}, {120, 400}, {150, 500}}};
constexpr std::array<AqiBreakpoint, 8> O3Hour{
    {{0, 0}, {160, 50}, {200, 100}, {300, 150}, {400, 200}, {800, 300}, {1000, 400}, {1200, 500}}};
constexpr std::array<AqiBreakpoint, 6> O3Eight{
    {{0, 0}, {100, 50}, {160, 100}, {215, 150}, {265, 200}, {800, 300}}};
constexpr std::array<AqiBreakpoint, 8> Pm25Day2012{
    {{0, 0}, {35, 50}, {75, 100}, {115, 150}, {150, 200}, {250, 300}, {350, 400}, {500, 500}}};
constexpr std::array<AqiBreakpoint, 8> Pm25Day2026{
    {{0, 0}, {35, 50}, {60, 100}, {115, 150}, {150, 200}, {250, 300}, {350, 400}, {500, 500}}};

// A row for every value, indexed by AqiInput: the 1-hour particulates on the daily
// breakpoints (2026, formula (1); the platform's 2012 hourly report did the same).
using AqiRows = std::array<AqiRow, AqiInputCount>;

constexpr AqiRows Rows2012{{
    {So2Day, AqiAboveTop::BeyondScale},
    {So2Hour, AqiAboveTop::Use24Hour},
    {No2Day, AqiAboveTop::BeyondScale},
    {No2Hour, AqiAboveTop::BeyondScale},
    {Pm10Day2012, AqiAboveTop::BeyondScale},
    {CoDay, AqiAboveTop::BeyondScale},
    {CoHour, AqiAboveTop::BeyondScale},
    {O3Hour, AqiAboveTop::BeyondScale},
    {O3Eight, AqiAboveTop::Use1Hour},
    {Pm25Day2012, AqiAboveTop::BeyondScale},
    {Pm10Day2012, AqiAboveTop::BeyondScale},
    {Pm25Day2012, AqiAboveTop::BeyondScale},
}};

// HJ 633-2026, table 3 with its notes b and c.
constexpr AqiRows Rows2026{{
    {So2Day, AqiAboveTop::BeyondScale},
    {So2Hour, AqiAboveTop::TopIaqi},
    {No2Day, AqiAboveTop::BeyondScale},
    {No2Hour, AqiAboveTop::BeyondScale},
    {Pm10Day2026, AqiAboveTop::BeyondScale},
    {CoDay, AqiAboveTop::BeyondScale},
    {CoHour, AqiAboveTop::BeyondScale},
    {O3Hour, AqiAboveTop::BeyondScale},
    {O3Eight, AqiAboveTop::TopIaqi},
    {Pm25Day2026, AqiAboveTop::BeyondScale},
    {Pm10Day2026, AqiAboveTop::BeyondScale},
    {Pm25Day2026, AqiAboveTop::BeyondScale},
}};

// HJ 633-2012, table 2, as printed (level 4's "锻练" included).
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
     "儿童、老年人及心脏病、呼吸系统疾病患者避免长时间、高强度的户外锻练，一般人群适量减少户外运"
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

// HJ 633-2026, table 1 and appendix A: the same levels and colours, reworded, from 1.
constexpr std::array<AqiLevel, 6> Levels2026{{
    {1, 50, "一级", "优", {0, 228, 0}, "空气质量令人满意，基本无空气污染", "各类人群可正常活动"},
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
     "敏感人群症状有轻度加剧，健康人群出现刺激症状",
     "青少年儿童、老年人及心血管系统疾病、呼吸系统疾病患者应减少长时间、高强度的户外锻炼"},
    {151,
     200,
     "四级",
     "中度污染",
     {255, 0, 0},
     "进一步加剧敏感人群症状，可能对健康人群心血管系统、呼吸系统有影响",
     "青少年儿童、老年人及心血管系统疾病、呼吸系统疾病患者避免长时间、高强度的户外锻炼，一般人群适"
     "量减少户外运动"},
    {201,
     300,
     "五级",
     "重度污染",
     {153, 0, 76},
     "心血管系统和呼吸系统患者症状显著加剧，运动耐受力降低，健康人群普遍出现症状",
     "青少年儿童、老年人和心血管系统疾病、呼吸系统疾病患者应停留在室内，停止户外运动，一般人群减"
     "少户外运动"},
    {301,
     500,
     "六级",
     "严重污染",
     {126, 0, 35},
     "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "青少年儿童、老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
}};

constexpr std::array<AqiPollutant, 1> So2Only{SO2};
constexpr std::array<AqiPollutant, 1> No2Only{NO2};
constexpr std::array<AqiPollutant, 1> CoOnly{CO};
constexpr std::array<AqiPollutant, 1> O3Only{O3};
constexpr std::array<AqiPollutant, 2> Particulates{PM10, PM25};

// HJ 633-2026, table 2.
constexpr std::array<AqiSensitiveGroup, 5> Sensitive2026{{
    {So2Only, "患有哮喘的人、青少年儿童以及老年人"},
    {No2Only, "患有呼吸系统疾病（如哮喘）的人、青少年儿童以及老年人"},
    {CoOnly, "患有心血管系统疾病的人"},
    {O3Only, "患有呼吸系统疾病（如哮喘）的人、青少年儿童、户外活动频繁的人以及老年人"},
    {Particulates,
     "患有心血管系统疾病或呼吸系统疾病（如哮喘）的人、青少年儿童、户外活动频繁的人以及老年人"},
}};

constexpr std::array<AqiPollutant, 6> Order2012{SO2, NO2, PM10, CO, O3, PM25};
constexpr std::array<AqiPollutant, 6> Order2026{SO2, NO2, CO, O3, PM10, PM25};

constexpr std::array<AqiInput, 7> Daily2012{SO2_24h, NO2_24h, PM10_24h, CO_24h,
                                            O3_1h,   O3_8h,   PM25_24h};
constexpr std::array<AqiInput, 7> Hourly2012{SO2_1h, NO2_1h, PM10_24h, CO_1h,
                                             O3_1h,  O3_8h,  PM25_24h};
constexpr std::array<AqiInput, 6> HourlyOneHour2012{SO2_1h, NO2_1h, PM10_1h, CO_1h, O3_1h, PM25_1h};
constexpr std::array<AqiInput, 6> Daily2026{SO2_24h, NO2_24h, CO_24h, O3_8h, PM10_24h, PM25_24h};
constexpr std::array<AqiInput, 6> Hourly2026{SO2_1h, NO2_1h, CO_1h, O3_1h, PM10_1h, PM25_1h};

constexpr std::array<AqiInput, 10> Table2012{SO2_24h, SO2_1h, NO2_24h, NO2_1h, PM10_24h,
                                             CO_24h,  CO_1h,  O3_1h,   O3_8h,  PM25_24h};
constexpr std::array<AqiInput, 10> Table2026{SO2_24h, SO2_1h, NO2_24h, NO2_1h,   CO_24h,
                                             CO_1h,   O3_8h,  O3_1h,   PM10_24h, PM25_24h};

// 2026: its note a, and formula (1) for the 1-hour particulates.
constexpr std::array<std::string_view, 2> TableNotes2026{
    "SO2、NO2、CO和O3的1小时平均浓度限值仅用于实时报",
    "实时报中PM10和PM2.5的1小时平均浓度按日平均浓度限值计算"};

// µg/m³ values to integers, CO (mg/m³) to one decimal, indexed by AqiPollutant.
constexpr std::array<std::int32_t, 6> Decimals2026{0, 0, 0, 1, 0, 0};

// One report's values: those it assesses in the edition's order, and the value it takes only to
// stand in for one above its row (2012 hourly: SO2 24-hour), looked up for every value of
// every row.
struct AqiReportValues {
    std::span<const AqiInput> inputs;
    std::array<bool, AqiInputCount> takes{};
};

constexpr AqiReportValues ValuesOf(std::span<const AqiInput> inputs,
                                   std::optional<AqiInput> standIn) {
    AqiReportValues values{inputs, {}};
    for (AqiInput in : inputs) {
        values.takes[static_cast<std::size_t>(in)] = true;
    }
    if (standIn) {
        values.takes[static_cast<std::size_t>(*standIn)] = true;
    }
    return values;
}

// Everything an edition says, in one place.
struct AqiEditionDescription {
    std::string_view name;
    std::string_view key;
    std::optional<CivilDate> inForceFrom;
    const AqiRows& rows;
    std::span<const AqiInput> table;
    std::span<const std::string_view> tableNotes;
    std::span<const AqiPollutant> order;
    AqiReportValues daily;
    AqiReportValues hourly;
    AqiReportValues hourlyOneHour; // AqiParticulates::OneHour
    std::optional<std::array<std::int32_t, 6>> roundingDecimals;
    std::span<const AqiLevel> levels;
    std::span<const AqiSensitiveGroup> sensitive;
    bool namesExceeding;
    std::string_view notMonitored;
    std::optional<std::int32_t> withheldUpTo;
};

const AqiEditionDescription Hj633_2012{
    "HJ 633-2012",
    "hj633-2012",
    std::nullopt,
    Rows2012,
    Table2012,
    {},
    Order2012,
    ValuesOf(Daily2012, std::nullopt),
    ValuesOf(Hourly2012, SO2_24h),
    ValuesOf(HourlyOneHour2012, SO2_24h),
    std::nullopt,
    Levels2012,
    {},
    true,
    {},
    std::nullopt,
};

const AqiEditionDescription Hj633_2026{
    "HJ 633-2026",
    "hj633-2026",
    CivilDate{2026, 3, 1},
    Rows2026,
    Table2026,
    TableNotes2026,
    Order2026,
    ValuesOf(Daily2026, std::nullopt),
    ValuesOf(Hourly2026, std::nullopt),
    ValuesOf(Hourly2026, std::nullopt),
    Decimals2026,
    Levels2026,
    Sensitive2026,
    false,
    "/",
    100,
};

static_assert(AqiEditions.size() == 2, "every edition has its description in DescriptionOf");

const AqiEditionDescription& DescriptionOf(AqiEdition edition) {
    return edition == AqiEdition::HJ633_2026 ? Hj633_2026 : Hj633_2012;
}

const AqiReportValues& ValuesOf(AqiEdition edition, AqiReport report,
                                AqiParticulates particulates) {
    const AqiEditionDescription& d = DescriptionOf(edition);
    if (report == AqiReport::Daily) {
        return d.daily;
    }
    return particulates == AqiParticulates::OneHour ? d.hourlyOneHour : d.hourly;
}

// Above this IAQI a pollutant exceeds.
constexpr std::int32_t ExceedingAbove = 100;

constexpr std::array<std::string_view, 6> PollutantNames{"SO2", "NO2", "PM10", "CO", "O3", "PM2.5"};

std::size_t IndexOf(AqiInput input) {
    return static_cast<std::size_t>(input);
}

const AqiRow& RowOf(AqiEdition edition, AqiInput input) {
    return DescriptionOf(edition).rows[IndexOf(input)];
}

// AqiPollutantOf, inlined where every value of every row asks.
AqiPollutant PollutantOf(AqiInput input) {
    constexpr std::array<AqiPollutant, AqiInputCount> Of{SO2, SO2, NO2, NO2,  PM10, CO,
                                                         CO,  O3,  O3,  PM25, PM10, PM25};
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

bool ReportTakes(AqiEdition edition, AqiReport report, AqiInput input,
                 AqiParticulates particulates) {
    return ValuesOf(edition, report, particulates).takes[IndexOf(input)];
}

void CheckReportTakes(AqiEdition edition, AqiReport report, AqiInput input,
                      AqiParticulates particulates) {
    if (!ReportTakes(edition, report, input, particulates)) {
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
        AppendToPollutantList(text, PollutantNames[static_cast<std::size_t>(p)]);
    }
}

std::int64_t PowerOfTen(std::int32_t exponent) {
    std::int64_t power = 1;
    for (std::int32_t k = 0; k < exponent; ++k) {
        power *= 10;
    }
    return power;
}

// The line of one band of a row: the concentration at which the exact IAQI reaches `reached`
// is numerator / step, both integers.
struct RowBand {
    AqiBreakpoint low;
    AqiBreakpoint high;
    std::int64_t Numerator(std::int64_t reached) const {
        return low.concentration * (high.iaqi - low.iaqi) +
               (high.concentration - low.concentration) * (reached - low.iaqi);
    }
    std::int64_t Step() const { return high.iaqi - low.iaqi; }
};

// The band (low, high] of IAQIs that holds `iaqi` (1 ... the row's top).
RowBand RowBandOf(const AqiRow& row, std::int32_t iaqi) {
    std::size_t k = 1;
    while (row.points[k].iaqi < iaqi) {
        ++k;
    }
    return {row.points[k - 1], row.points[k]};
}

// Where an edition rounds, the measured values that round to `units` × 10^-decimals lie
// between its two half-way points; half to even keeps a half-way point with an even `units`.
ExactDecimal HalfWayBelow(std::int64_t units, std::int32_t decimals) {
    return DecimalOfFraction(units * 10 - 5, PowerOfTen(decimals + 1));
}
ExactDecimal HalfWayAbove(std::int64_t units, std::int32_t decimals) {
    return DecimalOfFraction(units * 10 + 5, PowerOfTen(decimals + 1));
}

} // namespace

std::string_view AqiEditionName(AqiEdition edition) {
    return DescriptionOf(edition).name;
}

std::string_view AqiEditionKey(AqiEdition edition) {
    return DescriptionOf(edition).key;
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
    constexpr std::array<std::int32_t, AqiInputCount> Hours{24, 1, 24, 1,  24, 24,
                                                            1,  1, 8,  24, 1,  1};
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
        "so2_24h", "so2_1h", "no2_24h", "no2_1h",    "pm10_24h", "co_24h",
        "co_1h",   "o3_1h",  "o3_8h",   "pm2.5_24h", "pm10_1h",  "pm2.5_1h"};
    return Keys[IndexOf(input)];
}

std::span<const AqiPollutant> AqiPollutantsOf(AqiEdition edition) {
    return DescriptionOf(edition).order;
}

std::optional<CivilDate> ReadIsoDate(std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    if (t.size() < 10 || (t.size() > 10 && t[10] != ' ' && t[10] != 'T')) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t from, std::size_t count) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        for (std::size_t k = from; k < from + count; ++k) {
            if (t[k] < '0' || t[k] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (t[k] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day || t[4] != '-' || t[7] != '-' || *month < 1 || *month > 12 ||
        *day < 1) {
        return std::nullopt;
    }
    constexpr std::array<std::int32_t, 12> Days{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    if (*day > Days[static_cast<std::size_t>(*month - 1)] || (*month == 2 && *day == 29 && !leap)) {
        return std::nullopt;
    }
    return CivilDate{*year, *month, *day};
}

std::string IsoDateText(CivilDate date) {
    const auto digits = [](std::int32_t value, std::size_t width) {
        std::string text = std::to_string(value);
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    };
    return digits(date.year, 4) + '-' + digits(date.month, 2) + '-' + digits(date.day, 2);
}

CivilDate PreviousDay(CivilDate date) {
    if (--date.day > 0) {
        return date;
    }
    if (--date.month == 0) {
        date.month = 12;
        --date.year;
    }
    constexpr std::array<std::int32_t, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    date.day = Days[static_cast<std::size_t>(date.month - 1)] + (date.month == 2 && leap);
    return date;
}

std::optional<CivilDate> AqiEditionInForceFrom(AqiEdition edition) {
    return DescriptionOf(edition).inForceFrom;
}

AqiEdition AqiEditionInForce(CivilDate date) {
    AqiEdition inForce = AqiEditions.front();
    for (AqiEdition edition : AqiEditions) {
        const auto from = AqiEditionInForceFrom(edition);
        if (from && date >= *from) {
            inForce = edition;
        }
    }
    return inForce;
}

std::optional<AqiInput> FindAqiInput(AqiEdition edition, AqiReport report, std::string_view name,
                                     AqiParticulates particulates) {
    std::string_view trimmed = TrimBlanks(name);
    // The national platform writes PM2.5 as "pm2_5" ("pm2_5_24h").
    std::string platform;
    if (trimmed.size() >= 5 && EqualIgnoringAsciiCase(trimmed.substr(0, 5), "pm2_5")) {
        platform = "pm2.5";
        platform.append(trimmed.substr(5));
        trimmed = platform;
    }
    const auto taken = [&](AqiInput input) -> std::optional<AqiInput> {
        if (ReportTakes(edition, report, input, particulates)) {
            return input;
        }
        return std::nullopt;
    };
    for (AqiInput input : AqiInputs) {
        if (EqualIgnoringAsciiCase(trimmed, AqiInputKey(input))) {
            return taken(input);
        }
    }
    for (const AqiPlainName& named : AqiPlainNames()) {
        if (!EqualIgnoringAsciiCase(trimmed, named.name)) {
            continue;
        }
        if (named.input) {
            return taken(*named.input);
        }
        // The report's own value of the pollutant.
        for (AqiInput input : AqiReportInputs(edition, report, particulates)) {
            if (PollutantOf(input) == named.pollutant) {
                return input;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::span<const AqiPlainName> AqiPlainNames() {
    // O3 alone is its 1-hour value, in every report that takes one.
    static constexpr std::array<AqiPlainName, 15> Names{{{"so2", SO2, {}},
                                                         {"二氧化硫", SO2, {}},
                                                         {"no2", NO2, {}},
                                                         {"二氧化氮", NO2, {}},
                                                         {"pm10", PM10, {}},
                                                         {"可吸入颗粒物", PM10, {}},
                                                         {"pm2.5", PM25, {}},
                                                         {"pm25", PM25, {}},
                                                         {"细颗粒物", PM25, {}},
                                                         {"co", CO, {}},
                                                         {"一氧化碳", CO, {}},
                                                         {"o3", O3, O3_1h},
                                                         {"臭氧", O3, O3_1h},
                                                         {"臭氧1小时", O3, O3_1h},
                                                         {"臭氧8小时", O3, O3_8h}}};
    return Names;
}

std::vector<AqiInput> ParseAqiPrimary(AqiEdition edition, AqiReport report, std::string_view text,
                                      AqiParticulates particulates) {
    std::array<bool, AqiInputCount> named{};
    for (std::string_view name : PrimaryPollutantNames(text)) {
        auto input = FindAqiInput(edition, report, name, particulates);
        if (!input &&
            (EqualIgnoringAsciiCase(TrimBlanks(name), "o3") || TrimBlanks(name) == "臭氧")) {
            // A primary pollutant names the pollutant: O3 is the report's O3 value even where
            // it is not the 1-hour one (2026 daily: the 8-hour value).
            for (AqiInput candidate : AqiReportInputs(edition, report, particulates)) {
                if (PollutantOf(candidate) == O3) {
                    input = candidate;
                    break;
                }
            }
        }
        if (!input) {
            FailPrimaryList(
                text, {"'", name, "' is not a value of the ", AqiReportName(report), " report"});
        }
        if (named[IndexOf(*input)]) {
            FailPrimaryList(text, {AqiInputName(*input), " is named twice"});
        }
        named[IndexOf(*input)] = true;
    }
    // In the edition's order of pollutants, a pollutant's values in the order of AqiInputs.
    std::vector<AqiInput> inputs;
    for (AqiPollutant p : AqiPollutantsOf(edition)) {
        for (AqiInput input : AqiInputs) {
            if (named[IndexOf(input)] && PollutantOf(input) == p) {
                inputs.push_back(input);
            }
        }
    }
    return inputs;
}

std::span<const AqiInput> AqiReportInputs(AqiEdition edition, AqiReport report,
                                          AqiParticulates particulates) {
    return ValuesOf(edition, report, particulates).inputs;
}

bool AqiReportTakes(AqiEdition edition, AqiReport report, AqiInput input,
                    AqiParticulates particulates) {
    return ReportTakes(edition, report, input, particulates);
}

std::vector<AqiInput> AqiReportInputsOfAnyEdition(AqiReport report) {
    std::vector<AqiInput> inputs;
    for (AqiEdition edition : AqiEditions) {
        for (AqiInput input : AqiReportInputs(edition, report)) {
            if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
                inputs.push_back(input);
            }
        }
    }
    return inputs;
}

std::span<const AqiInput> AqiTableInputs(AqiEdition edition) {
    return DescriptionOf(edition).table;
}

std::span<const std::string_view> AqiTableNotes(AqiEdition edition) {
    return DescriptionOf(edition).tableNotes;
}

std::span<const AqiBreakpoint> AqiBreakpoints(AqiEdition edition, AqiInput input) {
    return RowOf(edition, input).points;
}

AqiAboveTop AqiAboveTopOf(AqiEdition edition, AqiInput input) {
    return RowOf(edition, input).aboveTop;
}

std::span<const AqiLevel> AqiLevels(AqiEdition edition) {
    return DescriptionOf(edition).levels;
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

std::optional<std::int32_t> AqiRoundingDecimals(AqiEdition edition, AqiPollutant pollutant) {
    const auto& decimals = DescriptionOf(edition).roundingDecimals;
    if (!decimals) {
        return std::nullopt;
    }
    return (*decimals)[static_cast<std::size_t>(pollutant)];
}

bool AqiNamesExceeding(AqiEdition edition) {
    return DescriptionOf(edition).namesExceeding;
}

std::span<const AqiSensitiveGroup> AqiSensitiveGroups(AqiEdition edition) {
    return DescriptionOf(edition).sensitive;
}

std::string_view AqiNotMonitoredMark(AqiEdition edition) {
    return DescriptionOf(edition).notMonitored;
}

bool IsAqiNotMonitored(AqiEdition edition, std::string_view text) {
    // Asked of every cell of a series: a number is answered at its first character.
    if (text.empty() || (text.front() >= '0' && text.front() <= '9')) {
        return false;
    }
    const std::string_view mark = AqiNotMonitoredMark(edition);
    return !mark.empty() && TrimBlanks(text) == mark;
}

std::optional<std::int32_t> AqiWithheldUpTo(AqiEdition edition) {
    return DescriptionOf(edition).withheldUpTo;
}

AqiIaqi IaqiOf(AqiEdition edition, AqiInput input, const ExactDecimal& measured) {
    if (measured.negative) {
        throw AqiInputError(input, AqiInputName(input) + " concentration " +
                                       ExactDecimalText(measured, ".") + " is negative");
    }
    AqiIaqi result;
    const ExactDecimal* concentration = &measured;
    if (const auto decimals = AqiRoundingDecimals(edition, PollutantOf(input))) {
        result.rounded = RoundHalfEven(measured, *decimals);
        concentration = &*result.rounded;
    }
    const AqiRow& row = RowOf(edition, input);
    if (CompareExact(*concentration, row.points.back().concentration) > 0) {
        switch (row.aboveTop) {
        case AqiAboveTop::BeyondScale:
            result.iaqi = IndexScaleTop;
            result.beyondScale = true;
            break;
        case AqiAboveTop::TopIaqi:
            result.iaqi = row.points.back().iaqi;
            break;
        case AqiAboveTop::Use24Hour:
        case AqiAboveTop::Use1Hour:
            break;
        }
        return result;
    }
    if (concentration->IsZero()) {
        result.iaqi = 0;
        return result;
    }
    // The band (low, high] that holds the concentration.
    std::size_t k = 1;
    while (CompareExact(*concentration, row.points[k].concentration) > 0) {
        ++k;
    }
    const AqiBreakpoint& low = row.points[k - 1];
    const AqiBreakpoint& high = row.points[k];
    result.iaqi = low.iaqi + static_cast<std::int32_t>(CeilScaledExcess(
                                 *concentration, low.concentration, high.iaqi - low.iaqi,
                                 high.concentration - low.concentration));
    return result;
}

AqiIaqi IaqiOfText(AqiEdition edition, AqiInput input, std::string_view text,
                   std::string_view separator) {
    return IaqiOf(edition, input, ReadConcentration(input, text, separator));
}

AqiResult AssessAqi(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                    std::string_view separator, AqiParticulates particulates) {
    AqiIaqis iaqis;
    for (AqiInput input : AqiInputs) {
        const auto& text = texts[IndexOf(input)];
        if (!text) {
            continue;
        }
        CheckReportTakes(edition, report, input, particulates);
        if (IsAqiNotMonitored(edition, *text)) {
            continue;
        }
        iaqis[IndexOf(input)] = IaqiOf(edition, input, ReadConcentration(input, *text, separator));
    }
    return AssessAqiOfIaqis(edition, report, texts, iaqis, particulates);
}

AqiResult AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                           const AqiIaqis& iaqis, AqiParticulates particulates) {
    AqiResult result{edition, report, particulates, {},    0,  {}, {},
                     {},      {},     nullptr,      false, {}, {}, false};
    AssessAqiOfIaqis(edition, report, texts, iaqis, result, particulates);
    return result;
}

void AssessAqiOfIaqis(AqiEdition edition, AqiReport report, const AqiTexts& texts,
                      const AqiIaqis& iaqis, AqiResult& result, AqiParticulates particulates) {
    for (AqiInput input : AqiInputs) {
        if (iaqis[IndexOf(input)]) {
            CheckReportTakes(edition, report, input, particulates);
        }
    }
    const AqiEditionDescription& description = DescriptionOf(edition);
    const auto inputs = AqiReportInputs(edition, report, particulates);
    result.edition = edition;
    result.report = report;
    result.particulates = particulates;
    result.aqi = 0;
    result.primary.clear();
    result.exceeding.clear();
    result.aboveHundred.clear();
    result.missing.clear();
    result.withheld = false;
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
        sub.rounded = iaqi.rounded;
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
    for (AqiInput input : inputs) {
        if (!iaqis[IndexOf(input)]) {
            const auto& text = texts[IndexOf(input)];
            if (description.withheldUpTo && !(text && IsAqiNotMonitored(edition, *text))) {
                result.missing.push_back(input);
            }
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
    for (AqiPollutant p : description.order) {
        const auto& iaqi = byPollutant[static_cast<std::size_t>(p)];
        if (iaqi && *aqi > NoPrimaryUpTo && *iaqi == *aqi) {
            result.primary.push_back(p);
        }
        if (iaqi && *iaqi > ExceedingAbove) {
            result.aboveHundred.push_back(p);
        }
    }
    if (description.namesExceeding) {
        result.exceeding = result.aboveHundred;
    }
    ListPollutants(result.primaryText, result.primary);
    ListPollutants(result.exceedingText, result.exceeding);
    result.level = &AqiLevelOf(edition, result.aqi);
    result.withheld = description.withheldUpTo && !result.missing.empty() &&
                      result.aqi <= *description.withheldUpTo;
}

std::string AqiPollutantListText(const std::vector<AqiPollutant>& pollutants) {
    std::string text;
    ListPollutants(text, pollutants);
    return text;
}

std::optional<AqiRange> AqiConcentrationRange(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi) {
    const AqiRow& row = RowOf(edition, input);
    const AqiBreakpoint& top = row.points.back();
    if (iaqi < 0 || iaqi > top.iaqi) {
        return std::nullopt;
    }
    AqiRange range;
    range.aboveTopToo =
        iaqi == top.iaqi && (row.aboveTop == AqiAboveTop::TopIaqi ||
                             (row.aboveTop == AqiAboveTop::BeyondScale && iaqi == IndexScaleTop));
    const auto decimals = AqiRoundingDecimals(edition, PollutantOf(input));
    if (iaqi == 0) {
        range.lowIncluded = true;
        if (decimals) {
            range.high = HalfWayAbove(0, *decimals);
        }
        return range;
    }
    const RowBand band = RowBandOf(row, iaqi);
    if (!decimals) {
        // The exact IAQI lies in (iaqi - 1, iaqi]; invert the band's line at both ends.
        range.low = DecimalOfFraction(band.Numerator(iaqi - 1), band.Step());
        range.high = DecimalOfFraction(band.Numerator(iaqi), band.Step());
        return range;
    }
    // The rounded concentrations r (in units of 10^-decimals) whose exact IAQI lies in
    // (iaqi - 1, iaqi], then the measured values that round to them.
    const std::int64_t scale = PowerOfTen(*decimals);
    const std::int64_t first = band.Numerator(iaqi - 1) * scale / band.Step() + 1;
    const std::int64_t last = band.Numerator(iaqi) * scale / band.Step();
    if (first > last) {
        return std::nullopt;
    }
    range.low = HalfWayBelow(first, *decimals);
    range.lowIncluded = first % 2 == 0;
    range.high = HalfWayAbove(last, *decimals);
    range.highIncluded = last % 2 == 0;
    return range;
}

std::optional<AqiRange> AqiConcentrationsUpTo(AqiEdition edition, AqiInput input,
                                              std::int32_t iaqi) {
    if (iaqi < 0) {
        return std::nullopt;
    }
    const AqiRow& row = RowOf(edition, input);
    AqiRange range;
    range.lowIncluded = true;
    if (iaqi >= row.points.back().iaqi) {
        // Above the row a value is beyond the scale, holds the top IAQI or is assessed by
        // another value: none is bounded.
        range.aboveTopToo = true;
        return range;
    }
    const auto decimals = AqiRoundingDecimals(edition, PollutantOf(input));
    if (iaqi == 0) {
        if (decimals) {
            range.high = HalfWayAbove(0, *decimals);
        }
        return range;
    }
    const RowBand band = RowBandOf(row, iaqi);
    if (!decimals) {
        range.high = DecimalOfFraction(band.Numerator(iaqi), band.Step());
        return range;
    }
    const std::int64_t last = band.Numerator(iaqi) * PowerOfTen(*decimals) / band.Step();
    range.high = HalfWayAbove(last, *decimals);
    range.highIncluded = last % 2 == 0;
    return range;
}

} // namespace halvent
