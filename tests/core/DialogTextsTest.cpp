#include "DialogTexts.h"

#include "Assessment.h"
#include "NumberText.h"
#include "WindowTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace halvent {
namespace {

constexpr Rgb Blue{0, 0, 255};
constexpr Rgb DarkGreen{0, 64, 0};
constexpr Rgb LightYellow{255, 255, 128};
constexpr Rgb Orange{255, 128, 0};
constexpr Rgb Rose{255, 0, 128};

IndexReport Assess(const char* so2, const char* no2, const char* tsp) {
    IndexReport report;
    AssessIndex(so2, no2, tsp, ".", report);
    return report;
}

struct AssessCase {
    const char* name;
    const char *so2, *no2, *tsp;
    const char *s, *n, *t;
    const char* index;
    const char* primary;
    const char* grade;
    Rgb colour;
};

TEST(AssessIndex, OverallIndexPrimaryPollutantAndBand) {
    const AssessCase cases[] = {
        {"all lowest, three-way tie", "0.001", "0.001", "0.001", "1", "1", "1", "空气污染指数为1",
         "", "空气质量为优", Blue},
        {"tie of NO2 and TSP", "0.12", "0.12", "0.3", "85", "100", "100", "空气污染指数为100",
         "首要污染物为NO2、TSP", "空气质量为良", DarkGreen},
        {"50 names nobody", "0.05", "0.001", "0.001", "50", "1", "1", "空气污染指数为50", "",
         "空气质量为优", Blue},
        {"51 names SO2", "0.051", "0.001", "0.001", "51", "1", "1", "空气污染指数为51",
         "首要污染物为SO2", "空气质量为良", DarkGreen},
        {"TSP over the table", "0.001", "0.001", "1.5", "1", "1", "999", "空气污染指数为999",
         "首要污染物为TSP", "空气质量为重污染", Rose},
        {"SO2 and NO2 over the table", "3", "1", "0.001", "999", "999", "1", "空气污染指数为999",
         "首要污染物为SO2、NO2", "空气质量为重污染", Rose},
        {"SO2 and TSP tie", "0.15", "0.001", "0.3", "100", "1", "100", "空气污染指数为100",
         "首要污染物为SO2、TSP", "空气质量为良", DarkGreen},
        {"three-way tie above 50", "0.15", "0.12", "0.3", "100", "100", "100", "空气污染指数为100",
         "首要污染物为SO2、NO2、TSP", "空气质量为良", DarkGreen},
        {"NO2 alone", "0.001", "0.12", "0.001", "1", "100", "1", "空气污染指数为100",
         "首要污染物为NO2", "空气质量为良", DarkGreen},
        {"exactly 150", "0.475", "0.001", "0.001", "150", "1", "1", "空气污染指数为150",
         "首要污染物为SO2", "空气质量为轻微污染", LightYellow},
        {"151", "0.4815", "0.001", "0.001", "151", "1", "1", "空气污染指数为151", "首要污染物为SO2",
         "空气质量为轻度污染", LightYellow},
        {"300", "1.6", "0.001", "0.001", "300", "1", "1", "空气污染指数为300", "首要污染物为SO2",
         "空气质量为中度污染", Orange},
        {"301", "1.605", "0.001", "0.001", "301", "1", "1", "空气污染指数为301", "首要污染物为SO2",
         "空气质量为重污染", Rose},
        {"zero and negative", "-1", "0", "0.001", "0", "0", "1", "空气污染指数为1", "",
         "空气质量为优", Blue},
        {"blanks kept as typed", " 0.5 ", "0.001", "0.001", "154", "1", "1", "空气污染指数为154",
         "首要污染物为SO2", "空气质量为轻度污染", LightYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IndexReport r = Assess(c.so2, c.no2, c.tsp);
        EXPECT_EQ(r.Label6, c.so2);
        EXPECT_EQ(r.Label7, c.no2);
        EXPECT_EQ(r.Label8, c.tsp);
        EXPECT_EQ(r.Label9, c.s);
        EXPECT_EQ(r.Label10, c.n);
        EXPECT_EQ(r.Label11, c.t);
        EXPECT_EQ(r.Label12, c.index);
        EXPECT_EQ(r.Label13, c.grade);
        EXPECT_EQ(r.Label14, c.primary);
        EXPECT_EQ(r.Label15, c.colour);
    }
}

TEST(AssessIndex, HealthAndMeasuresFollowFiveBands) {
    struct Case {
        const char* so2;
        const char* health;
        const char* measures;
    };
    const Case cases[] = {
        {"0.001", "可正常活动", "可正常活动"},
        {"0.1", "可正常活动", "可正常活动"},
        {"0.475", "易感人群症状有轻度加剧，健康人群出现刺激症状",
         "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动"},
        {"0.8", "易感人群症状有轻度加剧，健康人群出现刺激症状",
         "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动"},
        {"1.6", "心脏病和肺病患者症状显著加导剧，运动耐受力降低，健康人群中普遍出现症状",
         "老年人和心脏病、肺病患者应停留室内，并减少体力活动"},
        {"5", "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
         "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
    };
    for (const auto& c : cases) {
        const IndexReport r = Assess(c.so2, "0.001", "0.001");
        EXPECT_EQ(r.Label16, c.health) << c.so2;
        EXPECT_EQ(r.Label17, c.measures) << c.so2;
    }
}

TEST(AssessIndex, ARefillRewritesEveryBandField) {
    IndexReport report;
    AssessIndex("0.051", "0.001", "0.001", ".", report);
    ASSERT_EQ(report.Label14, "首要污染物为SO2");
    AssessIndex("0.03", "0.001", "0.001", ".", report);
    EXPECT_EQ(report.Label12, "空气污染指数为30");
    EXPECT_EQ(report.Label14, "");
    EXPECT_EQ(report.Label13, "空气质量为优");
    EXPECT_EQ(report.Label15, Blue);
}

IndexReport Previous() {
    IndexReport r;
    r.Label6 = r.Label7 = r.Label8 = r.Label9 = r.Label10 = r.Label11 = "old";
    r.Label12 = r.Label13 = r.Label14 = r.Label16 = r.Label17 = "old";
    r.Label15 = Orange;
    return r;
}

// Three texts, the error they must end in, and the three result fields it must leave.
struct FailureCase {
    const char *so2, *no2, *tsp;
    const char* message;
    const char *result1, *result2, *result3;
};

// Runs a request that must fail on `report` and checks the fields both dialogs share: the
// inputs written as typed, the results before the failure new, the rest untouched.
template <class Report, class Request>
Report ExpectFailure(const FailureCase& c, Report report, Request request) {
    try {
        request(c.so2, c.no2, c.tsp, ".", report);
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(report.Label6, c.so2);
    EXPECT_EQ(report.Label7, c.no2);
    EXPECT_EQ(report.Label8, c.tsp);
    EXPECT_EQ(report.Label9, c.result1);
    EXPECT_EQ(report.Label10, c.result2);
    EXPECT_EQ(report.Label11, c.result3);
    return report;
}

TEST(AssessIndex, AFailureKeepsWhatWasWrittenAndNothingElse) {
    const FailureCase cases[] = {
        {"x", "0.001", "0.001", "'x' is not a valid floating point value", "old", "old", "old"},
        {"0.001", "abc", "0.001", "'abc' is not a valid floating point value", "1", "old", "old"},
        {"0.001", "0.001", "1e400", "Floating point overflow", "1", "1", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const IndexReport r = ExpectFailure(c, Previous(), AssessIndex);
        EXPECT_EQ(r.Label12, "old");
        EXPECT_EQ(r.Label14, "old");
        EXPECT_EQ(r.Label15, Orange);
        EXPECT_EQ(r.Label17, "old");
    }
}

TEST(AssessIndex, UsesTheCallersSeparator) {
    IndexReport r;
    AssessIndex("0,051", "0,001", "0,001", ",", r);
    EXPECT_EQ(r.Label9, "51");
    EXPECT_THROW(AssessIndex("0.051", "0,001", "0,001", ",", r), ConvertError);
}

TEST(RequestConcentrations, FillsInOrderAndStopsAtABadText) {
    ConcentrationReport r;
    RequestConcentrations("$64", "100", " 100", ".", r);
    EXPECT_EQ(r.Label6, "$64");
    EXPECT_EQ(r.Label8, " 100");
    EXPECT_EQ(r.Label9, "0.15");
    EXPECT_EQ(r.Label10, "0.12");
    EXPECT_EQ(r.Label11, "0.3");

    RequestConcentrations("1", "301", "499", ",", r);
    EXPECT_EQ(r.Label9, "0,001");
    EXPECT_EQ(r.Label10, "0,56685");
    EXPECT_EQ(r.Label11, "0,99875");

    const FailureCase cases[] = {
        {"1.5", "1", "1", "'1.5' is not a valid integer value", "old", "old", "old"},
        {"1", "", "1", "'' is not a valid integer value", "0.001", "old", "old"},
        {"1", "1", "1 ", "'1 ' is not a valid integer value", "0.001", "0.0016", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ConcentrationReport old;
        old.Label6 = old.Label7 = old.Label8 = old.Label9 = old.Label10 = old.Label11 = "old";
        ExpectFailure(c, old, RequestConcentrations);
    }
}

TEST(ScrollPositionText, PositionOverDivisorInExtended) {
    EXPECT_EQ(ScrollPositionText(1, 1000, "."), "0.001");
    EXPECT_EQ(ScrollPositionText(10, 1000, "."), "0.01");
    EXPECT_EQ(ScrollPositionText(150, 1000, "."), "0.15");
    EXPECT_EQ(ScrollPositionText(1000, 1000, "."), "1");
    EXPECT_EQ(ScrollPositionText(2620, 1000, "."), "2.62");
    EXPECT_EQ(ScrollPositionText(2620, 1000, ","), "2,62");
    EXPECT_EQ(ScrollPositionText(500, 1, "."), "500");
}

TEST(ErrorBoxText, FullStopWhenTheLastCharacterSortsAfterIt) {
    EXPECT_EQ(ErrorBoxText("Floating point overflow"), "Floating point overflow.");
    EXPECT_EQ(ErrorBoxText("'abc' is not a valid floating point value"),
              "'abc' is not a valid floating point value.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Trailing blank "), "Trailing blank ");
    EXPECT_EQ(ErrorBoxText("ends with -"), "ends with -");
    EXPECT_EQ(ErrorBoxText("ends with /"), "ends with /.");
    EXPECT_EQ(ErrorBoxText("错误"), "错误.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(ApplicationTitle, FileNameWithoutFolderOrExtensionInTitleCase) {
    EXPECT_EQ(ApplicationTitle("/opt/x/HALVENT.EXE"), "Halvent");
    EXPECT_EQ(ApplicationTitle("/usr/bin/halvent"), "Halvent");
    EXPECT_EQ(ApplicationTitle("halvent"), "Halvent");
    EXPECT_EQ(ApplicationTitle("/a.b/Project1.tar.gz"), "Project1");
    EXPECT_EQ(ApplicationTitle("/tmp/2GO"), "2go");
    EXPECT_EQ(ApplicationTitle("/tmp/.hidden"), "");
}

} // namespace
} // namespace halvent
