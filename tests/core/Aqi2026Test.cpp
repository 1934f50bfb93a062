#include "Aqi.h"
#include "AqiPublished.h"
#include "AqiTexts.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace halvent {
namespace {

using enum AqiInput;

constexpr AqiEdition E2012 = AqiEdition::HJ633_2012;
constexpr AqiEdition E2026 = AqiEdition::HJ633_2026;

AqiIaqi Iaqi(AqiEdition edition, AqiInput input, const std::string& text) {
    return IaqiOfText(edition, input, text, ".");
}

std::optional<std::int32_t> IaqiNumber(AqiEdition edition, AqiInput input,
                                       const std::string& text) {
    return Iaqi(edition, input, text).iaqi;
}

// HJ 633-2026, table 3, typed again from the printed page: concentration at IAQI 0, 50, 100,
// 150, 200, 300, 400, 500 (fewer where the row stops).
TEST(Aqi2026Table, IsThePrintedOne) {
    struct Printed {
        AqiInput input;
        std::vector<std::int64_t> concentrations;
    };
    const std::vector<Printed> rows{
        {SO2_24h, {0, 50, 150, 475, 800, 1600, 2100, 2620}},
        {SO2_1h, {0, 150, 500, 650, 800}},
        {NO2_24h, {0, 40, 80, 180, 280, 565, 750, 940}},
        {NO2_1h, {0, 100, 200, 700, 1200, 2340, 3090, 3840}},
        {CO_24h, {0, 2, 4, 14, 24, 36, 48, 60}},
        {CO_1h, {0, 5, 10, 35, 60, 90, 120, 150}},
        {O3_8h, {0, 100, 160, 215, 265, 800}},
        {O3_1h, {0, 160, 200, 300, 400, 800, 1000, 1200}},
        {PM10_24h, {0, 50, 120, 250, 350, 420, 500, 600}},
        {PM25_24h, {0, 35, 60, 115, 150, 250, 350, 500}},
        // Formula (1): the 1-hour particulates take the daily rows.
        {PM10_1h, {0, 50, 120, 250, 350, 420, 500, 600}},
        {PM25_1h, {0, 35, 60, 115, 150, 250, 350, 500}},
    };
    constexpr std::int32_t Heads[] = {0, 50, 100, 150, 200, 300, 400, 500};
    for (const Printed& row : rows) {
        const auto points = AqiBreakpoints(E2026, row.input);
        ASSERT_EQ(points.size(), row.concentrations.size()) << AqiInputName(row.input);
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k].concentration, row.concentrations[k]) << AqiInputName(row.input);
            EXPECT_EQ(points[k].iaqi, Heads[k]);
        }
    }
    EXPECT_EQ(AqiAboveTopOf(E2026, SO2_1h), AqiAboveTop::TopIaqi);
    EXPECT_EQ(AqiAboveTopOf(E2026, O3_8h), AqiAboveTop::TopIaqi);
}

// Each changed breakpoint, a hair either side (rounded first, half to even), against 2012.
TEST(Aqi2026Iaqi, ChangedBreakpointsAndTheirRounding) {
    struct Case {
        AqiInput input;
        std::string text;
        std::int32_t in2026;
        std::int32_t in2012;
    };
    const std::vector<Case> cases{
        {PM10_24h, "120", 100, 85},    {PM10_24h, "120.4", 100, 86},
        {PM10_24h, "120.5", 100, 86},  {PM10_24h, "120.6", 101, 86},
        {PM10_24h, "119.5", 100, 85},  {PM10_24h, "118.5", 99, 85},
        {PM10_24h, "150", 112, 100},   {PM25_24h, "60", 100, 82},
        {PM25_24h, "60.5", 100, 82},   {PM25_24h, "60.6", 101, 82},
        {PM25_24h, "61.5", 102, 84},   {PM25_24h, "59.5", 100, 81},
        {PM25_24h, "59.4999", 98, 81}, {PM25_24h, "75", 114, 100},
        {PM25_24h, "135.3", 179, 179}, {PM25_24h, "35.000000000000000000001", 50, 51},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IaqiNumber(E2026, c.input, c.text), c.in2026) << c.text;
        EXPECT_EQ(IaqiNumber(E2012, c.input, c.text), c.in2012) << c.text;
    }
}

// GB/T 8170 on the typed digits: µg/m³ to integers, CO to one decimal; the IAQI follows the
// rounded value.
TEST(Aqi2026Iaqi, RoundsHalfToEvenBeforeTheIaqi) {
    struct Case {
        AqiInput input;
        std::string text;
        std::string rounded;
        std::int32_t iaqi;
    };
    const std::vector<Case> cases{
        {SO2_24h, "0.5", "0", 0},        {SO2_24h, "1.5", "2", 2},     {SO2_24h, "2.5", "2", 2},
        {SO2_24h, "3.5", "4", 4},        {SO2_24h, "2.50001", "3", 3}, {SO2_24h, "0.4999", "0", 0},
        {SO2_24h, "49.5", "50", 50},     {SO2_24h, "50.5", "50", 50},  {SO2_24h, "99.5", "100", 75},
        {SO2_24h, "9.55e1", "96", 73},   {CO_24h, "1.25", "1.2", 30},  {CO_24h, "1.35", "1.4", 35},
        {CO_24h, "1.251", "1.3", 33},    {CO_24h, "0.05", "0", 0},     {CO_24h, "0.15", "0.2", 5},
        {CO_24h, "9.95", "10", 130},     {CO_1h, "4.95", "5", 50},     {NO2_1h, "0.5e0", "0", 0},
        {PM25_24h, "500.5", "500", 500},
    };
    for (const Case& c : cases) {
        const AqiIaqi iaqi = Iaqi(E2026, c.input, c.text);
        ASSERT_TRUE(iaqi.rounded) << c.text;
        EXPECT_EQ(ExactDecimalText(*iaqi.rounded, "."), c.rounded) << c.text;
        EXPECT_EQ(iaqi.iaqi, c.iaqi) << c.text;
        EXPECT_FALSE(iaqi.beyondScale) << c.text;
    }
    // The comma reads as the point does; 2012 rounds nothing.
    EXPECT_EQ(IaqiOfText(E2026, CO_24h, "1,25", ",").iaqi, 30);
    EXPECT_FALSE(Iaqi(E2012, CO_24h, "1.25").rounded);
    // A negative value is an error before any rounding: "-0.4" does not round to 0.
    EXPECT_THROW(Iaqi(E2026, SO2_24h, "-0.4"), AqiInputError);
    EXPECT_EQ(IaqiNumber(E2026, SO2_24h, "-0"), 0);
}

// Notes b and c: above 800 µg/m³ SO2 1-hour holds 200 and O3 8-hour 300, not beyond the scale;
// elsewhere above the top is 500 beyond the scale, after rounding.
TEST(Aqi2026Iaqi, AboveTheTop) {
    for (const std::string text : {"800", "800.5", "800.6", "801", "5000", "1e30"}) {
        const AqiIaqi so2 = Iaqi(E2026, SO2_1h, text);
        EXPECT_EQ(so2.iaqi, 200) << text;
        EXPECT_FALSE(so2.beyondScale) << text;
        const AqiIaqi o3 = Iaqi(E2026, O3_8h, text);
        EXPECT_EQ(o3.iaqi, 300) << text;
        EXPECT_FALSE(o3.beyondScale) << text;
    }
    EXPECT_TRUE(Iaqi(E2026, PM25_24h, "500.6").beyondScale);
    EXPECT_EQ(IaqiNumber(E2026, PM25_24h, "500.6"), 500);
    EXPECT_EQ(IaqiNumber(E2012, SO2_1h, "801"), std::nullopt); // 2012: by its 24-hour value

    // The hourly report needs no SO2 24-hour value any more.
    AqiTexts texts{};
    texts[static_cast<std::size_t>(SO2_1h)] = "900";
    const AqiResult hourly = AssessAqi(E2026, AqiReport::Hourly, texts, ".");
    EXPECT_EQ(hourly.aqi, 200);
    EXPECT_FALSE(hourly.beyondScale);
    EXPECT_EQ(hourly.primaryText, "SO2");
}

AqiTexts TextsOf(const std::vector<std::pair<AqiInput, std::string_view>>& values) {
    AqiTexts texts{};
    for (const auto& [input, text] : values) {
        texts[static_cast<std::size_t>(input)] = text;
    }
    return texts;
}

// The reports' values: 2026's daily report has no O3 1-hour, its hourly report takes six 1-hour
// values; the platform's 2012 hourly report (OneHour) the same six on the 2012 table.
TEST(Aqi2026Reports, TheValuesEachReportTakes) {
    using V = std::vector<AqiInput>;
    const auto inputs = [](AqiEdition e, AqiReport r, AqiParticulates p) {
        const auto span = AqiReportInputs(e, r, p);
        return V(span.begin(), span.end());
    };
    const auto printed = AqiParticulates::AsPrinted;
    const auto oneHour = AqiParticulates::OneHour;
    EXPECT_EQ(inputs(E2026, AqiReport::Daily, printed),
              (V{SO2_24h, NO2_24h, CO_24h, O3_8h, PM10_24h, PM25_24h}));
    EXPECT_EQ(inputs(E2026, AqiReport::Hourly, printed),
              (V{SO2_1h, NO2_1h, CO_1h, O3_1h, PM10_1h, PM25_1h}));
    EXPECT_EQ(inputs(E2012, AqiReport::Hourly, oneHour),
              (V{SO2_1h, NO2_1h, PM10_1h, CO_1h, O3_1h, PM25_1h}));
    EXPECT_EQ(inputs(E2012, AqiReport::Hourly, printed),
              (V{SO2_1h, NO2_1h, PM10_24h, CO_1h, O3_1h, O3_8h, PM25_24h}));
    EXPECT_TRUE(AqiReportTakes(E2012, AqiReport::Hourly, SO2_24h, oneHour));
    EXPECT_FALSE(AqiReportTakes(E2026, AqiReport::Hourly, SO2_24h));

    EXPECT_EQ(FindAqiInput(E2026, AqiReport::Daily, "O3"), std::nullopt);
    EXPECT_EQ(FindAqiInput(E2026, AqiReport::Daily, "o3_8h"), O3_8h);
    EXPECT_EQ(FindAqiInput(E2026, AqiReport::Hourly, "PM10"), PM10_1h);
    // The national platform's files write PM2.5 as pm2_5.
    EXPECT_EQ(FindAqiInput(E2026, AqiReport::Hourly, "pm2_5"), PM25_1h);
    EXPECT_EQ(FindAqiInput(E2012, AqiReport::Hourly, "PM2_5_24h"), PM25_24h);
    EXPECT_EQ(FindAqiInput(E2026, AqiReport::Hourly, "pm10_24h"), std::nullopt);
    EXPECT_EQ(FindAqiInput(E2012, AqiReport::Hourly, "细颗粒物", oneHour), PM25_1h);
    EXPECT_EQ(FindAqiInput(E2012, AqiReport::Hourly, "o3_8h", oneHour), std::nullopt);
    EXPECT_EQ(AqiReportInputsOfAnyEdition(AqiReport::Daily),
              (V{SO2_24h, NO2_24h, PM10_24h, CO_24h, O3_1h, O3_8h, PM25_24h}));
    EXPECT_EQ(AqiNotTakenNote(E2026, AqiReport::Daily, O3_1h),
              "HJ 633-2026的日报不含臭氧1小时平均，按日最大8小时滑动平均计算");
    EXPECT_EQ(AqiNotTakenNote(E2012, AqiReport::Daily, O3_1h), "");

    // A reading with 1-hour PM2.5 in the 2026 hourly report: the daily row, 75 -> 114.
    const AqiResult r =
        AssessAqi(E2026, AqiReport::Hourly, TextsOf({{PM25_1h, "75"}, {O3_1h, "100"}}), ".");
    EXPECT_EQ(r.aqi, 114);
    EXPECT_EQ(r.primary, std::vector<AqiPollutant>{AqiPollutant::PM25});
    EXPECT_THROW(AssessAqi(E2026, AqiReport::Daily, TextsOf({{O3_1h, "100"}}), "."), AqiInputError);
}

// Ties are named in each edition's order: 2026 writes CO before PM10. The exceeding pollutant is
// gone from 2026; table 2 names the sensitive groups of each pollutant above 100.
TEST(Aqi2026Result, OrderExceedingAndSensitiveGroups) {
    const AqiTexts tie2026 = TextsOf({{PM10_24h, "120"},
                                      {CO_24h, "4"},
                                      {SO2_24h, "5"},
                                      {NO2_24h, "20"},
                                      {O3_8h, "50"},
                                      {PM25_24h, "30"}});
    const AqiResult a = AssessAqi(E2026, AqiReport::Daily, tie2026, ".");
    EXPECT_EQ(a.aqi, 100);
    EXPECT_EQ(a.primaryText, "CO、PM10");
    const AqiTexts tie2012 = TextsOf({{PM10_24h, "150"}, {CO_24h, "4"}});
    EXPECT_EQ(AssessAqi(E2012, AqiReport::Daily, tie2012, ".").primaryText, "PM10、CO");

    const AqiTexts high = TextsOf({{PM10_24h, "300"},
                                   {PM25_24h, "200"},
                                   {SO2_24h, "5"},
                                   {NO2_24h, "20"},
                                   {CO_24h, "0.8"},
                                   {O3_8h, "170"}});
    const AqiResult b = AssessAqi(E2026, AqiReport::Daily, high, ".");
    EXPECT_EQ(b.aqi, 250);
    EXPECT_TRUE(b.exceeding.empty());
    EXPECT_EQ(b.aboveHundred, (std::vector<AqiPollutant>{AqiPollutant::O3, AqiPollutant::PM10,
                                                         AqiPollutant::PM25}));
    const AqiResultTexts t = AqiResultTextsOf(b);
    EXPECT_EQ(t.exceeding, "");
    EXPECT_EQ(t.level, "空气质量指数级别为五级");
    EXPECT_EQ(t.measures, "青少年儿童、老年人和心血管系统疾病、呼吸系统疾病患者应停留在室内，"
                          "停止户外运动，一般人群减少户外运动");
    EXPECT_EQ(
        t.sensitive,
        (std::vector<std::string>{
            "臭氧（O3）：患有呼吸系统疾病（如哮喘）的人、青少年儿童、户外活动频繁的人以及老年人",
            "可吸入颗粒物（PM10）、细颗粒物（PM2.5）：患有心血管系统疾病或呼吸系统疾病（如哮喘）"
            "的人、青少年儿童、户外活动频繁的人以及老年人"}));
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.rows[2].name, "CO 24小时平均");
    EXPECT_EQ(t.rows[2].rounded, "0.8 mg/m³");
    EXPECT_EQ(AqiResultTextsOf(b, ",").rows[2].rounded, "0,8 mg/m³");
    // CO keeps its one place as the reports print it.
    EXPECT_EQ(AqiRoundedText(E2026, CO_24h, ReadExactDecimal("1", "."), ","), "1,0");
    EXPECT_EQ(AqiRoundedText(E2026, CO_1h, ReadExactDecimal("36", "."), "."), "36.0");
    EXPECT_EQ(AqiRoundedText(E2026, PM25_24h, ReadExactDecimal("135", "."), "."), "135");

    // 2012 keeps naming them, and shows no groups.
    const AqiResultTexts t2012 = AqiResultTextsOf(AssessAqi(E2012, AqiReport::Daily, high, "."));
    EXPECT_EQ(t2012.exceeding, "超标污染物为PM10、O3、PM2.5");
    EXPECT_TRUE(t2012.sensitive.empty());
    EXPECT_EQ(t2012.rows[0].rounded, "");
}

// 5.3.1: with a value missing the AQI is published only above 100; "/" (not monitored) is no
// missing value. Every rounded value 0 gives AQI 0, below table 1's first range: level 1.
TEST(Aqi2026Result, MissingValuesAndTheWithheldAqi) {
    const auto assess = [](std::string_view pm25, std::optional<std::string_view> co) {
        AqiTexts texts = TextsOf(
            {{SO2_24h, "5"}, {NO2_24h, "20"}, {O3_8h, "50"}, {PM10_24h, "40"}, {PM25_24h, pm25}});
        texts[static_cast<std::size_t>(CO_24h)] = co;
        return AssessAqi(E2026, AqiReport::Daily, texts, ".");
    };
    const AqiResult at100 = assess("60", std::nullopt);
    EXPECT_EQ(at100.aqi, 100);
    EXPECT_TRUE(at100.withheld);
    EXPECT_EQ(at100.missing, std::vector<AqiInput>{CO_24h});
    const AqiResultTexts t = AqiResultTextsOf(at100);
    EXPECT_EQ(t.aqi, "空气质量指数为NA");
    EXPECT_EQ(t.level, "空气质量指数级别为NA");
    EXPECT_EQ(t.category, "空气质量指数类别为NA");
    EXPECT_EQ(t.primary, "首要污染物为NA");
    EXPECT_FALSE(t.hasColour);
    EXPECT_EQ(t.health, "");
    EXPECT_NE(t.withheld.find("CO 24小时平均"), std::string::npos) << t.withheld;
    EXPECT_NE(t.withheld.find("5.3.1"), std::string::npos) << t.withheld;
    EXPECT_EQ(t.rows.size(), 5u); // each value and its IAQI is still published

    const AqiResult at101 = assess("60.6", std::nullopt);
    EXPECT_EQ(at101.aqi, 101);
    EXPECT_FALSE(at101.withheld);
    EXPECT_EQ(AqiResultTextsOf(at101).aqi, "空气质量指数为101");

    const AqiResult notMonitored = assess("60", "/");
    EXPECT_FALSE(notMonitored.withheld);
    EXPECT_TRUE(notMonitored.missing.empty());
    EXPECT_THROW(AssessAqi(E2012, AqiReport::Daily, TextsOf({{CO_24h, "/"}}), "."), AqiInputError);
    EXPECT_FALSE(AssessAqi(E2012, AqiReport::Daily, TextsOf({{CO_24h, "1"}}), ".").withheld);

    const AqiResult zero = AssessAqi(E2026, AqiReport::Daily,
                                     TextsOf({{SO2_24h, "0.4"},
                                              {NO2_24h, "0.5"},
                                              {CO_24h, "0.05"},
                                              {O3_8h, "0"},
                                              {PM10_24h, "0.2"},
                                              {PM25_24h, "0.5"}}),
                                     ".");
    EXPECT_EQ(zero.aqi, 0);
    EXPECT_EQ(zero.level->level, "一级");
    EXPECT_FALSE(zero.withheld);
}

// For every IAQI of every 2026 row the range read back: each end's IAQI is the IAQI when the end
// is included and not when it is open, and a value just inside gives it; an IAQI without a
// range is one that no rounded concentration gives.
TEST(Aqi2026Range, ReadsBackThroughTheRounding) {
    for (AqiInput input : AqiTableInputs(E2026)) {
        const auto top = AqiBreakpoints(E2026, input).back();
        std::int32_t reachable = 0;
        for (std::int32_t iaqi = 0; iaqi <= top.iaqi; ++iaqi) {
            const auto range = AqiConcentrationRange(E2026, input, iaqi);
            const std::string what = AqiInputName(input) + " " + std::to_string(iaqi);
            if (!range) {
                // Then the rounded steps jump over it.
                const auto below = AqiConcentrationsUpTo(E2026, input, iaqi - 1);
                const auto at = AqiConcentrationsUpTo(E2026, input, iaqi);
                ASSERT_TRUE(below && at) << what;
                EXPECT_EQ(below->high, at->high) << what;
                continue;
            }
            ++reachable;
            const AqiIaqi low = IaqiOf(E2026, input, range->low);
            EXPECT_EQ(low.iaqi == iaqi, range->lowIncluded) << what;
            if (!range->aboveTopToo || iaqi < top.iaqi) {
                const AqiIaqi high = IaqiOf(E2026, input, range->high);
                EXPECT_EQ(high.iaqi == iaqi, range->highIncluded) << what;
            }
            // Just inside either end.
            const std::string lowText = ExactDecimalText(range->low, ".");
            const std::string inside =
                lowText + (lowText.find('.') == std::string::npos ? ".000001" : "000001");
            EXPECT_EQ(IaqiNumber(E2026, input, inside), iaqi) << what << " at " << inside;
        }
        EXPECT_GT(reachable, 100) << AqiInputName(input);
    }
    // The examples the documentation gives.
    const auto pm25 = AqiConcentrationRange(E2026, PM25_24h, 179);
    ASSERT_TRUE(pm25);
    EXPECT_EQ(ExactDecimalText(pm25->low, "."), "134.5");
    EXPECT_EQ(ExactDecimalText(pm25->high, "."), "135.5");
    EXPECT_FALSE(pm25->lowIncluded);
    EXPECT_FALSE(pm25->highIncluded);
    EXPECT_EQ(AqiConcentrationRange(E2026, PM25_24h, 51), std::nullopt);
    const auto zero = AqiConcentrationRange(E2026, CO_24h, 0);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->lowIncluded && zero->highIncluded);
    EXPECT_EQ(ExactDecimalText(zero->high, "."), "0.05");
    const auto so2 = AqiConcentrationRange(E2026, SO2_1h, 200);
    ASSERT_TRUE(so2);
    EXPECT_TRUE(so2->aboveTopToo);
    EXPECT_EQ(AqiConcentrationRange(E2026, SO2_1h, 201), std::nullopt);
}

// A published 2026 AQI back to the measured concentrations behind it.
TEST(Aqi2026Range, PublishedReportsGiveTheirBounds) {
    const std::vector<AqiBounds> bounds = AqiBoundsOf(E2026, AqiReport::Daily, 179, {PM25_24h});
    ASSERT_EQ(bounds.size(), 6u);
    EXPECT_EQ(bounds[5].input, PM25_24h);
    EXPECT_EQ(ExactDecimalText(*bounds[5].low, "."), "134.5");
    EXPECT_FALSE(bounds[5].lowIncluded);
    EXPECT_EQ(ExactDecimalText(*bounds[5].high, "."), "135.5");
    EXPECT_FALSE(bounds[5].highIncluded);
    // PM10's IAQI lies at most at 178: rounded at most 306, so up to 306.5, which rounds to the
    // even 306.
    EXPECT_EQ(bounds[4].input, PM10_24h);
    EXPECT_FALSE(bounds[4].low);
    EXPECT_EQ(ExactDecimalText(*bounds[4].high, "."), "306.5");
    EXPECT_TRUE(bounds[4].highIncluded);
    EXPECT_EQ(IaqiNumber(E2026, PM10_24h, "306.5"), 178);
    EXPECT_EQ(IaqiNumber(E2026, PM10_24h, "306.51"), 179);
    EXPECT_THROW(AqiBoundsOf(E2026, AqiReport::Daily, 51, {PM25_24h}), ConvertError);
    EXPECT_EQ(ParseAqiPrimary(E2026, AqiReport::Daily, "PM10、CO"),
              (std::vector<AqiInput>{CO_24h, PM10_24h}));
    // A pollutant's name is the report's value of it: O3 in 2026's daily report is 8-hour.
    EXPECT_EQ(ParseAqiPrimary(E2026, AqiReport::Daily, "O3"), std::vector<AqiInput>{O3_8h});
    EXPECT_EQ(ParseAqiPrimary(E2026, AqiReport::Hourly, "臭氧"), std::vector<AqiInput>{O3_1h});
}

// The edition in force by the date: 2012 up to 2026-02-28, 2026 from 2026-03-01.
TEST(AqiEditionInForce, ByTheRowsDate) {
    const std::vector<std::pair<std::string, std::optional<AqiEdition>>> cases{
        {"2026-02-28", E2012},       {"2026-03-01", E2026},        {"2026-02-28 23:00:00", E2012},
        {"2026-03-01T00:00", E2026}, {" 2013-01-01 ", E2012},      {"2030-12-31", E2026},
        {"2024-02-29", E2012},       {"2026-02-29", std::nullopt}, {"2026-13-01", std::nullopt},
        {"2026-3-1", std::nullopt},  {"20260301", std::nullopt},   {"2026-03-01x", std::nullopt},
        {"", std::nullopt},          {"2026-04-31", std::nullopt},
    };
    for (const auto& [text, edition] : cases) {
        const auto date = ReadIsoDate(text);
        EXPECT_EQ(date.has_value(), edition.has_value()) << text;
        if (date && edition) {
            EXPECT_EQ(AqiEditionInForce(*date), *edition) << text;
        }
    }
    EXPECT_EQ(AqiEditionInForceFrom(E2026), (CivilDate{2026, 3, 1}));
    EXPECT_EQ(PreviousDay({2026, 3, 1}), (CivilDate{2026, 2, 28}));
    EXPECT_EQ(PreviousDay({2024, 3, 1}), (CivilDate{2024, 2, 29}));
    EXPECT_EQ(PreviousDay({2026, 1, 1}), (CivilDate{2025, 12, 31}));
    EXPECT_EQ(PreviousDay({2026, 5, 1}), (CivilDate{2026, 4, 30}));
    EXPECT_EQ(AqiEditionInForceFrom(E2012), std::nullopt);
}

// Each edition shows its own printed texts: 2012's level 4 writes "锻练", 2026's "锻炼".
TEST(AqiLevelTexts, AsEachEditionPrintsThem) {
    EXPECT_EQ(AqiLevelOf(E2012, 160).measures,
              "儿童、老年人及心脏病、呼吸系统疾病患者避免长时间、高强度的户外锻练，一般人群适量减少"
              "户外运动");
    EXPECT_EQ(
        AqiLevelOf(E2026, 160).measures,
        "青少年儿童、老年人及心血管系统疾病、呼吸系统疾病患者避免长时间、高强度的户外锻炼，一般"
        "人群适量减少户外运动");
    EXPECT_EQ(AqiLevelOf(E2026, 120).health, "敏感人群症状有轻度加剧，健康人群出现刺激症状");
    for (AqiEdition edition : AqiEditions) {
        const auto levels = AqiLevels(edition);
        ASSERT_EQ(levels.size(), 6u);
        EXPECT_EQ(levels[5].colour, (Rgb{126, 0, 35}));
    }
    const AqiTableTexts table = AqiTableTextsOf(E2026);
    EXPECT_EQ(table.title, "空气质量分指数及对应的污染物项目浓度限值（HJ 633-2026）");
    ASSERT_EQ(table.cells.size(), 11u);
    EXPECT_EQ(table.cells[5][0], "CO 24小时平均 (mg/m³)");
    EXPECT_EQ(table.cells[9][3], "120");
    EXPECT_EQ(table.cells[10][3], "60");
    EXPECT_EQ(table.notes.size(), 4u);
    EXPECT_EQ(table.notes[0], "(1) 二氧化硫1小时平均浓度值高于800 µg/m³的，IAQI按照200计");
}

} // namespace
} // namespace halvent
