// halvent-cli aqi through the built program: single readings against the core's results, files
// both ways, the special rules' row errors, units and the reverse read back to its IAQI.
#include "Aqi.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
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

constexpr AqiEdition Edition = AqiEdition::HJ633_2012;

// The core's result for KEY=VALUE readings as the command line takes them.
AqiResult CoreResult(AqiReport report, const std::vector<std::string>& values) {
    AqiTexts texts{};
    for (const std::string& value : values) {
        const std::size_t equals = value.find('=');
        texts[static_cast<std::size_t>(*FindAqiInput(Edition, report, value.substr(0, equals)))] =
            std::string_view(value).substr(equals + 1);
    }
    return AssessAqi(Edition, report, texts, ".");
}

struct ReadingCase {
    const char* tag;
    AqiReport report;
    std::vector<std::string> values;
    int aqi; // as the standard gives it; the core must agree as well
};

TEST(Aqi, SingleReadingsGiveTheCoresResults) {
    const std::vector<ReadingCase> cases{
        {"PM2.5 135.3 is 179, not 180", AqiReport::Daily, {"pm2.5=135.3"}, 179},
        {"PM2.5 60 rounds up to 82", AqiReport::Daily, {"pm2.5=60"}, 82},
        {"PM2.5 at its breakpoint stays 50", AqiReport::Daily, {"PM25=35"}, 50},
        {"CO 2.2 is exactly 55", AqiReport::Daily, {"co=2.2"}, 55},
        {"the issue's reading",
         AqiReport::Daily,
         {"pm2.5=60", "pm10=40", "so2=5", "no2=20", "co=0.5", "o3=50", "o3_8h=40"},
         82},
        {"a tie names both", AqiReport::Daily, {"pm10=150", "pm2.5=75", "no2=20"}, 100},
        {"above the top is 500", AqiReport::Daily, {"pm2.5=700", "so2=5"}, 500},
        {"O3 8-hour above 800 takes the 1-hour value",
         AqiReport::Daily,
         {"o3=850", "o3_8h=900"},
         325},
        {"hourly SO2 above 800 takes the 24-hour value",
         AqiReport::Hourly,
         {"so2=900", "so2_24h=120", "co=4"},
         85},
        {"hourly values by their 1-hour rows", AqiReport::Hourly, {"no2=150", "co=12"}, 104},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<std::string> args{"aqi",
                                      "--standard",
                                      "hj633-2012",
                                      "--format",
                                      "json",
                                      "--report",
                                      std::string(AqiReportName(c.report))};
        args.insert(args.end(), c.values.begin(), c.values.end());
        const Outcome o = RunCli(args);
        ASSERT_EQ(o.status, 0) << o.err;
        const Json json = Json::parse(o.out);
        const AqiResult core = CoreResult(c.report, c.values);
        EXPECT_EQ(core.aqi, c.aqi);
        EXPECT_EQ(json["aqi"], c.aqi);
        EXPECT_EQ(json["standard"], "HJ 633-2012");
        ASSERT_EQ(json["sub_indices"].size(), core.subIndices.size());
        for (std::size_t k = 0; k < core.subIndices.size(); ++k) {
            const Json& sub = json["sub_indices"][k];
            EXPECT_EQ(sub["key"], AqiInputKey(core.subIndices[k].input));
            EXPECT_EQ(sub["iaqi"].is_null(), !core.subIndices[k].iaqi);
            if (core.subIndices[k].iaqi) {
                EXPECT_EQ(sub["iaqi"], *core.subIndices[k].iaqi);
            }
            EXPECT_EQ(sub["beyond_scale"], core.subIndices[k].beyondScale);
        }
        std::vector<std::string> primary;
        for (AqiPollutant p : core.primary) {
            primary.emplace_back(AqiPollutantName(p));
        }
        EXPECT_EQ(json["primary"].get<std::vector<std::string>>(), primary);
        EXPECT_EQ(json["level"], core.level->level);
        EXPECT_EQ(json["category"], core.level->category);

        // The text names the edition and carries the dialog's lines.
        args.erase(args.begin() + 3, args.begin() + 5);
        const Outcome text = RunCli(args);
        EXPECT_EQ(text.status, 0);
        EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
                  "标准: HJ 633-2012 " + std::string(AqiReportChineseName(c.report)));
        EXPECT_NE(text.out.find("\n空气质量指数为" + std::to_string(c.aqi) + "\n"),
                  std::string::npos);
    }
}

struct Failure {
    const char* tag;
    std::vector<std::string> args;
    int status;
    std::string err;
};

TEST(Aqi, RefusedReadingsSayWhy) {
    const std::vector<Failure> cases{
        {"negative", {"aqi", "pm2.5=-1"}, 1, "PM2.5 24-hour concentration '-1' is negative.\n"},
        {"not a number",
         {"aqi", "pm10=40", "co=abc"},
         1,
         "co: 'abc' is not a valid floating point value.\n"},
        {"hourly SO2 above 800 alone",
         {"aqi", "--standard", "hj633-2012", "--report", "hourly", "so2=801"},
         1,
         "SO2 1-hour concentration above 800 µg/m³ needs the SO2 24-hour concentration.\n"},
        {"O3 8-hour above 800 alone",
         {"aqi", "--standard", "hj633-2012", "o3_8h=800.1"},
         1,
         "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration.\n"},
        {"unknown key",
         {"aqi", "pm1=3"},
         2,
         "halvent-cli: pm1=3: the key is no value of the daily report (so2, no2, pm10, pm2.5, co, "
         "o3, o3_8h, so2_24h)\n"},
        {"the same value twice",
         {"aqi", "so2=3", "so2_24h=4"},
         2,
         "halvent-cli: so2_24h=4: SO2 24-hour is given twice\n"},
        {"an edition not built",
         {"aqi", "--standard", "hj633-1999", "so2=3"},
         2,
         "halvent-cli: --standard hj633-1999: the editions built are hj633-2012, hj633-2026, or "
         "in-force for each row's edition by its date\n"},
        {"the old index's options",
         {"aqi", "--interval", "so2=3"},
         2,
         "halvent-cli: --interval is for the old index; aqi --reverse gives ranges\n"},
        {"reverse above 50 without primary",
         {"aqi", "--reverse", "aqi=51"},
         1,
         "an AQI above 50 names its primary pollutant.\n"},
        {"reverse beyond the scale",
         {"aqi", "--reverse", "aqi=501", "primary=PM10"},
         1,
         "aqi: AQI 501 lies outside 0-500.\n"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.tag);
        const Outcome o = RunCli(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
    }
}

TEST(Aqi, MilligramsMoveTheDecimalPointOfTheMicrogramValues) {
    const Outcome ug = RunCli({"aqi", "--format", "json", "pm2.5=135.3", "so2=12", "co=2.2"});
    const Outcome mg =
        RunCli({"aqi", "--format", "json", "--unit", "mg", "pm2.5=0.1353", "so2=0.012", "co=2.2"});
    ASSERT_EQ(mg.status, 0) << mg.err;
    const Json a = Json::parse(ug.out), b = Json::parse(mg.out);
    EXPECT_EQ(b["aqi"], 179);
    for (std::size_t k = 0; k < a["sub_indices"].size(); ++k) {
        EXPECT_EQ(a["sub_indices"][k]["iaqi"], b["sub_indices"][k]["iaqi"]);
        EXPECT_EQ(b["sub_indices"][k]["unit"], "mg/m³");
    }
}

// The reverse as JSON: bounds as numbers in the unit asked for, null where there is none.
TEST(Aqi, ReverseReadingAsJsonNumbers) {
    for (const bool mg : {false, true}) {
        SCOPED_TRACE(mg ? "mg" : "ug");
        std::vector<std::string> args{"aqi",       "--standard", "hj633-2012",
                                      "--reverse", "--format",   "json"};
        if (mg) {
            args.insert(args.end(), {"--unit", "mg"});
        }
        args.insert(args.end(), {"aqi=179", "primary=细颗粒物"});
        const Outcome o = RunCli(args);
        ASSERT_EQ(o.status, 0) << o.err;
        const Json json = Json::parse(o.out);
        EXPECT_EQ(json["aqi"], 179);
        EXPECT_EQ(json["primary"], Json::array({"PM2.5"}));
        const Json& pm25 = json["ranges"].back();
        EXPECT_EQ(pm25["key"], "pm2.5_24h");
        EXPECT_EQ(pm25["low"], mg ? 0.1346 : 134.6);
        EXPECT_EQ(pm25["high"], mg ? 0.1353 : 135.3);
        const Json& co = json["ranges"][3];
        EXPECT_TRUE(co["low"].is_null());
        EXPECT_EQ(co["high"], 19.6); // CO stays in mg/m³
    }
}

const std::string Results =
    "aqi,primary,exceeding,level,category,level_number,colour,beyond_scale,standard";

TEST(Aqi, FilesGainTheIndexAndRowErrors) {
    const std::string daily = "pm2.5,pm10,so2,no2,co,o3,o3_8h\n"
                              "135.3,40,5,20,2.2,50,40\n"
                              "-1,40,5,20,0.5,50,40\n"
                              "60,40,5,20,0.5,850,900\n"
                              "700,40,5,20,0.5,50,40\n"
                              "35,40,5,20,0.5,abc,40\n";
    const std::string dailyOut =
        "pm2.5,pm10,so2,no2,co,o3,o3_8h,so2_24h_iaqi,no2_24h_iaqi,pm10_24h_iaqi,co_24h_iaqi,o3_1h_"
        "iaqi,o3_8h_iaqi,"
        "pm2.5_24h_iaqi," +
        Results +
        ",error\n"
        "135.3,40,5,20,2.2,50,40,5,25,40,55,16,20,179,179,PM2.5,PM2.5,四级,中度污染,4,#FF0000,,HJ "
        "633-2012,\n"
        "-1,40,5,20,0.5,50,40,,,,,,,,,,,,,,,,,pm2.5: PM2.5 24-hour concentration '-1' is "
        "negative.\n"
        "60,40,5,20,0.5,850,900,5,25,40,13,325,,82,325,O3,O3,六级,严重污染,6,#7E0023,,HJ "
        "633-2012,\n"
        "700,40,5,20,0.5,50,40,5,25,40,13,16,20,500,500,PM2.5,PM2.5,六级,严重污染,6,#7E0023,pm2.5_"
        "24h,HJ "
        "633-2012,\n"
        "35,40,5,20,0.5,abc,40,,,,,,,,,,,,,,,,,o3: 'abc' is not a valid floating point value.\n";
    RunCases({
        {"daily, every value",
         {"aqi", "--standard", "hj633-2012"},
         daily,
         1,
         dailyOut,
         "<stdin>:3: pm2.5: PM2.5 24-hour concentration '-1' is negative.\n"
         "<stdin>:6: o3: 'abc' is not a valid floating point value.\n"
         "halvent-cli: 2 of 5 rows failed, the first on line 3 of <stdin>\n"},
        {"a file needs the edition",
         {"aqi"},
         daily,
         2,
         "",
         "halvent-cli: aqi on a file needs --standard (hj633-2012, hj633-2026, in-force), so that "
         "a "
         "series keeps its meaning when a new edition is built\n"},
        {"Chinese names, other columns kept, a missing value allowed",
         {"aqi", "--standard", "HJ 633-2012", "--allow-missing"},
         "城市,细颗粒物,臭氧8小时,一氧化碳\n北京,75,NA,4\n",
         0,
         "城市,细颗粒物,臭氧8小时,一氧化碳,co_24h_iaqi,o3_8h_iaqi,pm2.5_24h_iaqi," + Results +
             ",missing,error\n北京,75,NA,4,100,,100,100,CO、PM2.5,,二级,良,2,#FFFF00,,HJ "
             "633-2012,o3_8h,\n",
         ""},
        {"hourly SO2 above 800 needs its 24-hour column",
         {"aqi", "--standard", "hj633-2012", "--report", "hourly"},
         "SO2,CO\n900,4\n",
         1,
         "SO2,CO,so2_1h_iaqi,co_1h_iaqi," + Results +
             ",error\n900,4,,,,,,,,,,,,SO2 1-hour concentration above 800 µg/m³ needs the SO2 "
             "24-hour concentration; the file has no such column: add it or name it with "
             "--column "
             "so2_24h=NAME.\n",
         "<stdin>:2: SO2 1-hour concentration above 800 µg/m³ needs the SO2 24-hour "
         "concentration; the file has no such column: add it or name it with --column "
         "so2_24h=NAME.\n"
         "halvent-cli: 1 of 1 rows failed, the first on line 2 of <stdin>\n"},
        {"--column names another column",
         {"aqi", "--standard", "hj633-2012", "--column", "pm2.5=fine"},
         "fine\n60\n",
         0,
         "fine,pm2.5_24h_iaqi," + Results +
             ",error\n60,82,82,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2012,\n",
         ""},
        {"decimal commas in a ';' file",
         {"aqi", "--standard", "hj633-2012"},
         "co;pm10\n2,2;40\n",
         0,
         "co;pm10;pm10_24h_iaqi;co_24h_iaqi;" +
             std::string("aqi;primary;exceeding;level;category;level_number;colour;") +
             "beyond_scale;standard;error\n2,2;40;40;55;55;CO;;二级;良;2;#FFFF00;;HJ 633-2012;\n",
         ""},
        {"mg/m3 read as ug/m3 warns once per column",
         {"aqi", "--standard", "hj633-2012"},
         "pm2.5,co\n0.06,0.5\n0.07,0.6\n",
         0,
         "pm2.5,co,co_24h_iaqi,pm2.5_24h_iaqi," + Results +
             ",error\n0.06,0.5,13,1,13,,,一级,优,1,#00E400,,HJ 633-2012,\n"
             "0.07,0.6,15,1,15,,,一级,优,1,#00E400,,HJ 633-2012,\n",
         "halvent-cli: pm2.5: 2 of 2 values are below 1 µg/m³; if the file is in mg/m³, give "
         "--unit mg\n"},
        {"--unit mg",
         {"aqi", "--standard", "hj633-2012", "--unit", "mg"},
         "pm2.5,co\n0.06,0.5\n",
         0,
         "pm2.5,co,co_24h_iaqi,pm2.5_24h_iaqi," + Results +
             ",error\n0.06,0.5,13,82,82,PM2.5,,二级,良,2,#FFFF00,,HJ 633-2012,\n",
         ""},
        {"no value column",
         {"aqi", "--standard", "hj633-2012"},
         "day,city\n1,x\n",
         2,
         "",
         "halvent-cli: the header has no AQI concentration column (looked for so2, no2, pm10, "
         "pm2.5 or pm25, co, o3, o3_8h, so2_24h or a value's key such as pm10_24h, in any case, "
         "二氧化硫, 二氧化氮, 可吸入颗粒物, 细颗粒物, 一氧化碳, 臭氧, 臭氧1小时, 臭氧8小时; name "
         "another with --column pm2.5=NAME; fields "
         "split at ',': another separator takes --delimiter, numbers like 0,15 "
         "--decimal-comma)\n"},
        {"its own output is refused",
         {"aqi", "--standard", "hj633-2012"},
         "pm2.5,aqi\n60,82\n",
         2,
         "",
         "halvent-cli: the header already has the column aqi that aqi writes: is this its own "
         "output? Run it on the original file, or rename the column\n"},
    });
}

// The reverse, one row per primary pollutant and AQI, read back through the core: a primary
// pollutant's value just above its low bound and at its high bound both give the AQI, the low
// bound itself gives less; any other value at its high bound gives less than the AQI.
TEST(Aqi, ReverseReadsBackToItsIaqi) {
    for (AqiReport report : {AqiReport::Daily, AqiReport::Hourly}) {
        SCOPED_TRACE(AqiReportName(report));
        std::string input = "AQI,首要污染物\n";
        for (int aqi = 0; aqi <= 500; aqi += aqi < 60 ? 1 : 7) {
            for (AqiPollutant p : AqiPollutants) {
                input += std::to_string(aqi) + "," +
                         (aqi > 50 ? std::string(AqiPollutantName(p)) : "—") + "\n";
            }
        }
        const Outcome o = RunCli({"aqi", "--standard", "hj633-2012", "--reverse", "--report",
                                  std::string(AqiReportName(report))},
                                 input);
        ASSERT_EQ(o.status, 0) << o.err;
        const Rows rows = ReadRecords(o.out, ',');
        ASSERT_GT(rows.size(), 1u);
        const auto inputs = AqiReportInputs(Edition, report);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const int aqi = std::stoi(rows[r][0]);
            const std::vector<AqiInput> primary = ParseAqiPrimary(Edition, report, rows[r][1]);
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                const AqiInput input = inputs[k];
                SCOPED_TRACE(rows[r][0] + " " + rows[r][1] + " " + AqiInputName(input));
                const std::string& low = rows[r][2 + 2 * k];
                const std::string& high = rows[r][3 + 2 * k];
                const bool named =
                    !primary.empty() && AqiPollutantOf(primary[0]) == AqiPollutantOf(input);
                const bool shared = AqiPollutantOf(input) == AqiPollutant::O3;
                const auto iaqi = [&](const std::string& text) {
                    return IaqiOfText(Edition, input, text, ".").iaqi;
                };
                if (named && !shared) {
                    ASSERT_FALSE(low.empty());
                    if (iaqi(low)) {
                        EXPECT_LT(*iaqi(low), aqi);
                        // The least step above the low bound (its own digits end at 0.01).
                        const ExactDecimal l = ReadExactDecimal(low, ".");
                        EXPECT_EQ(IaqiOfText(Edition, input,
                                             low + (l.exponent < 0 ? "" : ".") + "0000001", ".")
                                      .iaqi.value_or(aqi),
                                  aqi);
                    }
                    if (!high.empty()) {
                        EXPECT_EQ(iaqi(high), aqi);
                    }
                } else if (!high.empty()) {
                    EXPECT_TRUE(low.empty());
                    EXPECT_LE(*iaqi(high), named || aqi <= 50 ? aqi : aqi - 1);
                }
            }
            EXPECT_EQ(rows[r].back(), "");
        }
    }
}

TEST(Aqi, ReverseFileWithErrors) {
    RunCases({
        {"ranges, upper bounds and refused rows",
         {"aqi", "--standard", "hj633-2012", "--reverse"},
         "date,aqi,primary\n1,82,PM2.5\n2,45,—\n3,60,\n4,501,PM10\n",
         1,
         "date,aqi,primary,so2_24h_low,so2_24h_high,no2_24h_low,no2_24h_high,pm10_24h_low,"
         "pm10_24h_high,co_24h_low,co_24h_high,o3_1h_low,o3_1h_high,o3_8h_low,o3_8h_high,"
         "pm2.5_24h_low,pm2.5_24h_high,standard,error\n"
         "1,82,PM2.5,,112,,64.8,,112,,3.24,,184.8,,137.2,59.8,60.6,HJ 633-2012,\n"
         "2,45,—,,45,,36,,45,,1.8,,144,,90,,31.5,HJ 633-2012,\n"
         "3,60,,,,,,,,,,,,,,,,,primary: an AQI above 50 names its primary pollutant.\n"
         "4,501,PM10,,,,,,,,,,,,,,,,aqi: AQI 501 lies outside 0-500.\n",
         "<stdin>:4: primary: an AQI above 50 names its primary pollutant.\n"
         "<stdin>:5: aqi: AQI 501 lies outside 0-500.\n"
         "halvent-cli: 2 of 4 rows failed, the first on line 4 of <stdin>\n"},
    });
}

} // namespace
} // namespace halvent::cli::test
