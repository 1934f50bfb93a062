#include "HelpTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace halvent {
namespace {

// The table as the windows have always shown it, byte for byte, though its figures come from
// the index table and most of its words from the assessment's bands.
TEST(IndexTableCells, TheWindowsTable) {
    // The two top ranges share the heavy pollution's words.
    const std::string heavy = "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病";
    const std::string heavyMeasures =
        "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动";
    const IndexTableTexts expected{{
        {"污染指数", "SO2", "NO2", "TSP", "空气质量状况", "对健康的影响", "建议采取的措施"},
        {"0-50", "0.05", "0.08", "0.12", "优", "可正常活动", "可正常活动"},
        {"51-100", "0.15", "0.12", "0.3", "良", "可正常活动", "可正常活动"},
        {"101-200", "0.8", "0.28", "0.5", "<150轻微污染； >151轻度污染",
         "易感人群症状有轻度加剧，健康人群出现刺激症状",
         "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动"},
        {"201-300", "1.6", "0.565", "0.625", "中度污染",
         "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群中普遍出现症状",
         "老年人和心脏病、肺病患者应停留室内，并减少体力活动"},
        {"301-400", "2.1", "0.75", "0.875", "重污染", heavy, heavyMeasures},
        {"401-500", "2.62", "0.94", "1.0", "重污染", heavy, heavyMeasures},
    }};
    const IndexTableTexts cells = IndexTableCells();
    for (std::size_t row = 0; row < expected.size(); ++row) {
        for (std::size_t column = 0; column < expected[row].size(); ++column) {
            EXPECT_EQ(cells[row][column], expected[row][column]) << row << ", " << column;
        }
    }
}

TEST(AboutMailLink, AddressAndSubject) {
    EXPECT_EQ(AboutMailLink(), "mailto:halvent@example.com?subject=软件使用信息反馈");
}

} // namespace
} // namespace halvent
