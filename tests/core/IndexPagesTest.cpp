#include "IndexPages.h"

#include "IndexScale.h"
#include "NumberText.h"
#include "ResultCopyTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace halvent {
namespace {

// A bar at its top reaches the table's top row: the index 500 and no further.
TEST(ConcentrationInputPage, BarsEndAtTheTablesTop) {
    const IndexInputPage page = ConcentrationInputPage();
    EXPECT_EQ(page.minimumLabel, "0.001");
    for (const IndexInputBox& box : page.boxes) {
        SCOPED_TRACE(std::string(PollutantName(box.pollutant)));
        const double top = static_cast<double>(box.maximum) / page.divisor;
        EXPECT_EQ(ConcentrationToIndex(box.pollutant, top), IndexScaleTop);
        EXPECT_GT(ConcentrationToIndex(box.pollutant, (box.maximum + 1.0) / page.divisor),
                  IndexScaleTop);
        EXPECT_EQ(NarrowToDouble(StrToFloat(box.maximumLabel, ".")), top);
    }
}

// The labels and ranges as the windows have always shown them.
TEST(IndexInputPages, TheWindowsLabelsAndRanges) {
    const IndexInputPage c = ConcentrationInputPage();
    const IndexInputPage i = IndexInputPageOfIndices();
    struct Case {
        const IndexInputBox& box;
        Pollutant pollutant;
        const char* label;
        std::int32_t maximum;
        const char* maximumLabel;
    };
    const Case cases[] = {
        {c.boxes[0], Pollutant::SO2, "浓度： ", 2620, "2.62"},
        {c.boxes[1], Pollutant::NO2, "浓度： ", 940, "0.94"},
        {c.boxes[2], Pollutant::TSP, "浓度： ", 1000, "1.0"},
        {i.boxes[0], Pollutant::SO2, "污染指数：   ", 500, "500"},
        {i.boxes[1], Pollutant::NO2, "污染指数：    ", 500, "500"},
        {i.boxes[2], Pollutant::TSP, "污染指数：    ", 500, "500"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.maximumLabel);
        EXPECT_EQ(k.box.pollutant, k.pollutant);
        EXPECT_EQ(k.box.label, k.label);
        EXPECT_EQ(k.box.maximum, k.maximum);
        EXPECT_EQ(k.box.maximumLabel, k.maximumLabel);
    }
    EXPECT_EQ(c.caption, "浓度->污染指数");
    EXPECT_EQ(c.unit.base + c.unit.power, "mg/m3");
    EXPECT_EQ(i.caption, "污染指数->浓度");
    EXPECT_TRUE(i.unit.base.empty());
    EXPECT_EQ(i.minimumLabel, "1");
    EXPECT_EQ(i.divisor, 1);
}

TEST(TableConcentrationText, AtLeastOneDecimal) {
    EXPECT_EQ(TableConcentrationText(1.0), "1.0");
    EXPECT_EQ(TableConcentrationText(0.565), "0.565");
    EXPECT_EQ(TableConcentrationText(2.0), "2.0");
}

TEST(ResultCopyText, AssessmentLinesSkipAnEmptyPrimaryLine) {
    IndexReport report;
    AssessIndex("0.12", "0.12", "0.3", ".", report);
    EXPECT_EQ(ResultCopyText(report), "\t浓度(mg/m3)\t污染指数\n"
                                      "SO2\t0.12\t" +
                                          report.Label9 +
                                          "\n"
                                          "NO2\t0.12\t" +
                                          report.Label10 +
                                          "\n"
                                          "TSP\t0.3\t" +
                                          report.Label11 + "\n" + report.Label12 + "\n" +
                                          report.Label13 + "\n" + report.Label14 +
                                          "\n对健康的影响：" + report.Label16 +
                                          "\n建议采取的措施：" + report.Label17);
    IndexReport clean;
    AssessIndex("0.01", "0.01", "0.01", ".", clean);
    ASSERT_TRUE(clean.Label14.empty());
    EXPECT_EQ(ResultCopyText(clean).find("\n\n"), std::string::npos);
    EXPECT_NE(ResultCopyText(clean).find(clean.Label13 + "\n对健康的影响："), std::string::npos);
}

TEST(ResultCopyText, ConcentrationsUnderTheHeadersWithoutTheirBlanks) {
    ConcentrationReport report;
    RequestConcentrations("50", "100", "500", ".", report);
    EXPECT_EQ(ResultCopyText(report), "\t污染指数\t浓度( mg/m3)\n"
                                      "SO2\t50\t" +
                                          report.Label9 +
                                          "\n"
                                          "NO2\t100\t" +
                                          report.Label10 +
                                          "\n"
                                          "TSP\t500\t" +
                                          report.Label11);
}

} // namespace
} // namespace halvent
