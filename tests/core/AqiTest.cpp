#include "Aqi.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace halvent {
namespace {

using enum AqiInput;

constexpr AqiEdition E2012 = AqiEdition::HJ633_2012;

// The table of HJ 633-2012 as published, typed again for the tests: concentration at IAQI 0,
// 50, 100, 150, 200, 300, 400, 500 (fewer where the row stops).
struct PublishedRow {
    AqiInput input;
    std::vector<std::int64_t> concentrations;
};

const std::vector<PublishedRow>& Published2012() {
    static const std::vector<PublishedRow> rows{
        {SO2_24h, {0, 50, 150, 475, 800, 1600, 2100, 2620}},
        {SO2_1h, {0, 150, 500, 650, 800}},
        {NO2_24h, {0, 40, 80, 180, 280, 565, 750, 940}},
        {NO2_1h, {0, 100, 200, 700, 1200, 2340, 3090, 3840}},
        {PM10_24h, {0, 50, 150, 250, 350, 420, 500, 600}},
        {CO_24h, {0, 2, 4, 14, 24, 36, 48, 60}},
        {CO_1h, {0, 5, 10, 35, 60, 90, 120, 150}},
        {O3_1h, {0, 160, 200, 300, 400, 800, 1000, 1200}},
        {O3_8h, {0, 100, 160, 215, 265, 800}},
        {PM25_24h, {0, 35, 75, 115, 150, 250, 350, 500}},
    };
    return rows;
}

constexpr std::int32_t PublishedIaqi[] = {0, 50, 100, 150, 200, 300, 400, 500};

AqiIaqi Iaqi(AqiInput input, const std::string& text) {
    return IaqiOfText(E2012, input, text, ".");
}

TEST(AqiTable, IsThePublishedOne) {
    for (const PublishedRow& row : Published2012()) {
        const auto points = AqiBreakpoints(E2012, row.input);
        ASSERT_EQ(points.size(), row.concentrations.size()) << AqiInputName(row.input);
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k].concentration, row.concentrations[k]);
            EXPECT_EQ(points[k].iaqi, PublishedIaqi[k]);
        }
    }
}

// At each breakpoint its IAQI exactly; a hair below still rounds up to it; a hair above is one
// more, or above the top 500 beyond the scale, or for SO2 1-hour and O3 8-hour no IAQI at all.
TEST(AqiIaqi, EveryBreakpointAndAHairEitherSide) {
    const std::string hair = "000000000000000000001";
    for (const PublishedRow& row : Published2012()) {
        const std::string name = AqiInputName(row.input);
        for (std::size_t k = 0; k < row.concentrations.size(); ++k) {
            const std::string at = std::to_string(row.concentrations[k]);
            EXPECT_EQ(Iaqi(row.input, at), (AqiIaqi{PublishedIaqi[k], false})) << name << " " << at;
            if (k > 0) {
                const std::string below =
                    std::to_string(row.concentrations[k] - 1) + ".9999999" + std::string(20, '9');
                EXPECT_EQ(Iaqi(row.input, below), (AqiIaqi{PublishedIaqi[k], false})) << name;
            }
            const AqiIaqi above = Iaqi(row.input, at + "." + hair);
            if (k + 1 < row.concentrations.size()) {
                EXPECT_EQ(above, (AqiIaqi{PublishedIaqi[k] + 1, false})) << name << " " << at;
            } else if (row.input == SO2_1h || row.input == O3_8h) {
                EXPECT_EQ(above, AqiIaqi{}) << name;
            } else {
                EXPECT_EQ(above, (AqiIaqi{500, true})) << name;
            }
        }
    }
}

// Every hundredth up to a bit beyond each row's top against integer arithmetic on the
// published table.
TEST(AqiIaqi, EveryHundredthMatchesIntegerArithmetic) {
    for (const PublishedRow& row : Published2012()) {
        const std::int64_t top = row.concentrations.back() * 100;
        for (std::int64_t n = 0; n <= top + 100; ++n) {
            const std::string text = std::to_string(n / 100) + "." + std::to_string(n % 100 / 10) +
                                     std::to_string(n % 10);
            AqiIaqi expected;
            if (n > top) {
                expected =
                    row.input == SO2_1h || row.input == O3_8h ? AqiIaqi{} : AqiIaqi{500, true};
            } else if (n == 0) {
                expected = {0, false};
            } else {
                std::size_t k = 1;
                while (row.concentrations[k] * 100 < n) {
                    ++k;
                }
                const std::int64_t step = PublishedIaqi[k] - PublishedIaqi[k - 1];
                const std::int64_t width =
                    (row.concentrations[k] - row.concentrations[k - 1]) * 100;
                const std::int64_t excess = step * (n - row.concentrations[k - 1] * 100);
                expected = {PublishedIaqi[k - 1] +
                                static_cast<std::int32_t>((excess + width - 1) / width),
                            false};
            }
            ASSERT_EQ(Iaqi(row.input, text), expected) << AqiInputName(row.input) << " " << text;
        }
    }
}

struct TrapCase {
    AqiInput input;
    std::string text;
    std::int32_t iaqi;
};

// Where binary floating point lands a hair above a whole IAQI and rounds up once too often, or
// where the least excess must still round up.
TEST(AqiIaqi, CeilingTraps) {
    const std::vector<TrapCase> cases{
        {PM25_24h, "135.3", 179},
        {PM25_24h, "60", 82},
        {PM25_24h, "35", 50},
        {PM25_24h, "35.0", 50},
        {PM25_24h, "3.5e1", 50},
        {CO_24h, "2.2", 55},
        {CO_24h, "2.2000000000000000000000000000001", 56},
        {PM25_24h, "35.0000000000000000000000000000000000001", 51},
        {SO2_24h, "1e-1000000000", 1},
        {SO2_24h, "0.000000000000000000000000000001", 1},
        {PM25_24h, "0", 0},
        {PM25_24h, "-0", 0},
        {NO2_24h, "0000000000000000000000000000040.000000000000000000000000", 50},
        {PM10_24h, "150", 100},
        {O3_8h, "215", 150},
    };
    for (const TrapCase& c : cases) {
        EXPECT_EQ(Iaqi(c.input, c.text), (AqiIaqi{c.iaqi, false})) << c.text;
    }
}

TEST(AqiIaqi, AboveTheTopIs500BeyondTheScale) {
    for (const char* text : {"500.01", "1e1000000000", "99999999999999999999999999999999"}) {
        EXPECT_EQ(Iaqi(PM25_24h, text), (AqiIaqi{500, true})) << text;
    }
    EXPECT_EQ(Iaqi(PM25_24h, "500"), (AqiIaqi{500, false}));
    EXPECT_EQ(Iaqi(SO2_1h, "1e1000000000"), AqiIaqi{});
}

TEST(AqiIaqi, NegativeAndUnreadableTexts) {
    try {
        Iaqi(NO2_24h, "-0.001");
        FAIL();
    } catch (const AqiInputError& error) {
        EXPECT_EQ(error.message(), "NO2 24-hour concentration '-0.001' is negative");
        EXPECT_EQ(error.input(), NO2_24h);
    }
    try {
        Iaqi(CO_24h, "1,5");
        FAIL();
    } catch (const AqiInputError& error) {
        EXPECT_EQ(error.message(), "'1,5' is not a valid floating point value");
        EXPECT_EQ(error.input(), CO_24h);
    }
    EXPECT_EQ(IaqiOfText(E2012, CO_24h, "2,2", ","), (AqiIaqi{55, false}));
    try {
        IaqiOf(E2012, SO2_24h, ReadExactDecimal("-5e-1", "."));
        FAIL();
    } catch (const AqiInputError& error) {
        EXPECT_EQ(error.message(), "SO2 24-hour concentration -0.5 is negative");
    }
}

AqiTexts Texts(std::initializer_list<std::pair<AqiInput, const char*>> given) {
    AqiTexts texts;
    for (const auto& [input, text] : given) {
        texts[static_cast<std::size_t>(input)] = text;
    }
    return texts;
}

struct ReportCase {
    std::string name;
    AqiReport report;
    AqiTexts texts;
    std::int32_t aqi;
    std::string primary;
    std::string exceeding;
    std::string level;
    std::string category;
    bool beyondScale;
};

// Named in test names by its name, not as bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class AqiReports : public testing::TestWithParam<ReportCase> {};

TEST_P(AqiReports, AqiPrimaryExceedingLevel) {
    const ReportCase& c = GetParam();
    const AqiResult result = AssessAqi(E2012, c.report, c.texts, ".");
    EXPECT_EQ(result.edition, E2012);
    EXPECT_EQ(result.report, c.report);
    EXPECT_EQ(result.aqi, c.aqi);
    EXPECT_EQ(result.primaryText, c.primary);
    EXPECT_EQ(AqiPollutantListText(result.primary), c.primary);
    EXPECT_EQ(result.exceedingText, c.exceeding);
    EXPECT_EQ(result.level->level, c.level);
    EXPECT_EQ(result.level->category, c.category);
    EXPECT_EQ(result.beyondScale, c.beyondScale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AqiReports,
    testing::Values(
        ReportCase{"AllSeven", AqiReport::Daily,
                   Texts({{SO2_24h, "5"},
                          {NO2_24h, "20"},
                          {PM10_24h, "40"},
                          {CO_24h, "0.5"},
                          {O3_1h, "50"},
                          {O3_8h, "40"},
                          {PM25_24h, "60"}}),
                   82, "PM2.5", "", "二级", "良", false},
        ReportCase{"At50NoPrimary", AqiReport::Daily, Texts({{SO2_24h, "50"}, {PM25_24h, "35"}}),
                   50, "", "", "一级", "优", false},
        ReportCase{"TiesInTheTablesOrder", AqiReport::Daily,
                   Texts({{PM25_24h, "75"}, {PM10_24h, "150"}, {NO2_24h, "80"}}), 100,
                   "NO2、PM10、PM2.5", "", "二级", "良", false},
        ReportCase{"O3NamedOnceForBothPeriods", AqiReport::Daily,
                   Texts({{O3_1h, "300"}, {O3_8h, "215"}}), 150, "O3", "O3", "三级", "轻度污染",
                   false},
        ReportCase{"Exceeding", AqiReport::Daily,
                   Texts({{PM25_24h, "135.3"}, {PM10_24h, "250"}, {CO_24h, "4.1"}}), 179, "PM2.5",
                   "PM10、CO、PM2.5", "四级", "中度污染", false},
        ReportCase{"Level5", AqiReport::Daily, Texts({{PM10_24h, "420"}}), 300, "PM10", "PM10",
                   "五级", "重度污染", false},
        ReportCase{"Level6", AqiReport::Daily, Texts({{PM10_24h, "420.01"}}), 301, "PM10", "PM10",
                   "六级", "严重污染", false},
        ReportCase{"BeyondTheScale", AqiReport::Daily, Texts({{PM25_24h, "600"}, {SO2_24h, "5"}}),
                   500, "PM2.5", "PM2.5", "六级", "严重污染", true},
        ReportCase{"HourlySO2Above800UsesTheDay", AqiReport::Hourly,
                   Texts({{SO2_1h, "801"}, {SO2_24h, "100"}, {NO2_1h, "100"}}), 75, "SO2", "",
                   "二级", "良", false},
        ReportCase{"HourlySO2At800", AqiReport::Hourly, Texts({{SO2_1h, "800"}, {SO2_24h, "100"}}),
                   200, "SO2", "SO2", "四级", "中度污染", false},
        ReportCase{"O3EightHourAbove800UsesTheHour", AqiReport::Daily,
                   Texts({{O3_8h, "801"}, {O3_1h, "500"}}), 225, "O3", "O3", "五级", "重度污染",
                   false},
        ReportCase{"HourlyAllSeven", AqiReport::Hourly,
                   Texts({{SO2_1h, "150"},
                          {NO2_1h, "200"},
                          {PM10_24h, "50"},
                          {CO_1h, "10"},
                          {O3_1h, "160"},
                          {O3_8h, "100"},
                          {PM25_24h, "35"}}),
                   100, "NO2、CO", "", "二级", "良", false}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(AqiReports, SubIndicesInTheReportsOrderWithTheRules) {
    const AqiResult hourly =
        AssessAqi(E2012, AqiReport::Hourly,
                  Texts({{PM25_24h, "60"}, {SO2_24h, "100"}, {SO2_1h, "900"}, {O3_8h, "40"}}), ".");
    ASSERT_EQ(hourly.subIndices.size(), 4u);
    EXPECT_EQ(hourly.subIndices[0].input, SO2_1h);
    EXPECT_EQ(hourly.subIndices[0].text, "900");
    EXPECT_EQ(hourly.subIndices[0].iaqi, std::nullopt);
    EXPECT_EQ(hourly.subIndices[0].assessedBy, SO2_24h);
    EXPECT_EQ(hourly.subIndices[1].input, SO2_24h);
    EXPECT_EQ(hourly.subIndices[1].iaqi, 75);
    EXPECT_EQ(hourly.subIndices[2].input, O3_8h);
    EXPECT_EQ(hourly.subIndices[2].iaqi, 20);
    EXPECT_EQ(hourly.subIndices[3].input, PM25_24h);
    EXPECT_EQ(hourly.subIndices[3].iaqi, 82);
    EXPECT_EQ(hourly.aqi, 82);

    // Below 800 the hourly report does not use the 24-hour SO2.
    const AqiResult below =
        AssessAqi(E2012, AqiReport::Hourly, Texts({{SO2_1h, "700"}, {SO2_24h, "2000"}}), ".");
    ASSERT_EQ(below.subIndices.size(), 1u);
    EXPECT_EQ(below.aqi, 167);

    const AqiResult o3 =
        AssessAqi(E2012, AqiReport::Daily, Texts({{O3_1h, "1300"}, {O3_8h, "900"}}), ".");
    ASSERT_EQ(o3.subIndices.size(), 2u);
    EXPECT_EQ(o3.subIndices[0].iaqi, 500);
    EXPECT_TRUE(o3.subIndices[0].beyondScale);
    EXPECT_EQ(o3.subIndices[1].iaqi, std::nullopt);
    EXPECT_EQ(o3.subIndices[1].assessedBy, O3_1h);
    EXPECT_TRUE(o3.beyondScale);
}

struct ErrorCase {
    std::string name;
    AqiReport report;
    AqiTexts texts;
    std::string message;
    AqiInput input;
};

// Named in test names by its name, not as bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class AqiReportErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(AqiReportErrors, SayWhatIsWrong) {
    const ErrorCase& c = GetParam();
    try {
        AssessAqi(E2012, c.report, c.texts, ".");
        FAIL();
    } catch (const AqiInputError& error) {
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.input(), c.input);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AqiReportErrors,
    testing::Values(
        ErrorCase{"SO2Above800WithoutTheDay", AqiReport::Hourly,
                  Texts({{SO2_1h, "800.1"}, {PM25_24h, "10"}}),
                  "SO2 1-hour concentration above 800 µg/m³ needs the SO2 24-hour concentration",
                  SO2_24h},
        ErrorCase{
            "O3Above800WithoutTheHour", AqiReport::Daily, Texts({{O3_8h, "1e3"}, {PM25_24h, "10"}}),
            "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration", O3_1h},
        ErrorCase{"Negative", AqiReport::Daily, Texts({{PM25_24h, "10"}, {PM10_24h, "-5"}}),
                  "PM10 24-hour concentration '-5' is negative", PM10_24h},
        ErrorCase{"Unreadable", AqiReport::Daily, Texts({{CO_24h, "1.2 mg"}}),
                  "'1.2 mg' is not a valid floating point value", CO_24h},
        ErrorCase{"NotInTheDailyReport", AqiReport::Daily, Texts({{SO2_1h, "10"}}),
                  "The daily report takes no SO2 1-hour value", SO2_1h},
        ErrorCase{"NotInTheHourlyReport", AqiReport::Hourly, Texts({{NO2_24h, "10"}}),
                  "The hourly report takes no NO2 24-hour value", NO2_24h},
        ErrorCase{"UnusedDayValueIsStillRead", AqiReport::Hourly,
                  Texts({{SO2_1h, "10"}, {SO2_24h, "x"}}),
                  "'x' is not a valid floating point value", SO2_24h}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(AqiReports, NothingMeasured) {
    try {
        AssessAqi(E2012, AqiReport::Daily, AqiTexts{}, ".");
        FAIL();
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), "No concentration to assess");
    }
}

TEST(AqiLevels, BoundsColoursAndTexts) {
    const std::vector<std::pair<std::int32_t, std::string>> bounds{
        {0, "优"},         {50, "优"},        {51, "良"},        {100, "良"},
        {101, "轻度污染"}, {150, "轻度污染"}, {151, "中度污染"}, {200, "中度污染"},
        {201, "重度污染"}, {300, "重度污染"}, {301, "严重污染"}, {500, "严重污染"}};
    for (const auto& [aqi, category] : bounds) {
        EXPECT_EQ(AqiLevelOf(E2012, aqi).category, category) << aqi;
    }
    const auto levels = AqiLevels(E2012);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels[0].colour, (Rgb{0, 228, 0}));
    EXPECT_EQ(levels[1].colour, (Rgb{255, 255, 0}));
    EXPECT_EQ(levels[2].colour, (Rgb{255, 126, 0}));
    EXPECT_EQ(levels[3].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(levels[4].colour, (Rgb{153, 0, 76}));
    EXPECT_EQ(levels[5].colour, (Rgb{126, 0, 35}));
    EXPECT_EQ(levels[5].level, "六级");
    EXPECT_EQ(levels[0].health, "空气质量令人满意，基本无空气污染");
    EXPECT_EQ(levels[5].measures,
              "儿童、老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动");
}

TEST(AqiEditions, NamesAndKeys) {
    EXPECT_EQ(NewestAqiEdition(), AqiEditions.back());
    EXPECT_EQ(AqiEditionName(E2012), "HJ 633-2012");
    EXPECT_EQ(FindAqiEdition(" HJ633-2012 "), E2012);
    EXPECT_EQ(FindAqiEdition("hj 633-2012"), E2012);
    EXPECT_EQ(FindAqiEdition("hj633-2013"), std::nullopt);
    EXPECT_EQ(AqiInputName(PM25_24h), "PM2.5 24-hour");
    EXPECT_EQ(AqiInputChineseName(O3_8h), "臭氧8小时滑动平均");
    EXPECT_EQ(AqiInputKey(PM25_24h), "pm2.5_24h");
    EXPECT_EQ(AqiUnit(AqiPollutant::CO), "mg/m³");
    EXPECT_EQ(AqiUnit(AqiPollutant::O3), "µg/m³");
}

TEST(FindAqiInput, NamesOfFilesAndReports) {
    const std::vector<std::tuple<AqiReport, std::string, std::optional<AqiInput>>> cases{
        {AqiReport::Daily, "SO2", SO2_24h},        {AqiReport::Hourly, "so2", SO2_1h},
        {AqiReport::Hourly, " so2_24h ", SO2_24h}, {AqiReport::Daily, "so2_1h", std::nullopt},
        {AqiReport::Daily, "二氧化氮", NO2_24h},   {AqiReport::Hourly, "NO2", NO2_1h},
        {AqiReport::Daily, "PM2.5", PM25_24h},     {AqiReport::Hourly, "pm25", PM25_24h},
        {AqiReport::Daily, "细颗粒物", PM25_24h},  {AqiReport::Daily, "可吸入颗粒物", PM10_24h},
        {AqiReport::Daily, "co", CO_24h},          {AqiReport::Hourly, "一氧化碳", CO_1h},
        {AqiReport::Daily, "O3", O3_1h},           {AqiReport::Daily, "臭氧", O3_1h},
        {AqiReport::Daily, "臭氧1小时", O3_1h},    {AqiReport::Hourly, "O3_8H", O3_8h},
        {AqiReport::Daily, "臭氧8小时", O3_8h},    {AqiReport::Daily, "tsp", std::nullopt},
        {AqiReport::Daily, "", std::nullopt},      {AqiReport::Daily, "pm2", std::nullopt},
    };
    for (const auto& [report, name, input] : cases) {
        EXPECT_EQ(FindAqiInput(E2012, report, name), input) << name;
    }
}

TEST(ParseAqiPrimary, ReadsTheReportsColumn) {
    EXPECT_EQ(ParseAqiPrimary(E2012, AqiReport::Daily, "—"), std::vector<AqiInput>{});
    EXPECT_EQ(ParseAqiPrimary(E2012, AqiReport::Daily, " "), std::vector<AqiInput>{});
    EXPECT_EQ(ParseAqiPrimary(E2012, AqiReport::Daily, "PM2.5"), std::vector<AqiInput>{PM25_24h});
    EXPECT_EQ(ParseAqiPrimary(E2012, AqiReport::Daily, "细颗粒物、臭氧8小时, pm10"),
              (std::vector<AqiInput>{PM10_24h, O3_8h, PM25_24h}));
    EXPECT_EQ(ParseAqiPrimary(E2012, AqiReport::Hourly, "so2/O3"),
              (std::vector<AqiInput>{SO2_1h, O3_1h}));
    const std::vector<std::pair<std::string, std::string>> refused{
        {"PM2.5、TSP", "'TSP' is not a value of the daily report"},
        {"PM2.5、", "'' is not a value of the daily report"},
        {"so2_1h", "'so2_1h' is not a value of the daily report"},
        {"O3_8h，臭氧8小时", "O3 8-hour is named twice"},
    };
    for (const auto& [text, why] : refused) {
        try {
            ParseAqiPrimary(E2012, AqiReport::Daily, text);
            FAIL() << text;
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.message(),
                      "'" + text + "' is not a valid primary pollutant list: " + why);
        }
    }
}

struct RangeCase {
    AqiInput input;
    std::int32_t iaqi;
    std::string low;
    std::string high;
};

TEST(AqiConcentrationRange, WorkedRanges) {
    const std::vector<RangeCase> cases{
        {PM25_24h, 82, "59.8", "60.6"},  {PM25_24h, 179, "134.6", "135.3"},
        {PM25_24h, 51, "35", "35.8"},    {CO_24h, 55, "2.16", "2.2"},
        {SO2_1h, 200, "797", "800"},     {O3_8h, 300, "794.65", "800"},
        {PM25_24h, 500, "498.5", "500"}, {NO2_24h, 1, "0", "0.8"},
    };
    for (const RangeCase& c : cases) {
        const auto range = AqiConcentrationRange(E2012, c.input, c.iaqi);
        ASSERT_TRUE(range) << AqiInputName(c.input) << " " << c.iaqi;
        EXPECT_EQ(ExactDecimalText(range->low, "."), c.low) << c.iaqi;
        EXPECT_EQ(ExactDecimalText(range->high, "."), c.high) << c.iaqi;
        EXPECT_FALSE(range->lowIncluded);
        EXPECT_EQ(range->aboveTopToo, c.iaqi == 500);
    }
    const auto zero = AqiConcentrationRange(E2012, PM10_24h, 0);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->lowIncluded);
    EXPECT_TRUE(zero->low.IsZero());
    EXPECT_TRUE(zero->high.IsZero());
    for (auto [input, iaqi] : std::vector<std::pair<AqiInput, std::int32_t>>{
             {SO2_1h, 201}, {O3_8h, 301}, {PM25_24h, 501}, {PM25_24h, -1}}) {
        EXPECT_EQ(AqiConcentrationRange(E2012, input, iaqi), std::nullopt) << iaqi;
    }
}

// Each IAQI's range read back: its top gives the IAQI, its open bottom the one below, and the
// least step above the bottom the IAQI again.
TEST(AqiConcentrationRange, ReadsBackToItsIaqi) {
    for (AqiInput input : AqiInputs) {
        const std::int32_t top = AqiBreakpoints(E2012, input).back().iaqi;
        for (std::int32_t iaqi = 0; iaqi <= top; ++iaqi) {
            const auto range = AqiConcentrationRange(E2012, input, iaqi);
            ASSERT_TRUE(range);
            const std::string high = ExactDecimalText(range->high, ".");
            const std::string low = ExactDecimalText(range->low, ".");
            ASSERT_EQ(Iaqi(input, high).iaqi, iaqi) << AqiInputName(input) << " " << high;
            if (iaqi > 0) {
                ASSERT_EQ(Iaqi(input, low).iaqi, iaqi - 1) << AqiInputName(input) << " " << low;
                ASSERT_EQ(Iaqi(input,
                               low + (low.find('.') == std::string::npos ? "." : "") + "0000000001")
                              .iaqi,
                          iaqi)
                    << AqiInputName(input) << " " << low;
            }
        }
    }
}

} // namespace
} // namespace halvent
