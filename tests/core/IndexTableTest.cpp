#include "IndexTable.h"

#include "NumberText.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>

namespace halvent {
namespace {

struct ToIndexCase {
    Pollutant pollutant;
    double concentration;
    std::int32_t index;
};

TEST(ConcentrationToIndex, RoundsAnyThousandthUpAndEndsAtTheTable) {
    const ToIndexCase cases[] = {
        {Pollutant::SO2, 0.0, 0},      {Pollutant::SO2, -1.0, 0},
        {Pollutant::SO2, -0.0, 0},     {Pollutant::SO2, 0.001, 1},
        {Pollutant::SO2, 0.002, 2},    {Pollutant::SO2, 0.05, 50},
        {Pollutant::SO2, 0.051, 51},   {Pollutant::SO2, 0.15, 100},
        {Pollutant::SO2, 0.151, 101},  {Pollutant::SO2, 0.8, 200},
        {Pollutant::SO2, 1.6, 300},    {Pollutant::SO2, 2.1, 400},
        {Pollutant::SO2, 2.62, 500},   {Pollutant::SO2, 2.621, 999},
        {Pollutant::SO2, 5.0, 999},    {Pollutant::SO2, 0.0100005, 10},
        {Pollutant::NO2, 0.001, 1},    {Pollutant::NO2, 0.08, 50},
        {Pollutant::NO2, 0.081, 52},   {Pollutant::NO2, 0.12, 100},
        {Pollutant::NO2, 0.94, 500},   {Pollutant::NO2, 0.941, 999},
        {Pollutant::TSP, 0.001, 1},    {Pollutant::TSP, 0.002, 1},
        {Pollutant::TSP, 0.12, 50},    {Pollutant::TSP, 0.121, 51},
        {Pollutant::TSP, 0.3, 100},    {Pollutant::TSP, 1.0, 500},
        {Pollutant::TSP, 1.001, 999},  {Pollutant::PM10, 0.0, 0},
        {Pollutant::PM10, -0.5, 0},    {Pollutant::PM10, 0.001, 1},
        {Pollutant::PM10, 0.05, 50},   {Pollutant::PM10, 0.051, 51},
        {Pollutant::PM10, 0.15, 100},  {Pollutant::PM10, 0.151, 101},
        {Pollutant::PM10, 0.36, 215},  {Pollutant::PM10, 0.42, 300},
        {Pollutant::PM10, 0.5, 400},   {Pollutant::PM10, 0.6, 500},
        {Pollutant::PM10, 0.601, 999}, {Pollutant::PM10, 1e300, 999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConcentrationToIndex(c.pollutant, c.concentration), c.index)
            << "pollutant " << static_cast<int>(c.pollutant) << " at " << c.concentration;
    }
}

TEST(ConcentrationToIndex, NotANumberGivesZero) {
    EXPECT_EQ(SO2ToIndex(std::nan("")), 0);
    EXPECT_EQ(NO2ToIndex(std::numeric_limits<double>::infinity()), 999);
    EXPECT_EQ(TSPToIndex(-std::numeric_limits<double>::infinity()), 0);
}

// These texts land a hair above a whole point plus a thousandth; only extended intermediates
// and the extended 0.499 keep them from rounding one point too high.
TEST(ConcentrationToIndex, ExtendedPrecisionTraps) {
    EXPECT_EQ(SO2ToIndex(NarrowToDouble(StrToFloat("0.001001", "."))), 1);
    EXPECT_EQ(NO2ToIndex(NarrowToDouble(StrToFloat("0.0032016", "."))), 3);
    EXPECT_EQ(TSPToIndex(NarrowToDouble(StrToFloat("0.0024024", "."))), 1);
    // Read to extended first, then narrowed: a direct read to double would land one below.
    EXPECT_EQ(
        SO2ToIndex(NarrowToDouble(StrToFloat("0.004001000000000000649674758435025978542398", "."))),
        5);
    // PM10 texts on which double intermediates and a double 0.499 land one point off.
    const std::pair<const char*, std::int32_t> pm10[] = {
        {"0.001001", 1}, {"0.072002", 61}, {"0.116002", 83}, {"0.3612007", 217}, {"0.531001", 431},
    };
    for (const auto& [text, index] : pm10) {
        EXPECT_EQ(ConcentrationToIndex(Pollutant::PM10, NarrowToDouble(StrToFloat(text, "."))),
                  index)
            << text;
    }
}

TEST(ConcentrationToIndex, OneFunctionPerPollutantReadsItsOwnRow) {
    EXPECT_EQ(SO2ToIndex(0.15), 100);
    EXPECT_EQ(NO2ToIndex(0.15), 119);
    EXPECT_EQ(TSPToIndex(0.15), 59);
}

TEST(Breakpoints, EveryBreakpointMapsExactlyInBothDirections) {
    for (Pollutant p : EveryPollutant) {
        const auto& row = ConcentrationLimits[static_cast<std::size_t>(p)];
        for (std::size_t k = 0; k < 6; ++k) {
            const auto index = static_cast<std::int32_t>(IndexLimits[k]);
            EXPECT_EQ(ConcentrationToIndex(p, row[k]), index) << "row " << static_cast<int>(p);
            EXPECT_EQ(IndexToConcentration(p, index), row[k]) << "row " << static_cast<int>(p);
            EXPECT_EQ(FloatToStr(IndexToConcentration(p, index), "."), FloatToStr(row[k], "."));
        }
    }
    EXPECT_EQ(FloatToStr(IndexToNO2(300), "."), "0.565");
    EXPECT_EQ(FloatToStr(IndexToTSP(500), "."), "1");
    const char* pm10[] = {"0.05", "0.15", "0.35", "0.42", "0.5", "0.6"};
    for (std::size_t k = 0; k < 6; ++k) {
        const auto index = static_cast<std::int32_t>(IndexLimits[k]);
        EXPECT_EQ(FloatToStr(IndexToConcentration(Pollutant::PM10, index), "."), pm10[k]);
        EXPECT_EQ(ConcentrationToIndex(Pollutant::PM10, NarrowToDouble(StrToFloat(pm10[k], "."))),
                  index);
    }
}

TEST(IndexToConcentration, FormattedConcentrations) {
    struct Row {
        std::int32_t index;
        const char* so2;
        const char* no2;
        const char* tsp;
        const char* pm10;
    };
    const Row rows[] = {
        {-5, "0", "0", "0", "0"},
        {0, "0", "0", "0", "0"},
        {1, "0.001", "0.0016", "0.0024", "0.001"},
        {50, "0.05", "0.08", "0.12", "0.05"},
        {51, "0.052", "0.0808", "0.1236", "0.052"},
        {75, "0.1", "0.1", "0.21", "0.1"},
        {100, "0.15", "0.12", "0.3", "0.15"},
        {101, "0.1565", "0.1216", "0.302", "0.152"},
        {150, "0.475", "0.2", "0.4", "0.25"},
        {301, "1.605", "0.56685", "0.6275", "0.4208"},
        {499, "2.6148", "0.9381", "0.99875", "0.599"},
        {500, "2.62", "0.94", "1", "0.6"},
        {501, "999", "999", "999", "999"},
        {INT32_MAX, "999", "999", "999", "999"},
        {INT32_MIN, "0", "0", "0", "0"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FloatToStr(IndexToSO2(r.index), "."), r.so2) << "index " << r.index;
        EXPECT_EQ(FloatToStr(IndexToNO2(r.index), "."), r.no2) << "index " << r.index;
        EXPECT_EQ(FloatToStr(IndexToTSP(r.index), "."), r.tsp) << "index " << r.index;
        EXPECT_EQ(FloatToStr(IndexToConcentration(Pollutant::PM10, r.index), "."), r.pm10)
            << "index " << r.index;
    }
}

// Every value a scroll bar can write converts, and sub-indices never fall as the
// concentration grows.
TEST(Sweep, EveryScrollBarValueConvertsMonotonically) {
    for (Pollutant p : EveryPollutant) {
        const auto& row = ConcentrationLimits[static_cast<std::size_t>(p)];
        const auto top = static_cast<std::int32_t>(row[5] * 1000 + 0.5);
        std::int32_t previous = 0;
        for (std::int32_t position = 1; position <= top; ++position) {
            const std::string text = FloatToStr(static_cast<long double>(position) / 1000, ".");
            const std::int32_t index =
                ConcentrationToIndex(p, NarrowToDouble(StrToFloat(text, ".")));
            ASSERT_GE(index, previous) << text;
            ASSERT_GE(index, 1) << text;
            ASSERT_LE(index, 500) << text;
            previous = index;
        }
        EXPECT_EQ(previous, 500);

        double previousConcentration = 0;
        for (std::int32_t index = 1; index <= 500; ++index) {
            const double c = IndexToConcentration(p, index);
            ASSERT_GT(c, previousConcentration) << "index " << index;
            // Going back lands on the same index: the round trip is exact at whole points.
            ASSERT_EQ(ConcentrationToIndex(p, c), index) << "index " << index;
            previousConcentration = c;
        }
    }
}

TEST(PollutantNames, EnglishAndChineseNamesFindTheirPollutant) {
    struct Case {
        Pollutant pollutant;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {Pollutant::SO2, "SO2", "二氧化硫"},
        {Pollutant::NO2, "NO2", "二氧化氮"},
        {Pollutant::TSP, "TSP", "总悬浮颗粒物"},
        {Pollutant::PM10, "PM10", "可吸入颗粒物"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PollutantName(c.pollutant), c.english);
        EXPECT_EQ(PollutantChineseName(c.pollutant), c.chinese);
        EXPECT_EQ(FindPollutant(c.english), c.pollutant);
        EXPECT_EQ(FindPollutant(c.chinese), c.pollutant);
    }
    EXPECT_EQ(FindPollutant("so2"), Pollutant::SO2);
    EXPECT_EQ(FindPollutant(" \tPm10 "), Pollutant::PM10);
    EXPECT_EQ(FindPollutant(" 总悬浮颗粒物\t"), Pollutant::TSP);
    for (const char* other :
         {"", " ", "SO", "SO2 NO2", "PM2.5", "S O2", "ＳＯ２", "二氧化硫 x", "so2\n"}) {
        EXPECT_EQ(FindPollutant(other), std::nullopt) << other;
    }
}

TEST(Particulate, ChoosesTheThirdReportedPollutant) {
    EXPECT_EQ(ParticulatePollutant(Particulate::TSP), Pollutant::TSP);
    EXPECT_EQ(ParticulatePollutant(Particulate::PM10), Pollutant::PM10);
    EXPECT_EQ(ReportedPollutants(Particulate::TSP), WindowPollutants);
    const std::array<Pollutant, 3> pm10{Pollutant::SO2, Pollutant::NO2, Pollutant::PM10};
    EXPECT_EQ(ReportedPollutants(Particulate::PM10), pm10);
}

} // namespace
} // namespace halvent
