#include "AqiTexts.h"

#include <gtest/gtest.h>

namespace halvent {
namespace {

using enum AqiInput;

AqiTexts Texts(std::initializer_list<std::pair<AqiInput, const char*>> given) {
    AqiTexts texts;
    for (const auto& [input, text] : given) {
        texts[static_cast<std::size_t>(input)] = text;
    }
    return texts;
}

TEST(AqiResultTexts, DailyReport) {
    const AqiResult result = AssessAqi(AqiEdition::HJ633_2012, AqiReport::Daily,
                                       Texts({{PM10_24h, "250"},
                                              {CO_24h, "0.5"},
                                              {O3_8h, "900"},
                                              {O3_1h, "1300"},
                                              {PM25_24h, "135.3"}}),
                                       ".");
    const AqiResultTexts texts = AqiResultTextsOf(result);
    ASSERT_EQ(texts.rows.size(), 5u);
    EXPECT_EQ(texts.rows[0].name, "PM10 24小时平均");
    EXPECT_EQ(texts.rows[0].concentration, "250 µg/m³");
    EXPECT_EQ(texts.rows[0].iaqi, "150");
    EXPECT_EQ(texts.rows[1].concentration, "0.5 mg/m³");
    EXPECT_EQ(texts.rows[1].iaqi, "13");
    EXPECT_EQ(texts.rows[2].name, "O3 日最大1小时平均");
    EXPECT_EQ(texts.rows[2].iaqi, "500（超出分指数范围）");
    EXPECT_EQ(texts.rows[3].name, "O3 日最大8小时滑动平均");
    EXPECT_EQ(texts.rows[3].iaqi, "—（按1小时平均浓度计算）");
    EXPECT_EQ(texts.rows[4].iaqi, "179");
    EXPECT_EQ(texts.aqi, "空气质量指数为500");
    EXPECT_EQ(texts.level, "空气质量指数级别为六级");
    EXPECT_EQ(texts.category, "空气质量指数类别为严重污染");
    EXPECT_EQ(texts.primary, "首要污染物为O3");
    EXPECT_EQ(texts.exceeding, "超标污染物为PM10、O3、PM2.5");
    EXPECT_EQ(texts.edition, "HJ 633-2012 日报");
    EXPECT_EQ(texts.colour, (Rgb{126, 0, 35}));
    EXPECT_EQ(texts.measures,
              "儿童、老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动");
}

TEST(AqiResultTexts, HourlyReportAndNoPrimary) {
    const AqiResult result =
        AssessAqi(AqiEdition::HJ633_2012, AqiReport::Hourly,
                  Texts({{SO2_1h, "801"}, {SO2_24h, "20"}, {PM25_24h, "10"}}), ".");
    const AqiResultTexts texts = AqiResultTextsOf(result);
    ASSERT_EQ(texts.rows.size(), 3u);
    EXPECT_EQ(texts.rows[0].name, "SO2 1小时平均");
    EXPECT_EQ(texts.rows[0].iaqi, "—（按24小时平均浓度计算）");
    EXPECT_EQ(texts.rows[1].name, "SO2 24小时平均");
    EXPECT_EQ(texts.rows[1].iaqi, "20");
    EXPECT_EQ(texts.rows[2].name, "PM2.5 24小时滑动平均");
    EXPECT_EQ(texts.aqi, "空气质量指数为20");
    EXPECT_EQ(texts.category, "空气质量指数类别为优");
    EXPECT_EQ(texts.primary, "");
    EXPECT_EQ(texts.exceeding, "");
    EXPECT_EQ(texts.edition, "HJ 633-2012 实时报");
}

TEST(AqiAboveTopNote, OnlyTheTwoRules) {
    for (AqiInput input : AqiInputs) {
        EXPECT_EQ(AqiAboveTopNote(AqiEdition::HJ633_2012, input).empty(),
                  input != SO2_1h && input != O3_8h)
            << AqiInputName(input);
    }
}

// The help menu's table: a full row per value, the two short rows marked with their notes.
TEST(AqiTableTexts, RowsBreakpointsAndNotes) {
    const AqiTableTexts table = AqiTableTextsOf(AqiEdition::HJ633_2012);
    EXPECT_EQ(table.title, "空气质量分指数及对应的污染物项目浓度限值（HJ 633-2012）");
    ASSERT_EQ(table.cells.size(), AqiTableInputs(AqiEdition::HJ633_2012).size() + 1);
    EXPECT_EQ(table.cells[0], (std::vector<std::string>{"项目/分指数", "0", "50", "100", "150",
                                                        "200", "300", "400", "500"}));
    const auto row = [&](AqiInput input) {
        return table.cells[1 + static_cast<std::size_t>(input)];
    };
    EXPECT_EQ(row(SO2_24h), (std::vector<std::string>{"SO2 24小时平均 (µg/m³)", "0", "50", "150",
                                                      "475", "800", "1600", "2100", "2620"}));
    EXPECT_EQ(row(SO2_1h), (std::vector<std::string>{"SO2 1小时平均 (µg/m³)", "0", "150", "500",
                                                     "650", "800", "(1)", "", ""}));
    EXPECT_EQ(row(O3_8h), (std::vector<std::string>{"O3 8小时滑动平均 (µg/m³)", "0", "100", "160",
                                                    "215", "265", "800", "(2)", ""}));
    EXPECT_EQ(row(CO_1h)[0], "CO 1小时平均 (mg/m³)");
    ASSERT_EQ(table.notes.size(), 2u);
    EXPECT_EQ(table.notes[0],
              "(1) " + std::string(AqiAboveTopNote(AqiEdition::HJ633_2012, SO2_1h)));
    EXPECT_EQ(table.notes[1], "(2) " + std::string(AqiAboveTopNote(AqiEdition::HJ633_2012, O3_8h)));
}

} // namespace
} // namespace halvent
