// The structured assessment on sub-indices and the texts of the reports' primary pollutant column.
#include "Assessment.h"

#include "DialogTexts.h"
#include "NumberText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace halvent {
namespace {

// The windows' rule as it was first written: compare SO2 with NO2, then the winner with TSP,
// coding ties as 12, 13, 23 and 123.
std::pair<std::int32_t, std::string> WindowsRule(std::int32_t s, std::int32_t n, std::int32_t t) {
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
    std::string name;
    switch (p) {
    case 1:
        name = "SO2";
        break;
    case 2:
        name = "NO2";
        break;
    case 3:
        name = "TSP";
        break;
    case 12:
        name = "SO2、NO2";
        break;
    case 13:
        name = "SO2、TSP";
        break;
    case 23:
        name = "NO2、TSP";
        break;
    default:
        name = "SO2、NO2、TSP";
    }
    return {b, b > 50 ? name : ""};
}

TEST(Assess, TieRuleMatchesTheWindowsOverASweep) {
    std::vector<std::int32_t> values;
    for (std::int32_t v = 0; v <= 60; ++v) {
        values.push_back(v);
    }
    for (std::int32_t v : {99, 100, 101, 150, 151, 200, 201, 300, 301, 499, 500, 999}) {
        values.push_back(v);
    }
    for (std::int32_t s : values) {
        for (std::int32_t n : values) {
            for (std::int32_t t : values) {
                const auto [overall, primary] = WindowsRule(s, n, t);
                const Assessment a = Assess({s, n, t}, Particulate::TSP);
                ASSERT_EQ(a.overall, overall) << s << " " << n << " " << t;
                ASSERT_EQ(a.primaryText, primary) << s << " " << n << " " << t;
                ASSERT_EQ(a.band, &BandOf(overall));
            }
        }
    }
}

TEST(Assess, MissingSubIndicesAreLeftOut) {
    struct Case {
        const char* name;
        SubIndices sub;
        Particulate particulate;
        std::int32_t overall;
        std::vector<Pollutant> primary;
        const char* primaryText;
    };
    const Case cases[] = {
        {"SO2 missing", {std::nullopt, 80, 60}, Particulate::TSP, 80, {Pollutant::NO2}, "NO2"},
        {"only PM10",
         {std::nullopt, std::nullopt, 120},
         Particulate::PM10,
         120,
         {Pollutant::PM10},
         "PM10"},
        {"tie around a gap",
         {70, std::nullopt, 70},
         Particulate::PM10,
         70,
         {Pollutant::SO2, Pollutant::PM10},
         "SO2、PM10"},
        {"only SO2, low", {30, std::nullopt, std::nullopt}, Particulate::TSP, 30, {}, ""},
        {"all present, PM10 tie",
         {51, 51, 51},
         Particulate::PM10,
         51,
         {Pollutant::SO2, Pollutant::NO2, Pollutant::PM10},
         "SO2、NO2、PM10"},
        {"over the table", {999, 3, std::nullopt}, Particulate::TSP, 999, {Pollutant::SO2}, "SO2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Assessment a = Assess(c.sub, c.particulate);
        EXPECT_EQ(a.subIndices, c.sub);
        EXPECT_EQ(a.overall, c.overall);
        EXPECT_EQ(a.primary, c.primary);
        EXPECT_EQ(a.primaryText, c.primaryText);
        EXPECT_EQ(a.band, &BandOf(c.overall));
    }
    try {
        Assess({std::nullopt, std::nullopt, std::nullopt}, Particulate::TSP);
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "No sub-index to assess");
    }
}

// The dialog's two lines come from the assessment itself, with or without every sub-index.
TEST(DialogLines, OverallIndexAndPrimaryPollutantFromAnAssessment) {
    struct Case {
        SubIndices sub;
        Particulate particulate;
        const char* overall;
        const char* primary;
    };
    const Case cases[] = {
        {{40, 20, 10}, Particulate::TSP, "空气污染指数为40", ""},
        {{50, 50, 50}, Particulate::TSP, "空气污染指数为50", ""},
        {{51, 20, 10}, Particulate::TSP, "空气污染指数为51", "首要污染物为SO2"},
        {{std::nullopt, 120, std::nullopt},
         Particulate::PM10,
         "空气污染指数为120",
         "首要污染物为NO2"},
        {{std::nullopt, 999, 999}, Particulate::PM10, "空气污染指数为999", "首要污染物为NO2、PM10"},
        {{0, 0, 0}, Particulate::TSP, "空气污染指数为0", ""},
    };
    for (const Case& c : cases) {
        const Assessment a = Assess(c.sub, c.particulate);
        EXPECT_EQ(OverallIndexLine(a), c.overall);
        EXPECT_EQ(PrimaryPollutantLine(a), c.primary) << c.overall;
    }
}

TEST(BandOf, EachGradeFromJustAboveItsLowerBound) {
    struct Case {
        std::int32_t overall;
        const char* grade;
        Rgb colour;
    };
    const Case cases[] = {
        {-5, "空气质量为优", {0, 0, 255}},
        {0, "空气质量为优", {0, 0, 255}},
        {50, "空气质量为优", {0, 0, 255}},
        {51, "空气质量为良", {0, 64, 0}},
        {100, "空气质量为良", {0, 64, 0}},
        {101, "空气质量为轻微污染", {255, 255, 128}},
        {150, "空气质量为轻微污染", {255, 255, 128}},
        {151, "空气质量为轻度污染", {255, 255, 128}},
        {200, "空气质量为轻度污染", {255, 255, 128}},
        {201, "空气质量为中度污染", {255, 128, 0}},
        {300, "空气质量为中度污染", {255, 128, 0}},
        {301, "空气质量为重污染", {255, 0, 128}},
        {999, "空气质量为重污染", {255, 0, 128}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BandOf(c.overall).grade, c.grade) << c.overall;
        EXPECT_EQ(BandOf(c.overall).colour, c.colour) << c.overall;
    }
}

TEST(SubIndexOfText, ReadsWithTheCallersSeparatorAndTheWindowsMessages) {
    EXPECT_EQ(SubIndexOfText(Pollutant::TSP, "0.12", "."), 50);
    EXPECT_EQ(SubIndexOfText(Pollutant::TSP, " 0,121", ","), 51);
    EXPECT_EQ(SubIndexOfText(Pollutant::PM10, "0.15", "."), 100);
    EXPECT_EQ(SubIndexOfText(Pollutant::PM10, "0.6001", "."), 999);
    const std::pair<const char*, const char*> failures[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"0.12", "'0.12' is not a valid floating point value"}, // with "," below
        {"1e400", "Floating point overflow"},
    };
    for (const auto& [text, message] : failures) {
        try {
            SubIndexOfText(Pollutant::SO2, text, ",");
            ADD_FAILURE() << text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST(ParsePrimaryPollutants, ReadsTheReportsColumn) {
    struct Case {
        const char* text;
        Particulate particulate;
        std::vector<Pollutant> pollutants;
    };
    const Case cases[] = {
        {"", Particulate::TSP, {}},
        {"  ", Particulate::TSP, {}},
        {"—", Particulate::PM10, {}},
        {" - ", Particulate::PM10, {}},
        {"无", Particulate::TSP, {}},
        {"SO2", Particulate::TSP, {Pollutant::SO2}},
        {"so2、no2", Particulate::TSP, {Pollutant::SO2, Pollutant::NO2}},
        {"NO2、SO2", Particulate::TSP, {Pollutant::SO2, Pollutant::NO2}},
        {"二氧化硫，可吸入颗粒物", Particulate::PM10, {Pollutant::SO2, Pollutant::PM10}},
        {"PM10 , SO2", Particulate::PM10, {Pollutant::SO2, Pollutant::PM10}},
        {"SO2/NO2/TSP", Particulate::TSP, {Pollutant::SO2, Pollutant::NO2, Pollutant::TSP}},
        {" 总悬浮颗粒物 ", Particulate::TSP, {Pollutant::TSP}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePrimaryPollutants(c.text, c.particulate), c.pollutants) << c.text;
    }
}

TEST(ParsePrimaryPollutants, RejectsWithTheTextAndTheReason) {
    struct Case {
        const char* text;
        Particulate particulate;
        const char* reason;
    };
    const Case cases[] = {
        {"SO2、CO", Particulate::TSP, "'CO' is not a pollutant"},
        {"SO2 NO2", Particulate::TSP, "'SO2 NO2' is not a pollutant"},
        {"SO2、", Particulate::TSP, "'' is not a pollutant"},
        {"、", Particulate::TSP, "'' is not a pollutant"},
        {"——", Particulate::TSP, "'——' is not a pollutant"},
        {"PM10", Particulate::TSP, "PM10 is not in the TSP table"},
        {"TSP、SO2", Particulate::PM10, "TSP is not in the PM10 table"},
        {"SO2、二氧化硫", Particulate::TSP, "SO2 is named twice"},
    };
    for (const auto& c : cases) {
        try {
            ParsePrimaryPollutants(c.text, c.particulate);
            ADD_FAILURE() << c.text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), std::string("'") + c.text +
                                       "' is not a valid primary pollutant list: " + c.reason);
        }
    }
}

TEST(ParsePrimaryPollutants, ReadsBackEveryListTheProgramWrites) {
    for (Particulate particulate : {Particulate::TSP, Particulate::PM10}) {
        const auto reported = ReportedPollutants(particulate);
        for (unsigned mask = 1; mask < 8; ++mask) {
            std::vector<Pollutant> list;
            for (std::size_t k = 0; k < 3; ++k) {
                if (mask & (1u << k)) {
                    list.push_back(reported[k]);
                }
            }
            EXPECT_EQ(ParsePrimaryPollutants(PrimaryPollutantText(list), particulate), list);
        }
    }
}

TEST(AssessIndexFor, ThePM10TableNamesPM10) {
    IndexReport r;
    AssessIndexFor(Particulate::PM10, "0.001", "0.12", "0.15", ".", r);
    EXPECT_EQ(r.Label8, "0.15");
    EXPECT_EQ(r.Label11, "100");
    EXPECT_EQ(r.Label12, "空气污染指数为100");
    EXPECT_EQ(r.Label14, "首要污染物为NO2、PM10");
    EXPECT_EQ(r.Label13, "空气质量为良");

    ConcentrationReport c;
    RequestConcentrationsFor(Particulate::PM10, "1", "100", "301", ",", c);
    EXPECT_EQ(c.Label9, "0,001");
    EXPECT_EQ(c.Label10, "0,12");
    EXPECT_EQ(c.Label11, "0,4208");
}

} // namespace
} // namespace halvent
