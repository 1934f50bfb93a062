#include "Aqi.h"
#include "CliProcess.h"
#include "Csv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace halvent::cli::test {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

constexpr AqiEdition E2026 = AqiEdition::HJ633_2026;

const std::string Levels = "level,category,level_number,colour,beyond_scale,standard";

// Tables 4 and 5: each value's rounded concentration beside its IAQI, NA for a missing value
// and for an AQI that 5.3.1 withholds, / for a value not monitored, no exceeding pollutant.
TEST(Aqi2026, FilesAsTheReportFormatsWriteThem) {
    const std::string daily = "date,PM2.5,PM10,SO2,NO2,CO,O3_8h\n"
                              "2026-03-01,60.5,120.5,5,38,1.25,58\n"
                              "2026-03-02,35,40,4,22,NA,70\n"
                              "2026-03-03,35,40,/,22,0.5,70\n"
                              "2026-03-04,60.6,40,4,22,NA,70\n";
    const std::string head =
        "date,PM2.5,PM10,SO2,NO2,CO,O3_8h,so2_24h_rounded,so2_24h_iaqi,no2_24h_rounded,"
        "no2_24h_iaqi,co_24h_rounded,co_24h_iaqi,o3_8h_rounded,o3_8h_iaqi,pm10_24h_rounded,"
        "pm10_24h_iaqi,pm2.5_24h_rounded,pm2.5_24h_iaqi,aqi,primary," +
        Levels + ",missing,error\n";
    RunCases({
        {"half to even, NA, / and 5.3.1 at 100 and 101",
         {"aqi", "--standard", "hj633-2026", "--allow-missing"},
         daily,
         0,
         head + "2026-03-01,60.5,120.5,5,38,1.25,58,5,5,38,48,1.2,30,58,29,120,100,60,100,100,"
                "PM10、PM2.5,二级,良,2,#FFFF00,,HJ 633-2026,,\n"
                "2026-03-02,35,40,4,22,NA,70,4,4,22,28,NA,NA,70,35,40,40,35,50,NA,NA,NA,NA,NA,NA,,"
                "HJ 633-2026,co_24h,\n"
                "2026-03-03,35,40,/,22,0.5,70,/,/,22,28,0.5,13,70,35,40,40,35,50,50,,一级,优,1,"
                "#00E400,,HJ 633-2026,,\n"
                "2026-03-04,60.6,40,4,22,NA,70,4,4,22,28,NA,NA,70,35,40,40,61,101,101,PM2.5,三级,"
                "轻度污染,3,#FF7E00,,HJ 633-2026,co_24h,\n",
         ""},
        {"a column the file lacks is a value not monitored, not a missing one",
         {"aqi", "--standard", "hj633-2026"},
         "pm2.5\n60\n",
         0,
         "pm2.5,pm2.5_24h_rounded,pm2.5_24h_iaqi,aqi,primary," + Levels +
             ",error\n60,60,100,100,PM2.5,二级,良,2,#FFFF00,,HJ 633-2026,\n",
         ""},
        {"every value missing, as from a station that was down, publishes NA; the platform's "
         "pm2_5 is PM2.5",
         {"aqi", "--standard", "hj633-2026", "--allow-missing"},
         "pm2_5,pm10,so2\nNA,NA,/\n35,NA,/\n",
         0,
         "pm2_5,pm10,so2,so2_24h_rounded,so2_24h_iaqi,pm10_24h_rounded,pm10_24h_iaqi,"
         "pm2.5_24h_rounded,pm2.5_24h_iaqi,aqi,primary," +
             Levels +
             ",missing,error\n"
             "NA,NA,/,/,/,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,,HJ 633-2026,pm10_24h、pm2.5_24h,\n"
             "35,NA,/,/,/,NA,NA,35,50,NA,NA,NA,NA,NA,NA,,HJ 633-2026,pm10_24h,\n",
         ""},
        {"the daily report of 2026 leaves O3 1-hour out",
         {"aqi", "--standard", "hj633-2026"},
         "o3,o3_8h\n900,801\n",
         0,
         "o3,o3_8h,o3_8h_rounded,o3_8h_iaqi,aqi,primary," + Levels +
             ",error\n900,801,801,300,300,O3,五级,重度污染,5,#99004C,,HJ 633-2026,\n",
         ""},
        {"the edition in force on each row's date",
         {"aqi", "--standard", "in-force"},
         "date,pm2.5\n2026-02-28,60\n2026-03-01,60\n2026-03-01T00:30,60\nbad,60\n",
         1,
         "date,pm2.5,pm2.5_24h_rounded,pm2.5_24h_iaqi,aqi,primary,exceeding," + Levels +
             ",error\n"
             "2026-02-28,60,,82,82,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2012,\n"
             "2026-03-01,60,60,100,100,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2026,\n"
             "2026-03-01T00:30,60,60,100,100,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2026,\n"
             "bad,60,,,,,,,,,,,,\"date: 'bad' is not a date (YYYY-MM-DD, or a date-time "
             "starting with one): --standard in-force takes the edition by date.\"\n",
         "<stdin>:5: date: 'bad' is not a date (YYYY-MM-DD, or a date-time starting with one): "
         "--standard in-force takes the edition by date.\n"
         "halvent-cli: 1 of 4 rows failed, the first on line 5 of <stdin>\n"},
        {"--date-column names the date",
         {"aqi", "--standard", "in-force", "--date-column", "日期"},
         "日期,pm2.5\n2026-02-28 23:00,75\n",
         0,
         "日期,pm2.5,pm2.5_24h_rounded,pm2.5_24h_iaqi,aqi,primary,exceeding," + Levels +
             ",error\n2026-02-28 23:00,75,,100,100,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2012,\n",
         ""},
        {"the platform's 2012 hourly report: six 1-hour values, particulates on the daily rows",
         {"aqi", "--standard", "hj633-2012", "--report", "hourly", "--particulates", "1h"},
         "so2,no2,pm10,co,o3,pm2.5\n5,20,150,0.5,100,75\n",
         0,
         "so2,no2,pm10,co,o3,pm2.5,so2_1h_iaqi,no2_1h_iaqi,pm10_1h_iaqi,co_1h_iaqi,o3_1h_iaqi,"
         "pm2.5_1h_iaqi,aqi,primary,exceeding," +
             Levels +
             ",error\n5,20,150,0.5,100,75,2,10,100,5,32,100,100,PM10、PM2.5,,二级,良,2,"
             "#FFFF00,,HJ 633-2012,\n",
         ""},
        {"the 2026 hourly report takes the 1-hour particulates and no SO2 24-hour",
         {"aqi", "--standard", "hj633-2026", "--report", "hourly"},
         "so2,pm10,pm10_24h\n900,150,40\n",
         0,
         "so2,pm10,pm10_24h,so2_1h_rounded,so2_1h_iaqi,pm10_1h_rounded,pm10_1h_iaqi,aqi,primary," +
             Levels +
             ",error\n900,150,40,900,200,150,112,200,SO2,四级,中度污染,4,#FF0000,,HJ "
             "633-2026,\n",
         ""},
        {"in-force needs a date column",
         {"aqi", "--standard", "in-force"},
         "pm2.5\n60\n",
         2,
         "",
         "halvent-cli: the header has no date column 'date': --standard in-force takes each "
         "row's edition from its date; name the column with --date-column NAME\n"},
    });
}

TEST(Aqi2026, OptionsThatDoNotFitAreRefused) {
    struct Refused {
        const char* tag;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Refused> cases{
        {"--particulates on the daily report",
         {"aqi", "--particulates", "1h", "pm2.5=60"},
         "halvent-cli: --particulates is for --report hourly: the daily report takes the daily "
         "means\n"},
        {"24-hour particulates in 2026's hourly report",
         {"aqi", "--standard", "hj633-2026", "--report", "hourly", "--particulates", "24h",
          "pm2.5=60"},
         "halvent-cli: --particulates 24h: the hourly report of HJ 633-2026 takes the 1-hour "
         "PM10 and PM2.5\n"},
        {"--date-column without in-force",
         {"aqi", "--standard", "hj633-2026", "--date-column", "day", "pm2.5=60"},
         "halvent-cli: --date-column is for --standard in-force\n"},
        {"a reading has no date",
         {"aqi", "--standard", "in-force", "pm2.5=60"},
         "halvent-cli: --standard in-force takes the edition from a file's dates; a reading "
         "names its edition (hj633-2012, hj633-2026)\n"},
        {"O3 1-hour in the 2026 daily report",
         {"aqi", "o3=50", "pm2.5=60"},
         "halvent-cli: o3=50: the daily report of HJ 633-2026 takes no O3 1-hour value\n"},
        {"the new options are aqi's",
         {"assess", "--particulates", "1h", "0.1", "0.1", "0.1"},
         "halvent-cli: --standard, --report, --reverse, --particulates, --date-column and "
         "--from-hourly are for aqi\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.tag);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
    }
}

// A single reading takes the newest edition: its JSON carries the rounded values as numbers,
// the sensitive groups and, where 5.3.1 withholds the AQI, null with the reason.
TEST(Aqi2026, SingleReadingsOfTheNewestEdition) {
    const Outcome published = RunCli({"aqi", "--format", "json", "pm2.5=135.3", "co=1.25"});
    ASSERT_EQ(published.status, 0) << published.err;
    const Json a = Json::parse(published.out);
    EXPECT_EQ(a["standard"], "HJ 633-2026");
    EXPECT_EQ(a["aqi"], 179);
    EXPECT_EQ(a["level_number"], 4);
    EXPECT_FALSE(a.contains("exceeding"));
    EXPECT_EQ(a["sub_indices"][0]["key"], "co_24h");
    EXPECT_EQ(a["sub_indices"][0]["rounded"], 1.2);
    EXPECT_EQ(a["sub_indices"][1]["rounded"], 135);
    EXPECT_EQ(a["missing"].size(), 4u);
    EXPECT_TRUE(a["withheld"].is_null());
    ASSERT_EQ(a["sensitive_groups"].size(), 1u);
    EXPECT_EQ(a["sensitive_groups"][0].get<std::string>().rfind("细颗粒物（PM2.5）：", 0), 0u);

    const Outcome withheld = RunCli({"aqi", "--format", "json", "pm2.5=60.5"});
    ASSERT_EQ(withheld.status, 0) << withheld.err;
    const Json b = Json::parse(withheld.out);
    EXPECT_TRUE(b["aqi"].is_null());
    EXPECT_TRUE(b["level"].is_null());
    EXPECT_EQ(b["sub_indices"][0]["iaqi"], 100);
    EXPECT_NE(b["withheld"].get<std::string>().find("5.3.1"), std::string::npos);

    const Outcome text = RunCli({"aqi", "co=1.35", "pm2.5=60.5"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("CO 24小时平均: 1.35 mg/m³, 修约 1.4 mg/m³, IAQI 35\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("空气质量指数为NA\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("颜色"), std::string::npos) << text.out;
}

// Every 2026 range read back through the core: an included end gives the IAQI the range is
// for (or, for a pollutant not primary, at most the AQI's), an open end does not.
TEST(Aqi2026, ReverseEndsReadBack) {
    std::string input = "aqi,primary\n";
    for (int aqi = 51; aqi <= 500; aqi += 13) {
        for (AqiPollutant p : AqiPollutantsOf(E2026)) {
            input += std::to_string(aqi) + "," + std::string(AqiPollutantName(p)) + "\n";
        }
    }
    const Outcome o = RunCli({"aqi", "--standard", "hj633-2026", "--reverse"}, input);
    // Some IAQIs no rounded concentration gives: those rows fail and are skipped below.
    ASSERT_LE(o.status, 1) << o.err;
    const Rows rows = ReadRecords(o.out, ',');
    const auto inputs = AqiReportInputs(E2026, AqiReport::Daily);
    int checked = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (!rows[r].back().empty()) {
            EXPECT_NE(rows[r].back().find("never reaches"), std::string::npos) << rows[r].back();
            continue;
        }
        const int aqi = std::stoi(rows[r][0]);
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            const std::string& high = rows[r][2 + 3 * k + 1];
            const std::string& ends = rows[r][2 + 3 * k + 2];
            const bool primary = AqiPollutantName(AqiPollutantOf(inputs[k])) == rows[r][1];
            SCOPED_TRACE(rows[r][0] + " " + rows[r][1] + " " + std::string(AqiInputKey(inputs[k])));
            ASSERT_EQ(ends.size(), 2u);
            if (!high.empty()) {
                const auto iaqi = IaqiOfText(E2026, inputs[k], high, ".").iaqi;
                const int limit = primary ? aqi : aqi - 1;
                EXPECT_EQ(iaqi <= limit, ends[1] == ']') << high;
            }
            const std::string& low = rows[r][2 + 3 * k];
            if (!low.empty()) {
                EXPECT_EQ(IaqiOfText(E2026, inputs[k], low, ".").iaqi == aqi, ends[0] == '[')
                    << low;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

} // namespace
} // namespace halvent::cli::test
