// halvent-cli aqi --from-hourly through the built program: the three layouts, the validity
// thresholds of GB 3095-2026, the natural day, files merged per station in time order, --check,
// the traps; and the exact means the averages are written with.
#include "Hourly.h"

#include "CliProcess.h"
#include "Csv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace halvent::cli::test {
namespace {

using Json = nlohmann::json;

// A CSV output by column name.
class Table {
public:
    explicit Table(const std::string& csv) : rows_(ReadRecords(csv, ',')) {
        if (!rows_.empty()) {
            for (std::size_t i = 0; i < rows_[0].size(); ++i) {
                columns_[rows_[0][i]] = i;
            }
        }
    }
    std::size_t size() const { return rows_.empty() ? 0 : rows_.size() - 1; }
    bool Has(const std::string& column) const { return columns_.count(column) > 0; }
    std::string operator()(std::size_t row, const std::string& column) const {
        const auto it = columns_.find(column);
        if (it == columns_.end()) {
            ADD_FAILURE() << "no column " << column;
            return "<none>";
        }
        return rows_.at(row + 1).at(it->second);
    }
    // The first row whose `key` column holds `value`, or size().
    std::size_t Find(const std::string& key, const std::string& value) const {
        for (std::size_t r = 0; r < size(); ++r) {
            if ((*this)(r, key) == value) {
                return r;
            }
        }
        return size();
    }

private:
    std::vector<std::vector<std::string>> rows_;
    std::map<std::string, std::size_t> columns_;
};

const std::string RowsHeader =
    "timepoint,stationcode,area,positionname,primarypollutant,aqi,pm10,pm10_24h,pm2_5,"
    "pm2_5_24h,o3,o3_24h,o3_8h,o3_8h_24h,no2,no2_24h,so2,so2_24h,co,co_24h\n";

// One station-row line as the platform writes it (2026: o3 and o3_24h agree); its moving means
// are not read.
std::string RowLine(const std::string& time, const std::string& station, const std::string& pm10,
                    const std::string& pm25, const std::string& o3, const std::string& no2 = "20",
                    const std::string& so2 = "5", const std::string& co = "0.5",
                    const std::string& aqi = "", const std::string& primary = "") {
    return time + "," + station + ",城市,站点," + primary + "," + aqi + "," + pm10 + ",99," + pm25 +
           ",99," + o3 + "," + o3 + ",99,99," + no2 + ",99," + so2 + ",99," + co + ",9\n";
}

// "2022-03-01T05:00:00" for hour 5 of that date; hour 24 is the next date's 00.
std::string Label(int day, int hour) {
    char text[32];
    if (hour == 24) {
        ++day;
        hour = 0;
    }
    std::snprintf(text, sizeof text, "2022-03-%02dT%02d:00:00", day, hour);
    return text;
}

Outcome Hourly(const ScratchFolder& folder, std::vector<std::string> args) {
    std::vector<std::string> all{"aqi", "--from-hourly", "--standard", "hj633-2012"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(all, "", folder.path());
}

TEST(Hourly, MeansAreExactAndCutOnlyWhereTheyDoNotEnd) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> micro;
    };
    const std::vector<Case> reads{{"12", 12'000'000},          {"0.5", 500'000},
                                  {"1.250000", 1'250'000},     {" 7 ", 7'000'000},
                                  {"0.0000001", std::nullopt}, {"-1", std::nullopt},
                                  {"1e3", std::nullopt},       {".", std::nullopt},
                                  {"1000000000", std::nullopt}};
    for (const Case& c : reads) {
        EXPECT_EQ(ReadMicroUnits(c.text), c.micro) << c.text;
    }
    struct Mean {
        std::int64_t sum;
        std::int64_t count;
        const char* text;
    };
    const std::vector<Mean> means{
        {300'000'000, 24, "12.5"},            // 300 / 24
        {241'000'000, 24, "10.041666666666"}, // 241 / 24, cut after 12 decimals
        {1'000'000, 3, "0.333333333333"},
        {26'400'000, 20, "1.32"}, // CO 26.4 / 20
        {1'500'001, 1, "1.500001"},
        {0, 5, "0"},
    };
    for (const Mean& m : means) {
        EXPECT_EQ(MeanText(m.sum, m.count), m.text) << m.sum << "/" << m.count;
    }
}

// The same day of two stations in each layout gives the same daily report.
TEST(Hourly, TheThreeLayoutsGiveTheSameDays) {
    ScratchFolder folder;
    std::string rows = RowsHeader;
    std::string columns = "date,hour,type,1001A,1002A\n";
    std::string tidy = "station,time,pollutant,value\n";
    for (int h = 1; h <= 24; ++h) {
        const std::string pm25a = std::to_string(h);      // mean 12.5
        const std::string pm25b = std::to_string(h + 40); // mean 52.5
        const std::string no2 = h == 24 ? "11" : "10";    // mean 241/24
        rows += RowLine(Label(1, h), "1001A", "60", pm25a, "100", no2);
        rows += RowLine(Label(1, h), "1002A", "60", pm25b, "100", no2);
        const int day = h == 24 ? 2 : 1;
        const std::string date = "202203" + std::string(day == 2 ? "02" : "01");
        const std::string hour = std::to_string(h % 24);
        for (const auto& [type, a, b] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"PM2.5", pm25a, pm25b},
                 {"PM2.5_24h", "999", "999"},
                 {"PM10", "60", "60"},
                 {"O3", "100", "100"},
                 {"NO2", no2, no2},
                 {"SO2", "5", "5"},
                 {"CO", "0.5", "0.5"}}) {
            columns += date + "," + hour + "," + type + "," + a + "," + b + "\n";
        }
        for (const auto& [station, pm25] :
             std::vector<std::pair<std::string, std::string>>{{"1001A", pm25a}, {"1002A", pm25b}}) {
            for (const auto& [name, value] :
                 std::vector<std::pair<std::string, std::string>>{{"PM2.5", pm25},
                                                                  {"PM10", "60"},
                                                                  {"O3", "100"},
                                                                  {"NO2", no2},
                                                                  {"SO2", "5"},
                                                                  {"CO", "0.5"}}) {
                tidy += station + "," + Label(1, h) + "," + name + "," + value + "\n";
            }
        }
    }
    folder.Write("rows.csv", rows);
    folder.Write("columns.csv", columns);
    folder.Write("long.csv", tidy);
    // Long rows station by station: each station's hours still come in time order.
    std::vector<std::string> lines;
    for (std::size_t start = tidy.find('\n') + 1; start < tidy.size();) {
        const std::size_t end = tidy.find('\n', start);
        lines.push_back(tidy.substr(start, end + 1 - start));
        start = end + 1;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, 5) < b.substr(0, 5);
    });
    std::string byStation = "station,time,pollutant,value\n";
    for (const std::string& line : lines) {
        byStation += line;
    }
    folder.Write("by-station.csv", byStation);
    for (const char* file : {"rows.csv", "columns.csv", "long.csv", "by-station.csv"}) {
        const Outcome o = Hourly(folder, {file});
        ASSERT_EQ(o.status, 0) << file << "\n" << o.err;
        const Table t(o.out);
        ASSERT_EQ(t.size(), 2u) << file << "\n" << o.out;
        const std::size_t a = t.Find("station", "1001A");
        const std::size_t b = t.Find("station", "1002A");
        ASSERT_LT(a, t.size()) << file;
        ASSERT_LT(b, t.size()) << file;
        EXPECT_EQ(t(a, "date"), "2022-03-01") << file;
        EXPECT_EQ(t(a, "pm2.5_24h"), "12.5") << file;
        EXPECT_EQ(t(a, "pm2.5_24h_hours"), "24") << file;
        EXPECT_EQ(t(b, "pm2.5_24h"), "52.5") << file;
        EXPECT_EQ(t(a, "no2_24h"), "10.041666666666") << file;
        EXPECT_EQ(t(a, "co_24h"), "0.5") << file;
        EXPECT_EQ(t(a, "o3_8h"), "100") << file;
        EXPECT_EQ(t(a, "o3_8h_hours"), "8") << file;
        // PM2.5 52.5: 50 + 17.5 × 50 / 40 = 71.875, rounded up.
        EXPECT_EQ(t(b, "aqi"), "72") << file;
        EXPECT_EQ(t(b, "primary"), "PM2.5") << file;
        EXPECT_EQ(t(a, "aqi"), "55") << file; // PM10 60: 55
    }
}

// GB 3095-2026 table 4 at its edges: 19 and 20 hourly values of a day, 5 and 6 of 8 hours.
TEST(Hourly, DaysAndWindowsBelowTheirMinimumAreMissing) {
    struct Case {
        const char* tag;
        int pmHours; // PM2.5 given in hours 1 ... pmHours
        int o3Hours; // O3 given in hours 1 ... o3Hours, so in the window 1-8 only
        std::string pm25;
        std::string pm25Hours;
        std::string o38h;
        std::string o38hHours;
    };
    const std::vector<Case> cases{
        {"19 hours and 5 of 8", 19, 5, "", "19", "", "0"},
        {"20 hours and 6 of 8", 20, 6, "40", "20", "80", "6"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::string rows = RowsHeader;
        for (int h = 1; h <= 24; ++h) {
            rows += RowLine(Label(1, h), "1001A", "60", h <= c.pmHours ? "40" : "",
                            h <= c.o3Hours ? "80" : "");
        }
        folder.Write("day.csv", rows);
        const Outcome o = Hourly(folder, {"day.csv"});
        ASSERT_EQ(o.status, 0) << c.tag << "\n" << o.err;
        const Table t(o.out);
        ASSERT_EQ(t.size(), 1u) << c.tag;
        EXPECT_EQ(t(0, "pm2.5_24h"), c.pm25) << c.tag;
        EXPECT_EQ(t(0, "pm2.5_24h_hours"), c.pm25Hours) << c.tag;
        EXPECT_EQ(t(0, "o3_8h"), c.o38h) << c.tag;
        EXPECT_EQ(t(0, "o3_8h_hours"), c.o38hHours) << c.tag;
        // A missing value is named, and the AQI comes from the others.
        EXPECT_EQ(t(0, "missing").find("pm2.5_24h") != std::string::npos, c.pm25.empty()) << c.tag;
    }
}

// The hour labelled 24:00 (00:00 of the next date) ends the day before with the default labels,
// and starts its own date with --day starting.
TEST(Hourly, TheHourAtMidnightBelongsToTheDayItEnds) {
    ScratchFolder folder;
    std::string rows = RowsHeader;
    for (int h = 0; h <= 24; ++h) {
        rows += RowLine(Label(1, h), "1001A", "60", h == 0 ? "100" : "30", "50");
    }
    folder.Write("day.csv", rows);
    struct Case {
        const char* day;
        std::string pm25; // the mean of 2022-03-01
    };
    // Ending: 01:00 ... 24:00 hold 30; starting: 00:00 (100) ... 23:00.
    const std::vector<Case> cases{{"ending", "30"}, {"starting", "32.916666666666"}};
    for (const Case& c : cases) {
        const Outcome o = Hourly(folder, {"--day", c.day, "day.csv"});
        ASSERT_EQ(o.status, 0) << c.day << "\n" << o.err;
        const Table t(o.out);
        // The other day has one hour: no mean, no row, and a line that says so.
        ASSERT_EQ(t.size(), 1u) << c.day << "\n" << o.out;
        EXPECT_EQ(t(0, "date"), "2022-03-01") << c.day;
        EXPECT_EQ(t(0, "pm2.5_24h"), c.pm25) << c.day;
        EXPECT_EQ(t(0, "pm2.5_24h_hours"), "24") << c.day;
        EXPECT_NE(o.err.find("1 station-days without any value"), std::string::npos) << o.err;
    }
}

// Hourly files named in any order, stations coming and going: each station's hours in time
// order, its moving means over the hours it has.
TEST(Hourly, FilesOutOfOrderMergePerStationInTimeOrder) {
    ScratchFolder folder;
    folder.Write("c.csv", RowsHeader + RowLine(Label(1, 3), "A", "60", "30", "50") +
                              RowLine(Label(1, 3), "C", "60", "30", "50"));
    folder.Write("a.csv", RowsHeader + RowLine(Label(1, 1), "A", "60", "10", "50") +
                              RowLine(Label(1, 1), "C", "60", "10", "50"));
    folder.Write("b.csv", RowsHeader + RowLine(Label(1, 2), "B", "60", "20", "50") +
                              RowLine(Label(1, 2), "A", "60", "20", "50"));
    const Outcome o = Hourly(folder, {"--report", "hourly", "c.csv", "a.csv", "b.csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Table t(o.out);
    ASSERT_EQ(t.size(), 6u) << o.out;
    std::vector<std::string> seen;
    for (std::size_t r = 0; r < t.size(); ++r) {
        seen.push_back(t(r, "station") + " " + t(r, "time") + " " + t(r, "pm2.5_24h_hours"));
    }
    // Files go in the order of their first hour, rows in their file's order.
    const std::vector<std::string> expected{"A 2022-03-01T01:00 1", "C 2022-03-01T01:00 1",
                                            "B 2022-03-01T02:00 1", "A 2022-03-01T02:00 2",
                                            "A 2022-03-01T03:00 3", "C 2022-03-01T03:00 2"};
    EXPECT_EQ(seen, expected) << o.out;
    // A folder stands for its files.
    const Outcome whole = Hourly(folder, {"--report", "hourly", "."});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, o.out);

    // Parsed by one thread or by workers ahead of the averaging: the same rows and messages.
    folder.Write("e.csv", RowsHeader + RowLine(Label(1, 4), "A", "6x", "30", "50") +
                              RowLine(Label(1, 4), "B", "60", "30", "50"));
    const Outcome one = Hourly(folder, {"--report", "hourly", "--threads", "1", "."});
    const Outcome two = Hourly(folder, {"--report", "hourly", "--threads", "2", "."});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(two.status, one.status);
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(two.err, one.err);
    EXPECT_NE(one.err.find("e.csv:2: pm10: '6x' is no concentration"), std::string::npos)
        << one.err;
    std::remove(folder.File("e.csv").c_str());

    // Output that cannot be written stops the run, workers and all, with the reason.
    const Outcome full = RunCli({"aqi", "--from-hourly", "--standard", "hj633-2012", "--report",
                                 "hourly", "--threads", "2", "."},
                                "", folder.path(), "/dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;

    // A station going back in time is a row error; the rest stays.
    folder.Write("d.csv", RowsHeader + RowLine(Label(1, 2), "C", "60", "99", "50") +
                              RowLine(Label(1, 4), "C", "60", "99", "50"));
    const Outcome back = Hourly(folder, {"--report", "hourly", "a.csv", "c.csv", "d.csv"});
    EXPECT_EQ(back.status, 1);
    EXPECT_NE(back.err.find("c.csv:3: station C at 2022-03-01T03:00 comes after "
                            "2022-03-01T04:00: the files overlap in time"),
              std::string::npos)
        << back.err;
}

TEST(Hourly, CheckComparesThePublishedFigures) {
    ScratchFolder folder;
    // PM2.5 44: 61.25 → 62, primary PM2.5; the second row publishes 63 and PM10.
    folder.Write("hour.csv", RowsHeader +
                                 RowLine("2022-01-04T16:00:00", "1142A", "47", "44", "100", "36",
                                         "5", "0.8", "62", "细颗粒物(PM2.5)") +
                                 RowLine("2022-01-04T16:00:00", "1143A", "47", "44", "100", "36",
                                         "5", "0.8", "63", "颗粒物(PM10)") +
                                 RowLine("2022-01-04T16:00:00", "1144A", "150", "75", "100", "36",
                                         "5", "0.8", "100", "\"颗粒物(PM10),细颗粒物(PM2.5)\"") +
                                 RowLine("2022-01-04T16:00:00", "1145A", "47", "44", "100", "36",
                                         "5", "0.8", "NA", "NA"));
    const Outcome o =
        Hourly(folder, {"--report", "hourly", "--particulates", "1h", "--check", "hour.csv"});
    EXPECT_EQ(o.status, 1) << o.err;
    const Table t(o.out);
    ASSERT_EQ(t.size(), 4u) << o.out;
    EXPECT_EQ(t(0, "check"), "ok");
    EXPECT_EQ(t(1, "check"), "aqi 63≠62; primary PM10≠PM2.5");
    EXPECT_EQ(t(2, "check"), "ok"); // a tie, named both ways
    EXPECT_EQ(t(3, "check"), "not published");
    EXPECT_NE(o.err.find("check: 2 ok, 1 differ, 1 without a published AQI"), std::string::npos)
        << o.err;

    folder.Write("good.csv", RowsHeader + RowLine("2022-01-04T16:00:00", "1142A", "47", "44", "100",
                                                  "36", "5", "0.8", "62", "细颗粒物(PM2.5)"));
    const Outcome good =
        Hourly(folder, {"--report", "hourly", "--particulates", "1h", "--check", "good.csv"});
    EXPECT_EQ(good.status, 0) << good.err;

    const Outcome daily = Hourly(folder, {"--check", "good.csv"});
    EXPECT_EQ(daily.status, 2);
    EXPECT_NE(daily.err.find("give --report hourly"), std::string::npos) << daily.err;
}

// A few real published rows (see hourly/README.md): the column named o3_24h reproduces every
// published AQI, the one named o3 does not.
TEST(Hourly, ThePlatformsO3ColumnIsTheOneThatReproducesItsAqi) {
    const std::string real = HALVENT_HOURLY_FIXTURES "/2022-07-15T15-rows.csv";
    ScratchFolder folder;
    const Outcome o =
        Hourly(folder, {"--report", "hourly", "--particulates", "1h", "--check", real});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("check: 12 ok, 0 differ"), std::string::npos) << o.err;
    const Outcome other = Hourly(folder, {"--report", "hourly", "--particulates", "1h", "--check",
                                          "--column", "o3=o3", real});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find(" differ"), std::string::npos) << other.err;
    EXPECT_EQ(other.err.find(" 0 differ"), std::string::npos) << other.err;
}

TEST(Hourly, HeadersAndCellsAsTheFilesWriteThem) {
    ScratchFolder folder;
    // Chinese headers with units; "/" is not monitored, NA and "—" missing.
    folder.Write("cn.csv", "监测时间,站点编码,PM2.5(μg/m³),颗粒物(PM10),二氧化氮浓度,臭氧,CO\n"
                           "2022-03-01 16:00,X1,44,47,/,NA,—\n");
    const Outcome o = Hourly(folder, {"--report", "hourly", "--particulates", "1h", "cn.csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Table t(o.out);
    ASSERT_EQ(t.size(), 1u) << o.out;
    EXPECT_EQ(t(0, "pm2.5_1h"), "44");
    EXPECT_EQ(t(0, "no2_1h"), "/");
    EXPECT_EQ(t(0, "o3_1h"), "");
    EXPECT_EQ(t(0, "aqi"), "62");

    // An empty file, as the archive keeps some hours, is skipped with a warning.
    folder.Write("empty.csv", "");
    const Outcome skipped =
        Hourly(folder, {"--report", "hourly", "--particulates", "1h", "empty.csv", "cn.csv"});
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(skipped.out, o.out);
    EXPECT_NE(skipped.err.find("warning: empty.csv: empty, skipped"), std::string::npos)
        << skipped.err;

    struct Fault {
        const char* tag;
        std::string file;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Fault> faults{
        {"a header of no layout",
         "when,where,what\n1,2,3\n",
         {},
         2,
         "bad.csv: the header fits none of the hourly layouts: expected station rows"},
        {"a forced layout that does not fit",
         "station,time,pollutant,value\n",
         {"--layout", "station-columns"},
         2,
         "expected date, hour, type, stations..."},
        {"a bad cell is a row error, never zero",
         RowsHeader + RowLine("2022-03-01T16:00:00", "X1", "47", "4x4", "100"),
         {},
         1,
         "bad.csv:2: pm2_5: '4x4' is no concentration"},
        {"an unknown --column key",
         RowsHeader,
         {"--column", "pm=pm10"},
         2,
         "--column pm=pm10: KEY is one of station, time, so2"},
        {"a negative cell",
         RowsHeader + RowLine("2022-03-01T16:00:00", "X1", "47", "-3", "100"),
         {},
         1,
         "'-3' is no concentration"},
        {"a bad hour",
         RowsHeader + RowLine("2022-03-01T16:30:00", "X1", "47", "3", "100"),
         {},
         1,
         "bad.csv:2: timepoint: '2022-03-01T16:30:00' is no hour"},
    };
    for (const Fault& f : faults) {
        folder.Write("bad.csv", f.file);
        std::vector<std::string> args = f.args;
        args.insert(args.end(), {"--report", "hourly", "bad.csv"});
        const Outcome bad = Hourly(folder, args);
        EXPECT_EQ(bad.status, f.status) << f.tag << "\n" << bad.err;
        EXPECT_NE(bad.err.find(f.message), std::string::npos) << f.tag << "\n" << bad.err;
        EXPECT_EQ(bad.out.find(",X1,"), std::string::npos) << f.tag; // the row is not averaged
    }
}

TEST(Hourly, TrapsAreNamed) {
    ScratchFolder folder;
    std::string rows = RowsHeader;
    for (const char* co : {"800", "1200", "1500", "0.9"}) {
        rows +=
            RowLine("2022-03-01T16:00:00", std::string("S") + co, "47", "44", "100", "36", "5", co);
    }
    folder.Write("co.csv", rows);
    const Outcome o = Hourly(folder, {"--report", "hourly", "--particulates", "1h", "co.csv"});
    EXPECT_NE(o.err.find("warning: CO: 3 of 4 hourly values lie above 150 mg/m³"),
              std::string::npos)
        << o.err;

    // The same trap in a file of daily values and in a single reading; CO in mg/m³ is quiet.
    const Outcome file =
        RunCli({"aqi", "--standard", "hj633-2012"}, "co,pm2.5\n800,40\n1200,50\n1.5,10\n");
    EXPECT_NE(file.err.find("co: 2 of 3 values lie above 60 mg/m³, the top of the CO 24-hour "
                            "table"),
              std::string::npos)
        << file.err;
    const Outcome fine =
        RunCli({"aqi", "--standard", "hj633-2012"}, "co,pm2.5\n800,40\n1.2,50\n1.5,10\n");
    EXPECT_EQ(fine.err.find("lie above"), std::string::npos) << fine.err;
    const Outcome reading = RunCli({"aqi", "--format", "json", "co=900", "pm2.5=40.50"});
    EXPECT_NE(reading.err.find("warning: CO 24-hour 900 lies above 60 mg/m³"), std::string::npos)
        << reading.err;
    const Json single = Json::parse(reading.out);
    EXPECT_EQ(single["sub_indices"][0]["concentration"], 900);
    EXPECT_EQ(single["sub_indices"][1]["concentration"], 40.5);
    EXPECT_EQ(RunCli({"aqi", "co=0.9"}).err, "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"aqi", "--format", "jsonl", "co=0.9"},
          std::vector<std::string>{"assess", "--format", "jsonl", "1", "2", "3"}}) {
        const Outcome refused = RunCli(args);
        EXPECT_EQ(refused.status, 2) << args[0];
        EXPECT_NE(refused.err.find("--format jsonl is for files"), std::string::npos)
            << refused.err;
    }

    // JSON lines for any file: quoted delimiters stay in their string, a decimal comma is read.
    struct Lines {
        const char* tag;
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    const std::vector<Lines> lines{
        {"commas",
         {"--allow-missing"},
         "co,pm2.5,city\n0.8,40,\"Bei, jing\"\n",
         R"({"co":0.8,"pm2.5":40,"city":"Bei, jing","co_24h_iaqi":20,"pm2.5_24h_iaqi":57,)"
         R"("aqi":57,"primary":"PM2.5","exceeding":null,"level":"二级","category":"良",)"
         R"("level_number":2,"colour":"#FFFF00","beyond_scale":null,"standard":"HJ 633-2012","missing":null,"error":null})"
         "\n"},
        {"decimal comma",
         {"--decimal-comma"},
         "co;pm2.5\n0,8;007\n",
         R"({"co":0.8,"pm2.5":"007","co_24h_iaqi":20,"pm2.5_24h_iaqi":10,"aqi":20,)"
         R"("primary":null,"exceeding":null,"level":"一级","category":"优",)"
         R"("level_number":1,"colour":"#00E400","beyond_scale":null,"standard":"HJ 633-2012","error":null})"
         "\n"},
    };
    for (const Lines& l : lines) {
        std::vector<std::string> args{"aqi", "--standard", "hj633-2012", "--format", "jsonl"};
        args.insert(args.end(), l.args.begin(), l.args.end());
        const Outcome o = RunCli(args, l.input);
        EXPECT_EQ(o.status, 0) << l.tag << "\n" << o.err;
        EXPECT_EQ(o.out, l.out) << l.tag;
    }

    // JSON lines: one object per row, numbers as numbers, empty cells null.
    const Outcome json = Hourly(
        folder, {"--report", "hourly", "--particulates", "1h", "--format", "jsonl", "co.csv"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<Json> objects;
    for (std::size_t start = 0; start < json.out.size();) {
        const std::size_t end = json.out.find('\n', start);
        objects.push_back(Json::parse(json.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[3]["station"], "S0.9");
    EXPECT_EQ(objects[3]["co_1h"], 0.9);
    EXPECT_EQ(objects[3]["aqi"], 62);
    EXPECT_TRUE(objects[3]["so2_24h"].is_null());
    EXPECT_EQ(objects[3]["primary"], "PM2.5");
}

// The daily row of `station` on `date`, or t.size().
std::size_t DayRow(const Table& t, const std::string& station, const std::string& date) {
    std::size_t r = 0;
    while (r < t.size() && (t(r, "station") != station || t(r, "date") != date)) {
        ++r;
    }
    return r;
}

// A station-day's PM2.5 mean and the hours behind it.
struct DayMean {
    const char* station;
    const char* date;
    const char* hours;
    const char* pm25;
};

void ExpectDayMeans(const Table& t, const std::vector<DayMean>& days) {
    for (const DayMean& d : days) {
        const std::size_t r = DayRow(t, d.station, d.date);
        ASSERT_LT(r, t.size()) << d.station << " " << d.date;
        EXPECT_EQ(t(r, "pm2.5_24h_hours"), d.hours) << d.station << " " << d.date;
        EXPECT_EQ(t(r, "pm2.5_24h"), d.pm25) << d.station << " " << d.date;
    }
}

// The README's fenced blocks in order: the language after the opening fence, and the text.
struct Fence {
    std::string language;
    std::string text;
};

std::vector<Fence> ReadmeFences() {
    std::ifstream in(HALVENT_README);
    std::vector<Fence> fences;
    std::optional<Fence> open;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            if (open) {
                fences.push_back(std::move(*open));
                open.reset();
            } else {
                open = Fence{line.substr(3), ""};
            }
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return fences;
}

// The index of the README's one sh block that holds `needle`, or the number of blocks.
std::size_t ReadmeShBlock(const std::vector<Fence>& fences, const std::string& needle) {
    std::size_t found = fences.size();
    for (std::size_t i = 0; i < fences.size(); ++i) {
        if (fences[i].language == "sh" && fences[i].text.find(needle) != std::string::npos) {
            EXPECT_EQ(found, fences.size()) << "two README blocks hold " << needle;
            found = i;
        }
    }
    return found;
}

// The README's published hour and its check, run as written; what it shows is what the README
// prints below it (standard output, then the summary line on standard error).
TEST(Hourly, TheReadmesCheckedHourRunsAsWritten) {
    const std::vector<Fence> fences = ReadmeFences();
    const std::size_t at = ReadmeShBlock(fences, "--check 2022-07-15T15.csv");
    ASSERT_LT(at + 1, fences.size());
    ScratchFolder folder;
    const Outcome o = RunShell(fences[at].text, folder.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out + o.err, fences[at + 1].text);
}

// A year of the archive's station-row files, as it lays them out: a folder per date, a file per
// hour labelled by the hour it ends (Archive/2022-03-01/2022-03-01T00.csv). The values are made up
// per station s, natural day n (0 for 2022-01-01) and hour k = 1 ... 24 of it, so that each daily
// mean is known: PM2.5 30 + (7n + 11s) mod 40 + 2 (k mod 4), mean 33 + (7n + 11s) mod 40; PM10
// PM2.5 + 15 + k mod 2, mean +15.5; SO2 3 + s + k mod 3, mean 4 + s; NO2 15 + s + 5k mod 20,
// mean 22.5 + s; CO 0.3 + 0.1 (k mod 3), mean 0.4; O3 50 + 10 (k mod 8) + n mod 20, largest
// 120 + n mod 20 and every 8-hour mean 85 + n mod 20. The first half of the year is written as
// in 2022 (2022-03-01T05:00:00, the 1-hour O3 in o3_24h and a larger figure in o3), the second as
// in 2025 (2022-09-01T0500, o3_24h empty), and from October without the longitude and latitude,
// as the README's hour shows it. Station 1004A is gone from the files of 10 to 19 May,
// 1003A misses PM2.5 in the first five hours of 10 June, 1002A is listed without any value at
// 2022-10-01 12:00, and the file of 2022-08-08 08:00 is empty, as the archive keeps some hours.
void WriteArchiveYear(const ScratchFolder& folder) {
    static constexpr std::array<int, 12> monthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::array<std::string, 4> stations{"1001A", "1002A", "1003A", "1004A"};
    const std::string columns = "area,positionname,primarypollutant,aqi,pm10,pm10_24h,pm2_5,"
                                "pm2_5_24h,o3,o3_24h,o3_8h,o3_8h_24h,no2,no2_24h,so2,so2_24h,co,"
                                "co_24h\n";
    int dayOfYear = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= monthDays[month - 1]; ++day, ++dayOfYear) {
            char date[32];
            std::snprintf(date, sizeof date, "2022-%02d-%02d", month, day);
            std::filesystem::create_directories(folder.File("Archive/" + std::string(date)));
            for (int hour = 0; hour < 24; ++hour) {
                char name[96];
                std::snprintf(name, sizeof name, "Archive/%s/%sT%02d.csv", date, date, hour);
                if (month == 8 && day == 8 && hour == 8) {
                    folder.Write(name, "");
                    continue;
                }
                char time[48];
                std::snprintf(time, sizeof time, month <= 6 ? "%sT%02d:00:00" : "%sT%02d00", date,
                              hour);
                const int n = hour == 0 ? dayOfYear - 1 : dayOfYear;
                const int k = hour == 0 ? 24 : hour;
                const bool located = month <= 9;
                std::string text = located ? "timepoint,stationcode,longitude,latitude," + columns
                                           : "timepoint,stationcode," + columns;
                for (int s = 0; s < 4; ++s) {
                    const std::string line = std::string(time) + "," + stations[s] +
                                             (located ? ",116.3621,39.8784" : "") + ",北京市,站点" +
                                             std::to_string(s) + ",,";
                    if (s == 3 && month == 5 && day >= 10 && day <= 19) {
                        continue;
                    }
                    if (s == 1 && month == 10 && day == 1 && hour == 12) {
                        text += line + ",,,,,,,,,,,,,,\n";
                        continue;
                    }
                    const int pm25 = 30 + (7 * n + 11 * s + 400) % 40 + 2 * (k % 4);
                    const bool pm25Gone = s == 2 && month == 6 && day == 10 && hour <= 5;
                    const int o3 = 50 + 10 * (k % 8) + (n + 20) % 20;
                    const std::string o3Columns =
                        month <= 6 ? std::to_string(o3 + 26) + "," + std::to_string(o3)
                                   : std::to_string(o3) + ",";
                    text += line + "60," + std::to_string(pm25 + 15 + k % 2) + ",70," +
                            (pm25Gone ? "" : std::to_string(pm25)) + ",40," + o3Columns +
                            ",90,90," + std::to_string(15 + s + 5 * k % 20) + ",25," +
                            std::to_string(3 + s + k % 3) + ",5,0." + std::to_string(3 + k % 3) +
                            ",0.4\n";
                }
                folder.Write(name, text);
            }
        }
    }
}

TEST(Hourly, TheReadmesYearOfTheArchiveRunsAsWritten) {
    const std::vector<Fence> fences = ReadmeFences();
    const std::size_t at = ReadmeShBlock(fences, "Archive/2022-*/");
    ASSERT_LT(at, fences.size());
    const std::string& command = fences[at].text;
    ASSERT_EQ(std::count(command.begin(), command.end(), '\n'), 1) << command;
    ScratchFolder folder;
    WriteArchiveYear(folder);
    const Outcome o = RunShell(command, folder.path());
    ASSERT_EQ(o.status, 0) << o.err;
    // 2021-12-31 ends at 2022-01-01 00:00, the one hour of it in the files; and 1004A's 19 May
    // ends with the file of 20 May 00:00.
    EXPECT_EQ(o.err, "warning: Archive/2022-08-08/2022-08-08T08.csv: empty, skipped\n"
                     "5 station-days without any value: no row written for them\n");
    const Table t(folder.Read("daily-2022.csv"));
    std::map<std::string, int> rows;
    for (std::size_t r = 0; r < t.size(); ++r) {
        ++rows[t(r, "station")];
    }
    const std::map<std::string, int> expected{
        {"1001A", 365}, {"1002A", 365}, {"1003A", 365}, {"1004A", 355}};
    EXPECT_EQ(rows, expected);
    ASSERT_EQ(t.size(), 1450u);
    const auto row = [&](const std::string& station, const std::string& date) {
        const std::size_t r = DayRow(t, station, date);
        EXPECT_LT(r, t.size()) << "no row of " << station << " on " << date;
        return std::min(r, t.size() - 1);
    };

    // 1001A on 1 March (n = 59, written as in 2022): PM2.5 33 + 413 mod 40 = 46, IAQI 50 + 11 ×
    // 50 / 40 = 63.75 → 64; PM10 61.5 → 55.75 → 56; O3 1-hour 120 + 19 = 139 → 43.4 → 44, 8-hour
    // 104 → 50 + 4 × 50 / 60 → 54; NO2 22.5 → 28.1 → 29; SO2 4; CO 0.4 → 10. AQI 64, PM2.5.
    const std::size_t march = row("1001A", "2022-03-01");
    const std::vector<std::pair<std::string, std::string>> cells{
        {"pm2.5_24h", "46"},   {"pm2.5_24h_hours", "24"},
        {"pm10_24h", "61.5"},  {"o3_1h", "139"},
        {"o3_1h_hours", "24"}, {"o3_8h", "104"},
        {"o3_8h_hours", "8"},  {"no2_24h", "22.5"},
        {"so2_24h", "4"},      {"co_24h", "0.4"},
        {"aqi", "64"},         {"primary", "PM2.5"},
        {"level", "二级"},     {"missing", ""}};
    for (const auto& [column, value] : cells) {
        EXPECT_EQ(t(march, column), value) << column;
    }
    // Written as in 2025, the 1-hour O3 is in o3: 1002A on 1 September (n = 243): 120 + 3.
    EXPECT_EQ(t(row("1002A", "2022-09-01"), "o3_1h"), "123");
    EXPECT_EQ(t(row("1002A", "2022-09-01"), "so2_24h"), "5");

    // A whole day without longitude and latitude (n = 318): 33 + 2226 mod 40; then hours short
    // of a full day, each still at least 20 but the one below.
    ExpectDayMeans(
        t, {
               {"1001A", "2022-11-15", "24", "59"},
               {"1001A", "2022-12-31", "23", "61.130434782608"}, // the last hour is 2023's file
               {"1004A", "2022-05-09", "23", "42.130434782608"}, // 20 May 00:00 absent
               {"1002A", "2022-08-08", "23", "57.130434782608"}, // the empty file
               {"1002A", "2022-10-01", "23", "35.130434782608"}, // listed without values
               {"1003A", "2022-06-10", "19", ""},                // PM2.5 below 20 hours
           });
    const std::size_t june = row("1003A", "2022-06-10");
    EXPECT_EQ(t(june, "missing"), "pm2.5_24h");
    EXPECT_EQ(t(june, "pm10_24h_hours"), "24");
    // The AQI from the other values (n = 160, s = 2): PM10 55 + 15.5 = 70.5 → 60.25 → 61.
    EXPECT_EQ(t(june, "aqi"), "61");
    EXPECT_EQ(t(june, "primary"), "PM10");
}

// The station-column files as public descriptions of them lay them out: a file a day
// (china_sites_20220301.csv), the date as 20220301, hours 0 ... 23, each hour's types in the order
// AQI, PM2.5, PM2.5_24h, PM10, PM10_24h, SO2, SO2_24h, NO2, NO2_24h, O3, O3_24h, O3_8h,
// O3_8h_24h, CO, CO_24h, a missing value as an empty cell, and no primary pollutant. Read alike
// with LF, CRLF and a byte-order mark. PM2.5 is 40 + the hour's label, so a natural day holds
// 41 ... 63 and the next date's 40.
TEST(Hourly, StationColumnsAsTheDailyFilesLayThemOut) {
    const std::vector<std::string> types{"AQI",    "PM2.5",   "PM2.5_24h", "PM10",    "PM10_24h",
                                         "SO2",    "SO2_24h", "NO2",       "NO2_24h", "O3",
                                         "O3_24h", "O3_8h",   "O3_8h_24h", "CO",      "CO_24h"};
    const auto day = [&](const std::string& date, const std::string& eol) {
        std::string text = "date,hour,type,1001A,1002A,1003A" + eol;
        for (int h = 0; h < 24; ++h) {
            for (const std::string& type : types) {
                std::string value = "999"; // the moving means, not read
                if (type == "AQI") {
                    value = "";
                } else if (type == "PM2.5") {
                    value = std::to_string(40 + h);
                } else if (type == "PM10") {
                    value = std::to_string(60 + h);
                } else if (type == "O3") {
                    value = std::to_string(80 + 2 * h);
                } else if (type == "SO2" || type == "NO2" || type == "CO") {
                    value = type == "SO2" ? "5" : type == "NO2" ? "20" : "0.6";
                }
                // PM2.5 55 is 75 on the daily breakpoints, above PM10 75 (63) and O3 110 (35).
                const bool published = type == "AQI" && date == "20220301" && h == 15;
                const bool gone = date == "20220301" && h >= 3 && h <= 6;
                text += date + "," + std::to_string(h) + "," + type + "," +
                        (published ? "75" : value) + "," + (published ? "76" : value) + "," +
                        (gone ? "" : value) + eol;
            }
        }
        return text;
    };
    std::string first;
    for (const std::string& start : {std::string(), std::string("\xEF\xBB\xBF")}) {
        for (const std::string& eol : {std::string("\n"), std::string("\r\n")}) {
            ScratchFolder folder;
            folder.Write("china_sites_20220302.csv", start + day("20220302", eol));
            folder.Write("china_sites_20220301.csv", start + day("20220301", eol));
            const std::string tag = (start.empty() ? "" : "BOM ") + std::string(eol.size(), 'x');
            const Outcome daily = Hourly(folder, {"."});
            ASSERT_EQ(daily.status, 0) << tag << "\n" << daily.err;
            EXPECT_EQ(daily.err, "3 station-days without any value: no row written for them\n")
                << tag; // 28 February's last hour
            if (first.empty()) {
                first = daily.out;
            }
            EXPECT_EQ(daily.out, first) << tag;

            const Outcome check =
                Hourly(folder, {"--report", "hourly", "--particulates", "1h", "--check", "."});
            EXPECT_EQ(check.status, 1) << tag;
            EXPECT_NE(check.err.find("check: 1 ok, 1 differ, 138 without a published AQI"),
                      std::string::npos)
                << tag << "\n"
                << check.err;
            const Table hours(check.out);
            const std::size_t ok = hours.Find("published_aqi", "75");
            const std::size_t differs = hours.Find("published_aqi", "76");
            ASSERT_LT(ok, hours.size()) << tag;
            ASSERT_LT(differs, hours.size()) << tag;
            EXPECT_EQ(hours(ok, "time"), "2022-03-01T15:00");
            EXPECT_EQ(hours(ok, "published_primary"), "/");
            EXPECT_EQ(hours(ok, "primary"), "PM2.5");
            EXPECT_EQ(hours(ok, "check"), "ok");
            EXPECT_EQ(hours(differs, "check"), "aqi 76≠75");
        }
    }
    const Table t(first);
    ASSERT_EQ(t.size(), 6u) << first;
    ExpectDayMeans(t,
                   {
                       {"1001A", "2022-03-01", "24", "51.5"}, // (41 + ... + 63 + 40) / 24
                       {"1003A", "2022-03-01", "20", "52.9"}, // without 03:00 ... 06:00 (43 ... 46)
                       {"1001A", "2022-03-02", "23", "52"}, // 41 ... 63; 3 March 00:00 is not given
                   });
}

} // namespace
// The platform labels an hour by its end: 2026-03-01 00:00 is the last hour of 28 February and
// was published under HJ 633-2012; the hour after it under HJ 633-2026. PM2.5 75 tells them
// apart: 100 on the 2012 table, 114 on the 2026 one.
TEST(Hourly, InForceTakesTheEditionOfTheHoursDay) {
    ScratchFolder folder;
    folder.Write("switch.csv", RowsHeader + RowLine("2026-02-28 23:00:00", "S1", "40", "75", "50") +
                                   RowLine("2026-03-01 00:00:00", "S1", "40", "75", "50") +
                                   RowLine("2026-03-01 01:00:00", "S1", "40", "75", "50"));
    const Outcome o = RunCli({"aqi", "--from-hourly", "--standard", "in-force", "--report",
                              "hourly", "--particulates", "1h", "switch.csv"},
                             "", folder.path());
    ASSERT_EQ(o.status, 0) << o.err;
    const Table t(o.out);
    ASSERT_EQ(t.size(), 3u) << o.out;
    EXPECT_EQ(t(0, "standard"), "HJ 633-2012");
    EXPECT_EQ(t(0, "aqi"), "100");
    EXPECT_EQ(t(1, "standard"), "HJ 633-2012");
    EXPECT_EQ(t(1, "aqi"), "100");
    EXPECT_EQ(t(2, "standard"), "HJ 633-2026");
    EXPECT_EQ(t(2, "aqi"), "114");
    EXPECT_EQ(t(2, "pm2.5_1h_rounded"), "75");
}

} // namespace halvent::cli::test
