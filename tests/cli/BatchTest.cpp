// CSV files through the built program: columns, failing rows, options, and the output file.
#include "Batch.h"

#include "Assessment.h"
#include "CliProcess.h"
#include "Csv.h"
#include "DialogTexts.h"
#include "IndexTable.h"
#include "Interval.h"
#include "NumberText.h"
#include "Readings.h"
#include "ScaleRules.h"
#include "WindowTexts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace halvent::cli::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Parse(const std::string& text, char delimiter = ',') {
    return ReadRecords(text, delimiter);
}

std::size_t Column(const Rows& rows, const std::string& name) {
    for (std::size_t i = 0; i < rows.at(0).size(); ++i) {
        if (rows[0][i] == name) {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

const std::string AssessHeader =
    "so2_index,no2_index,tsp_index,index,primary,grade,grade_code,table,error";

TEST(Batch, AssessFindsItsColumnsByHeader) {
    RunCases({
        {"names in any case, other columns kept in their place",
         {"assess"},
         "day,SO2,No2,note,tsp\n1,0.12,0.12,x,0.3\n",
         0,
         "day,SO2,No2,note,tsp," + AssessHeader +
             "\n1,0.12,0.12,x,0.3,85,100,100,100,NO2、TSP,"
             "空气质量为良,II,TSP,\n",
         ""},
        {"Chinese names, PM10 column chooses its table",
         {"assess"},
         "日期,二氧化硫,二氧化氮,可吸入颗粒物\n1,0.02,0.03,0.151\n",
         0,
         "日期,二氧化硫,二氧化氮,可吸入颗粒物,so2_index,no2_index,pm10_index,index,primary,"
         "grade,grade_code,table,error\n1,0.02,0.03,0.151,20,19,101,101,PM10,空气质量为轻微污染,"
         "III1,PM10,\n",
         ""},
        {"--column names other headers",
         {"assess", "--column", "so2=s", "--column", "NO2=n", "--column", "tsp=t"},
         "s,n,t\n0.05,0.08,0.12\n",
         0,
         "s,n,t," + AssessHeader + "\n0.05,0.08,0.12,50,50,50,50,,空气质量为优,I,TSP,\n",
         ""},
        {"decimal comma",
         {"assess", "--decimal-comma"},
         "so2;no2;tsp\n0,0100005;0,081;1,5\n",
         0,
         "so2;no2;tsp;so2_index;no2_index;tsp_index;index;primary;grade;grade_code;table;error\n"
         "0,0100005;0,081;1,5;10;52;999;999;TSP;空气质量为重污染;V;TSP;\n",
         "halvent-cli: tsp: 1 of 1 values are above the table's top (1 mg/m3) and get the index "
         "999; if the file is in micrograms per m3, give --unit ug\n"},
        {"--particulate picks one of two particulate columns",
         {"assess", "--particulate", "pm10"},
         "so2,no2,tsp,pm10\n0.001,0.001,0.9,0.6\n",
         0,
         "so2,no2,tsp,pm10,so2_index,no2_index,pm10_index,index,primary,grade,grade_code,table,"
         "error\n0.001,0.001,0.9,0.6,1,1,500,500,PM10,空气质量为重污染,V,PM10,\n",
         ""},
    });
}

std::string Lowered(Pollutant p) {
    std::string name(PollutantName(p));
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name;
}

// The same readings as one file per direction and table: every row as the windows give it.
TEST(Batch, FilesGiveTheWindowsResults) {
    for (const Particulate particulate : Tables) {
        const auto pollutants = ReportedPollutants(particulate);
        SCOPED_TRACE(Lowered(pollutants[2]));
        std::string input = "so2,no2," + Lowered(pollutants[2]) + "\n";
        for (const auto& reading : ConcentrationReadings) {
            input += reading.second[0] + "," + reading.second[1] + "," + reading.second[2] + "\n";
        }
        const Outcome assessed = RunCli({"assess"}, input);
        EXPECT_EQ(assessed.status, 1);
        const Rows a = Parse(assessed.out);
        ASSERT_EQ(a.size(), ConcentrationReadings.size() + 1);
        for (std::size_t r = 0; r < ConcentrationReadings.size(); ++r) {
            const Texts& texts = ConcentrationReadings[r].second;
            SCOPED_TRACE(ConcentrationReadings[r].first);
            const auto& row = a[r + 1];
            // The windows' errors and negative concentrations, which the windows take as 0.
            const BatchOptions defaults;
            bool refused = false;
            for (std::size_t k = 0; k < 3 && !refused; ++k) {
                if (RowJob::IsMissing(texts[k], defaults)) {
                    EXPECT_EQ(row.back(), a[0][k] + ": " + RowJob::MissingMessage(texts[k]));
                    refused = true;
                    continue;
                }
                try {
                    CheckedSubIndexOfText(pollutants[k], texts[k], ".");
                } catch (const ConvertError& e) {
                    EXPECT_EQ(row.back(), a[0][k] + ": " + ErrorBoxText(e.message()));
                    refused = true;
                }
            }
            if (refused) {
                continue;
            }
            IndexReport report;
            AssessIndexFor(particulate, texts[0], texts[1], texts[2], ".", report);
            EXPECT_EQ(row[3], report.Label9);
            EXPECT_EQ(row[4], report.Label10);
            EXPECT_EQ(row[5], report.Label11);
            EXPECT_EQ("空气污染指数为" + row[6], report.Label12);
            EXPECT_EQ(row[7].empty() ? "" : "首要污染物为" + row[7], report.Label14);
            EXPECT_EQ(row[8], report.Label13);
            EXPECT_EQ(row[9], BandOf(StrToInt(row[6])).code);
            EXPECT_EQ(row.back(), "");
        }

        input = "so2_index,no2_index," + Lowered(pollutants[2]) + "_index\n";
        for (const auto& reading : IndexReadings) {
            input += reading.second[0] + "," + reading.second[1] + "," + reading.second[2] + "\n";
        }
        const Outcome back = RunCli({"concentrations"}, input);
        EXPECT_EQ(back.status, 1);
        const Rows b = Parse(back.out);
        ASSERT_EQ(b.size(), IndexReadings.size() + 1);
        for (std::size_t r = 0; r < IndexReadings.size(); ++r) {
            const Texts& texts = IndexReadings[r].second;
            SCOPED_TRACE(IndexReadings[r].first);
            const auto& row = b[r + 1];
            // The windows' errors and indices off the scale, which the windows give 999 or 0.
            bool refused = false;
            for (std::size_t k = 0; k < 3 && !refused; ++k) {
                try {
                    CheckedIndexOfText(texts[k]);
                } catch (const ConvertError& e) {
                    EXPECT_EQ(row.back(), b[0][k] + ": " + ErrorBoxText(e.message()));
                    refused = true;
                }
            }
            if (refused) {
                continue;
            }
            ConcentrationReport report;
            RequestConcentrationsFor(particulate, texts[0], texts[1], texts[2], ".", report);
            // The 999 marker has no concentration: an empty cell where the windows show 999.
            const std::array<const std::string*, 3> shown{&report.Label9, &report.Label10,
                                                          &report.Label11};
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(row[3 + k], StrToInt(texts[k]) == OverIndexMarker ? "" : *shown[k]);
            }
            EXPECT_EQ(row.back(), "");
        }
    }
}

TEST(Batch, HeaderAndFileFaultsExitWithTwo) {
    const std::vector<std::pair<std::vector<std::string>, std::pair<std::string, std::string>>>
        cases{
            {{"assess"}, {"so2,no2,tsp,pm10\n", "both a TSP and a PM10 column"}},
            {{"assess"}, {"so2,tsp\n1,1\n", "no NO2 column"}},
            {{"assess"}, {"so2,SO2,no2,tsp\n", "two SO2 columns, 'so2' and 'SO2'"}},
            {{"assess", "--column", "so2=x"}, {"so2,no2,tsp\n", "no column 'x'"}},
            {{"assess", "--column", "index=x"}, {"so2,no2,tsp\n", "the key is none of"}},
            {{"concentrations"}, {"day,aqi\n1,60\n", "no primary pollutant column"}},
            {{"concentrations"}, {"day,so2\n", "neither three index columns"}},
            {{"assess"}, {"", "no header row"}},
            {{"assess"}, {"so2,no2,\xff\n", "the header is not UTF-8"}},
            {{"assess"},
             {"so2,no2,tsp\n1,2,\"3\n4\n", "<stdin>:2: a quoted field that never ends"}},
            {{"assess"}, {"so2,no2,tsp\n1,2,3\n1,2\"x,3\n", "<stdin>:3: a quote inside"}},
            {{"assess", "--input", "/nonexistent/x.csv"}, {"", "cannot read /nonexistent/x.csv"}},
            {{"assess", "--decimal-comma", "--delimiter", ","}, {"", "choose another"}},
            {{"assess", "--format", "json"}, {"so2,no2,tsp\n", "--format is for single"}},
            {{"assess", "--interval"}, {"so2,no2,tsp\n", "--interval is for concentrations"}},
        };
    for (const auto& [args, io] : cases) {
        SCOPED_TRACE(io.second);
        const Outcome o = RunCli(args, io.first);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(io.second), std::string::npos) << o.err;
    }
}

template <std::size_t N> std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1); // NUL bytes included
}

TEST(Batch, RowsThatFailKeepTheirPlaceAndCells) {
    const std::string header = "id,so2,no2,tsp,note," + AssessHeader;
    const Outcome o = RunCli({"assess"}, Bytes("id,so2,no2,tsp,note\n"
                                               "1,0.05,0.08,0.12,\"two\nlines\"\n"
                                               "2,0.1,abc,0.1,x\n"
                                               "3,0.1,0.1\n"
                                               "4,0.1,0.1,0.1,x,extra\n"
                                               "5,1e400,0.1,0.1,x\n"
                                               "6,0.1,0.1,0.1,caf\xc3\n"
                                               "7,0.1\0,0.1,0.1,x\n"
                                               "8,0.001,0.001,0.001,\"a,\"\"b\"\"\"\n"));
    EXPECT_EQ(o.status, 1);
    const std::string utf8 =
        "the text is not UTF-8 (a file in GBK converts with iconv -f GBK -t UTF-8)";
    // Every row as wide as the header; the extra cell follows the message in the error cell.
    EXPECT_EQ(o.out,
              header + "\n" +
                  Bytes("1,0.05,0.08,0.12,\"two\nlines\",50,50,50,50,,空气质量为优,I,TSP,\n"
                        "2,0.1,abc,0.1,x,,,,,,,,,no2: 'abc' is not a valid floating point value.\n"
                        "3,0.1,0.1,,,,,,,,,,,\"the row has 3 fields, the header 5\"\n"
                        "4,0.1,0.1,0.1,x,,,,,,,,,\"the row has 6 fields, the header 5: extra\"\n"
                        "5,1e400,0.1,0.1,x,,,,,,,,,so2: Floating point overflow.\n"
                        "6,0.1,0.1,0.1,caf\xc3,,,,,,,,,note: ") +
                  utf8 +
                  Bytes("\n7,0.1\0,0.1,0.1,x,,,,,,,,,so2: '0.1\\x00' is not a valid floating point "
                        "value.\n"
                        "8,0.001,0.001,0.001,\"a,\"\"b\"\"\",1,1,1,1,,空气质量为优,I,TSP,\n"));
    // The line each record starts on, counting the line break inside the quoted field.
    EXPECT_EQ(o.err, "<stdin>:4: no2: 'abc' is not a valid floating point value.\n"
                     "<stdin>:5: the row has 3 fields, the header 5\n"
                     "<stdin>:6: the row has 6 fields, the header 5\n"
                     "<stdin>:7: so2: Floating point overflow.\n"
                     "<stdin>:8: note: " +
                         utf8 +
                         "\n<stdin>:9: so2: '0.1\\x00' is not a valid floating point value.\n"
                         "halvent-cli: 6 of 8 rows failed, the first on line 4 of <stdin>\n");
}

TEST(Batch, AllowMissingTakesTheIndexOverTheOthers) {
    const std::string header = "so2,no2,tsp," + AssessHeader;
    const std::string missingHeader = "so2,no2,tsp,so2_index,no2_index,tsp_index,index,primary,"
                                      "grade,grade_code,table,missing,error";
    const std::string input = "so2,no2,tsp\n0.12,NA,0.3\n, NA ,0.001\n,,NA\n";
    RunCases({
        {"--allow-missing",
         {"assess", "--allow-missing"},
         input,
         1,
         missingHeader + "\n0.12,NA,0.3,85,,100,100,TSP,空气质量为良,II,TSP,NO2,\n"
                         ", NA ,0.001,,,1,1,,空气质量为优,I,TSP,SO2、NO2,\n"
                         ",,NA,,,,,,,,,,No sub-index to assess.\n",
         "<stdin>:4: No sub-index to assess.\n"
         "halvent-cli: 1 of 3 rows failed, the first on line 4 of <stdin>\n"},
        {"the markers of spreadsheets and pandas, in any case",
         {"assess", "--allow-missing"},
         "so2,no2,tsp\n#N/A,n/a,0.3\nNaN,NULL,0.3\n",
         0,
         missingHeader + "\n#N/A,n/a,0.3,,,100,100,TSP,空气质量为良,II,TSP,SO2、NO2,\n"
                         "NaN,NULL,0.3,,,100,100,TSP,空气质量为良,II,TSP,SO2、NO2,\n",
         ""},
        {"--na replaces the markers and implies --allow-missing",
         {"assess", "--na", "-, missing"},
         "so2,no2,tsp\n-,MISSING,0.3\nNA,0.1,0.3\n",
         1,
         missingHeader + "\n-,MISSING,0.3,,,100,100,TSP,空气质量为良,II,TSP,SO2、NO2,\n"
                         "NA,0.1,0.3,,,,,,,,,,so2: 'NA' is not a valid floating point value.\n",
         "<stdin>:3: so2: 'NA' is not a valid floating point value.\n"
         "halvent-cli: 1 of 2 rows failed, the first on line 3 of <stdin>\n"},
        // A marker that looks like a number is the same marker in either spelling.
        {"a number-like --na value after a blank",
         {"assess", "--na", "-.5"},
         "so2,no2,tsp\n-.5,0.1,0.3\n",
         0,
         missingHeader + "\n-.5,0.1,0.3,,75,100,100,TSP,空气质量为良,II,TSP,SO2,\n",
         ""},
        {"a number-like --na value after =",
         {"assess", "--na=-.5"},
         "so2,no2,tsp\n-.5,0.1,0.3\n",
         0,
         missingHeader + "\n-.5,0.1,0.3,,75,100,100,TSP,空气质量为良,II,TSP,SO2,\n",
         ""},
        {"without it an empty or marked cell fails and points to it",
         {"assess"},
         "so2,no2,tsp\n0.12,,0.3\nN/A,0.1,0.1\n",
         1,
         header + "\n0.12,,0.3,,,,,,,,,no2: the cell is empty: --allow-missing takes it as no "
                  "measurement\nN/A,0.1,0.1,,,,,,,,,so2: 'N/A' marks a missing value: "
                  "--allow-missing takes it as no measurement\n",
         "<stdin>:2: no2: the cell is empty: --allow-missing takes it as no measurement\n"
         "<stdin>:3: so2: 'N/A' marks a missing value: --allow-missing takes it as no "
         "measurement\nhalvent-cli: 2 of 2 rows failed, the first on line 2 of <stdin>\n"},
    });
}

TEST(Batch, ConcentrationsFromReportsOfIndexAndPrimaryPollutant) {
    const std::string header = "date,API,首要污染物,so2_concentration,no2_concentration,"
                               "pm10_concentration,error";
    // The core's own message for a name that is no pollutant of the table.
    std::string unknown = "no error";
    try {
        ParsePrimaryPollutants("CO", Particulate::PM10);
    } catch (const ConvertError& e) {
        unknown = ErrorBoxText(e.message());
    }
    RunCases({
        {"named pollutants get their concentration",
         {"concentrations", "--particulate", "pm10"},
         "date,API,首要污染物\n1,120,可吸入颗粒物\n2,40,—\n3,75,so2、NO2\n4,60,\n5,60,CO\n",
         1,
         header +
             "\n1,120,可吸入颗粒物,,,0.19,\n2,40,—,,,,\n3,75,so2、NO2,0.1,0.1,,\n"
             "4,60,,,,,首要污染物: an overall index above 50 names its primary pollutant\n"
             "5,60,CO,,,,首要污染物: " +
             unknown + "\n",
         "<stdin>:5: 首要污染物: an overall index above 50 names its primary pollutant\n"
         "<stdin>:6: 首要污染物: " +
             unknown + "\nhalvent-cli: 2 of 5 rows failed, the first on line 5 of <stdin>\n"},
    });
}

// With --interval a report's primary pollutants get the range of the index, the others only the
// highest concentration below it, and at 50 or less every pollutant the highest that gives it.
TEST(Batch, IntervalsOfReports) {
    const Outcome o = RunCli({"concentrations", "--interval", "--particulate", "pm10", "--column",
                              "index=I", "--column", "primary=P"},
                             "P,I\nPM10,217\nSO2、NO2,81\n—,46\n无,0\nno2,999\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const Rows rows = Parse(o.out);
    ASSERT_EQ(rows.size(), 6u);
    const auto text = [](Pollutant p, std::int32_t index, bool high) {
        const auto range = ConcentrationRangeOf(p, index);
        return range ? ExactText(high ? range->high : range->low, ".") : "none";
    };
    struct Expected {
        std::int32_t index;
        std::vector<Pollutant> primary;
    };
    const std::vector<Expected> expected{{217, {Pollutant::PM10}},
                                         {81, {Pollutant::SO2, Pollutant::NO2}},
                                         {46, {}},
                                         {0, {}},
                                         {999, {Pollutant::NO2}}};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const auto& [index, primary] = expected[r];
        for (Pollutant p : ReportedPollutants(Particulate::PM10)) {
            std::string name(PollutantName(p));
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            SCOPED_TRACE(name + " at " + std::to_string(index));
            const auto& row = rows[r + 1];
            const bool named = std::find(primary.begin(), primary.end(), p) != primary.end();
            if (named) {
                // 999 marks a reading above the table: no concentration.
                EXPECT_EQ(row[Column(rows, name + "_concentration")],
                          index == OverIndexMarker
                              ? ""
                              : FloatToStr(IndexToConcentration(p, index), "."));
                EXPECT_EQ(row[Column(rows, name + "_low")], text(p, index, false));
                EXPECT_EQ(row[Column(rows, name + "_high")], text(p, index, true));
                continue;
            }
            EXPECT_EQ(row[Column(rows, name + "_concentration")], "");
            EXPECT_EQ(row[Column(rows, name + "_low")], "");
            // Below 999 the highest index the table gives is 500.
            const std::int32_t below = primary.empty() ? index : std::min(index - 1, 500);
            EXPECT_EQ(row[Column(rows, name + "_high")], text(p, below, true));
        }
    }
}

// Reads a bound as the program reads a concentration of the file.
double ReadBack(const std::string& text, bool microgram) {
    return NarrowToDouble(StrToFloat(microgram ? ShiftDecimalPoint(text, -3, ".") : text, "."));
}

// Every index the conversion gives, in both tables and both units: the bounds read back to that
// index, the doubles just outside them do not, and the program's own assess agrees.
TEST(Batch, IntervalBoundsReadBackToTheirIndex) {
    for (const char* table : {"tsp", "pm10"}) {
        for (const bool microgram : {false, true}) {
            SCOPED_TRACE(std::string(table) + (microgram ? " ug" : " mg"));
            const Pollutant particulate =
                std::string(table) == "pm10" ? Pollutant::PM10 : Pollutant::TSP;
            const std::array<Pollutant, 3> pollutants{Pollutant::SO2, Pollutant::NO2, particulate};
            std::string input = std::string("so2_index,no2_index,") + table + "_index\n";
            std::vector<std::int32_t> indices;
            for (std::int32_t i = 0; i <= 500; ++i) {
                indices.push_back(i);
            }
            indices.push_back(OverIndexMarker);
            for (std::int32_t i : indices) {
                input +=
                    std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "\n";
            }
            std::vector<std::string> args{"concentrations", "--interval"};
            if (microgram) {
                args.insert(args.end(), {"--unit", "ug"});
            }
            const Outcome o = RunCli(args, input);
            ASSERT_EQ(o.status, 0) << o.err;
            const Rows rows = Parse(o.out);
            ASSERT_EQ(rows.size(), indices.size() + 1);

            // The bounds as concentrations for assess, which must give the index back.
            std::string lows = std::string("so2,no2,") + table + "\n";
            std::string highs = lows;
            for (std::size_t r = 1; r < rows.size(); ++r) {
                const std::int32_t index = indices[r - 1];
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::string name = std::string(PollutantName(pollutants[k]));
                    SCOPED_TRACE(name + " " + std::to_string(index));
                    std::string lowerName = name;
                    for (char& c : lowerName) {
                        c = static_cast<char>(std::tolower(c));
                    }
                    const std::string& low = rows[r][Column(rows, lowerName + "_low")];
                    const std::string& high = rows[r][Column(rows, lowerName + "_high")];
                    const double lo = ReadBack(low, microgram);
                    const double hi = ReadBack(high, microgram);
                    EXPECT_EQ(ConcentrationToIndex(pollutants[k], lo), index);
                    EXPECT_EQ(ConcentrationToIndex(pollutants[k], hi), index);
                    if (lo > 0) {
                        EXPECT_NE(ConcentrationToIndex(pollutants[k], std::nextafter(lo, -1.0)),
                                  index);
                    }
                    if (!std::isinf(std::nextafter(hi, INFINITY))) {
                        EXPECT_NE(ConcentrationToIndex(pollutants[k], std::nextafter(hi, INFINITY)),
                                  index);
                    }
                    lows += low + (k < 2 ? "," : "\n");
                    highs += high + (k < 2 ? "," : "\n");
                }
            }
            for (const std::string* bounds : {&lows, &highs}) {
                std::vector<std::string> assess{"assess"};
                if (microgram) {
                    assess.insert(assess.end(), {"--unit", "ug"});
                }
                const Outcome back = RunCli(assess, *bounds);
                ASSERT_EQ(back.status, 0) << back.err;
                const Rows b = Parse(back.out);
                for (std::size_t r = 1; r < b.size(); ++r) {
                    for (std::size_t k = 3; k < 6; ++k) {
                        EXPECT_EQ(b[r][k], std::to_string(indices[r - 1])) << "row " << r;
                    }
                }
            }
        }
    }
}

TEST(Batch, MicrogramsGiveWhatMilligramsGive) {
    const Outcome mg = RunCli({"assess"}, "so2,no2,tsp\n0.0100005,0.081,0.3\n2.621,0.5,1.001\n");
    const Outcome ug =
        RunCli({"assess", "--unit", "ug"}, "so2,no2,tsp\n10.0005,81,300\n2621,500,1001\n");
    ASSERT_EQ(mg.status, 0);
    ASSERT_EQ(ug.status, 0);
    const Rows a = Parse(mg.out);
    const Rows b = Parse(ug.out);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(std::vector(a[r].begin() + 3, a[r].end()),
                  std::vector(b[r].begin() + 3, b[r].end()));
    }
    // And back: concentrations in µg/m3 are the mg/m3 texts with the point moved; 999 has none.
    const Outcome c =
        RunCli({"concentrations", "--unit", "ug"}, "so2,no2,tsp\n150,101,499\n1,999,0\n");
    EXPECT_EQ(c.out, "so2,no2,tsp,so2_concentration,no2_concentration,tsp_concentration,error\n"
                     "150,101,499,475,121.6,998.75,\n1,999,0,1,,0,\n");
}

TEST(Batch, SeparatorsByteOrderMarksAndLineEnds) {
    RunCases({
        {"decimal comma, semicolons between fields",
         {"concentrations", "--decimal-comma"},
         "so2;no2;tsp\n101;101;301\n",
         0,
         "so2;no2;tsp;so2_concentration;no2_concentration;tsp_concentration;error\n"
         "101;101;301;0,1565;0,1216;0,6275;\n",
         ""},
        {"tab delimiter, a comma is a plain character",
         {"assess", "--delimiter", "tab"},
         "so2\tno2\ttsp\tnote\n0.05\t0.08\t0.12\ta,b\n",
         0,
         "so2\tno2\ttsp\tnote\tso2_index\tno2_index\ttsp_index\tindex\tprimary\tgrade\t"
         "grade_code\ttable\terror\n0.05\t0.08\t0.12\ta,"
         "b\t50\t50\t50\t50\t\t空气质量为优\tI\tTSP\t\n",
         ""},
        {"a byte order mark read goes out again, CRLF kept",
         {"assess"},
         "\xEF\xBB\xBFso2,no2,tsp\r\n0.05,0.08,0.12\r\n",
         0,
         "\xEF\xBB\xBFso2,no2,tsp," + AssessHeader +
             "\r\n0.05,0.08,0.12,50,50,50,50,,空气质量为优,I,TSP,\r\n",
         ""},
        {"--bom writes one",
         {"assess", "--bom"},
         "so2,no2,tsp\n0.05,0.08,0.12",
         0,
         "\xEF\xBB\xBFso2,no2,tsp," + AssessHeader +
             "\n0.05,0.08,0.12,50,50,50,50,,空气质量为优,I,TSP,\n",
         ""},
    });
}

TEST(Batch, StrictStopsAtTheFirstFailingRow) {
    ScratchFolder folder;
    folder.Write("in.csv", "so2,no2,tsp\n0.1,0.1,0.1\n0.1,x,0.1\n0.1,y,0.1\n");
    const Outcome o = RunCli({"assess", "--strict", "--input", "in.csv", "--output", "out.csv"}, "",
                             folder.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "in.csv:3: no2: 'x' is not a valid floating point value.\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.csv"});
}

// A file name that looks like a number is the name as typed.
TEST(Batch, NumberLikeFileNamesAreTakenAsTyped) {
    ScratchFolder folder;
    folder.Write("-.5", "so2,no2,tsp\n0.05,0.08,0.12\n");
    const Outcome o = RunCli({"assess", "--input", "-.5", "--output", "-.25"}, "", folder.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"-.25", "-.5"}));
    EXPECT_EQ(folder.Read("-.25"), RunCli({"assess"}, folder.Read("-.5")).out);
}

TEST(Batch, OutputFileReplacesTheOldOnlyWhenComplete) {
    ScratchFolder folder;
    const std::string good = "so2,no2,tsp\n0.05,0.08,0.12\n";
    folder.Write("in.csv", good);
    folder.Write("bad.csv", "so2,no2\n0.1,0.1\n");
    folder.Write("out.csv", "old\n");

    // A run that fails leaves the old file and nothing beside it.
    for (const char* input : {"bad.csv", "missing.csv"}) {
        SCOPED_TRACE(input);
        const Outcome o =
            RunCli({"assess", "--input", input, "--output", "out.csv"}, "", folder.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(folder.Read("out.csv"), "old\n");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.csv", "in.csv", "out.csv"}));
    }

    // A complete run replaces it, with the mode of a new file under the umask.
    const mode_t mask = ::umask(022);
    const Outcome o =
        RunCli({"assess", "--input", "in.csv", "--output", "out.csv"}, "", folder.path());
    ::umask(mask);
    EXPECT_EQ(o.status, 0);
    const std::string expected = RunCli({"assess"}, good).out;
    EXPECT_EQ(folder.Read("out.csv"), expected);
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("out.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // The input itself as the output: read to the end before it is replaced.
    const Outcome same =
        RunCli({"assess", "--input", "in.csv", "--output", "in.csv"}, "", folder.path());
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(folder.Read("in.csv"), expected);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.csv", "in.csv", "out.csv"}));
}

// Interrupted while reading from a pipe that never ends: the old file stays, the temporary goes.
TEST(Batch, InterruptedRunLeavesTheOldFile) {
    ScratchFolder folder;
    folder.Write("out.csv", "old\n");
    ASSERT_EQ(::mkfifo(folder.File("in").c_str(), 0600), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    std::vector<std::string> args{HALVENT_CLI, "assess", "--input", "in", "--output", "out.csv"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, HALVENT_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    const int writer = ::open(folder.File("in").c_str(), O_WRONLY); // waits for the program
    ASSERT_GE(writer, 0);
    const std::string head = "so2,no2,tsp\n0.1,0.1,0.1\n";
    ASSERT_EQ(::write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // The temporary file exists once the program has opened its input; wait until it shows.
    for (int tries = 0; folder.Names().size() < 3 && tries < 2000; ++tries) {
        ::usleep(5000);
    }
    EXPECT_EQ(folder.Names().size(), 3u);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(folder.Read("out.csv"), "old\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in", "out.csv"}));
}

} // namespace
} // namespace halvent::cli::test

namespace halvent::cli::test {
namespace {

struct HostileFile {
    const char* tag;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::vector<std::string> out; // texts standard output holds
    std::vector<std::string> err; // texts standard error holds
};

// Files as they come from monitors, spreadsheets and other programs: each gets its own clear
// outcome, never a plausible wrong number with status 0.
TEST(Batch, HostileFiles) {
    const std::string gbk = "\xb1\xb1\xbe\xa9"; // 北京 in GBK
    const std::vector<HostileFile> cases{
        {"a monitor's negative reading fails its row",
         {"assess"},
         "SO2,NO2,PM10\n-0.074,0.1,0.1\n0.1,0.1,0.1\n",
         1,
         {"-0.074,0.1,0.1,,,,,,,,,SO2: '-0.074' is negative: no concentration is below zero.\n",
          "0.1,0.1,0.1,75,75,75,75,"},
         {"<stdin>:2: SO2: '-0.074' is negative",
          "halvent-cli: 1 of 2 rows failed, the first on line 2 of <stdin>\n"}},
        {"micrograms read as milligrams: rows as the table gives them, one warning per column",
         {"assess"},
         "date,SO2,NO2,PM10\n1,88,67,277\n2,0.05,0.04,0.1\n3,90,0.05,300\n",
         0,
         {"1,88,67,277,999,999,999,999,"},
         {"halvent-cli: SO2: 2 of 3 values are above the table's top (2.62 mg/m3) and get the "
          "index 999; if the file is in micrograms per m3, give --unit ug\n",
          "halvent-cli: PM10: 2 of 3 values"}},
        {"indices off the scale fail, 999 has no concentration",
         {"concentrations", "--particulate", "pm10"},
         "API,primary\n501,PM10\n-5,—\n999,PM10\n1000,PM10\n",
         1,
         {"501,PM10,,,,\"API: '501' is no index of the scale: 0 to 500, or 999 above it.\"\n",
          "-5,—,,,,\"API: '-5' is no index", "999,PM10,,,,\n", "1000,PM10,,,,\"API: '1000'"},
         {"halvent-cli: 3 of 4 rows failed, the first on line 2 of <stdin>\n"}},
        {"the same with --interval: 999 keeps its range above the table",
         {"concentrations", "--interval", "--particulate", "pm10"},
         "API,primary\n501,PM10\n999,PM10\n",
         1,
         {"501,PM10,,,,,,,,,,\"API: '501' is no index",
          "999,PM10,,,2.62,,,0.94,,0.6000000000000001,1.7976931348623157E308,\n"},
         {"<stdin>:2: API: '501'"}},
        {"index columns off the scale",
         {"concentrations"},
         "so2,no2,tsp\n10,998,10\n",
         1,
         {"10,998,10,,,,\"no2: '998' is no index"},
         {}},
        {"assess on its own output",
         {"assess"},
         "date,so2,no2,tsp,so2_index,no2_index,tsp_index,index,primary,grade,grade_code,table,"
         "error\n",
         2,
         {},
         {"halvent-cli: the header already has the columns so2_index, no2_index, tsp_index, "
          "index, primary, grade, grade_code, table that assess writes: is this its own "
          "output?"}},
        {"concentrations reads the indices assess wrote, its error column too",
         {"concentrations"},
         "so2,no2,tsp,so2_index,no2_index,tsp_index,index,primary,grade,grade_code,table,error\n"
         "0.1,0.2,0.3,75,150,100,150,NO2,空气质量为轻微污染,III1,TSP,\n",
         0,
         {",TSP,,0.1,0.2,0.3,\n"},
         {}},
        {"concentrations on its own output",
         {"concentrations"},
         "so2,no2,tsp,so2_concentration,no2_concentration,tsp_concentration,error\n",
         2,
         {},
         {"the columns so2_concentration, no2_concentration, tsp_concentration that "
          "concentrations writes"}},
        {"semicolons: decimal commas, written back the same way",
         {"assess"},
         "datum;SO2;NO2;TSP\n1;0,05;0,08;0,12\n",
         0,
         {"datum;SO2;NO2;TSP;so2_index;", "\n1;0,05;0,08;0,12;50;50;50;50;;空气质量为优;I;TSP;\n"},
         {}},
        {"tabs with decimal points",
         {"assess"},
         "so2\tno2\ttsp\n0.05\t0.08\t0.12\n",
         0,
         {"so2\tno2\ttsp\tso2_index", "\n0.05\t0.08\t0.12\t50\t50\t50\t50\t\t"},
         {}},
        {"a tab file read at commas names --delimiter",
         {"assess", "--delimiter", ","},
         "so2\tno2\ttsp\n0.05\t0.08\t0.12\n",
         2,
         {},
         {"no SO2 column", "the header was split at ',' but holds tab: give --delimiter tab"}},
        {"a pipe file: the message names --delimiter and --decimal-comma",
         {"assess"},
         "so2|no2|tsp\n",
         2,
         {},
         {"another separator takes --delimiter, numbers like 0,15 --decimal-comma"}},
        {"GBK in a column not used: the row fails with the conversion named, output UTF-8",
         {"assess"},
         "city,so2,no2,tsp\n" + gbk + ",0.05,0.08,0.12\n",
         1,
         {",,,,,,,,,city: the text is not UTF-8 (a file in GBK converts with iconv -f GBK -t "
          "UTF-8)\n"},
         {}},
        {"a GBK header",
         {"assess"},
         gbk + ",so2,no2,tsp\n",
         2,
         {},
         {"the header is not UTF-8 (a file in GBK converts with iconv -f GBK -t UTF-8)"}},
        {"gzip", {"assess"}, "\x1f\x8b\x08\x00\x00\x00", 2, {}, {"<stdin>: the file is gzip"}},
        {"UTF-16 with a byte order mark",
         {"assess"},
         Bytes("\xff\xfes\0o\0\x32\0,\0"),
         2,
         {},
         {"the file is UTF-16: convert it with iconv -f UTF-16 -t UTF-8"}},
        {"UTF-16 without one",
         {"assess"},
         Bytes("s\0o\0\x32\0,\0n\0o\0\x32\0\n\0"),
         2,
         {},
         {"iconv -f UTF-16LE -t UTF-8"}},
        {"a spreadsheet's own format",
         {"assess"},
         Bytes("PK\x03\x04\x14\0\0\0"),
         2,
         {},
         {"ZIP archive", "save it as CSV"}},
        {"--column naming a header two columns have",
         {"assess", "--column", "so2=SO2"},
         "SO2,NO2,TSP,SO2\n",
         2,
         {},
         {"--column so2=SO2: the header has two columns 'SO2' (1 and 4)"}},
        {"--column without =",
         {"assess", "--column", "abc"},
         "so2,no2,tsp\n",
         2,
         {},
         {"--column abc: expected KEY=NAME, KEY one of so2, no2, tsp, pm10"}},
    };
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.tag);
        const Outcome o = RunCli(c.args, c.input);
        EXPECT_EQ(o.status, c.status) << o.err;
        for (const std::string& text : c.out) {
            EXPECT_NE(o.out.find(text), std::string::npos) << o.out;
        }
        for (const std::string& text : c.err) {
            EXPECT_NE(o.err.find(text), std::string::npos) << o.err;
        }
        if (c.status == 2) {
            EXPECT_EQ(o.out, "");
        }
    }
}

// pandas and R refuse rows wider than the header: every row has the header's width, and the
// cells past it follow the message in the error cell as CSV.
TEST(Batch, ExtraCellsGoIntoTheErrorCell) {
    const Outcome o =
        RunCli({"assess"}, "date,SO2,NO2,PM10\n1,0.1,0.1,0.1\n2,0.1,0.1,0.1,extra,\"a,b\"\n");
    EXPECT_EQ(o.status, 1);
    const Rows rows = Parse(o.out);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size());
    }
    EXPECT_EQ(rows[2].back(), "the row has 6 fields, the header 4: extra,\"a,b\"");
}

// Standard output gets every row before the failing one, past any buffer; a file stays as it was.
TEST(Batch, StrictToStandardOutputWritesTheRowsBefore) {
    std::string input = "so2,no2,tsp\n";
    for (int i = 0; i < 20000; ++i) {
        input += "0.05,0.08,0.12\n";
    }
    input += "0.05,x,0.12\n0.05,0.08,0.12\n";
    const Outcome o = RunCli({"assess", "--strict"}, input);
    EXPECT_EQ(o.status, 1);
    const Rows rows = Parse(o.out);
    ASSERT_EQ(rows.size(), 20001u);
    EXPECT_EQ(rows.back()[0], "0.05");
    EXPECT_EQ(rows.back().back(), "");
    EXPECT_EQ(o.err, "<stdin>:20002: no2: 'x' is not a valid floating point value.\n");
}

// One FILE after the subcommand is read as --input reads it.
TEST(Batch, OneFileNamedIsTheInput) {
    ScratchFolder folder;
    folder.Write("daily.csv", "so2,no2,tsp\n0.05,0.08,0.12\n");
    const Outcome named = RunCli({"assess", "daily.csv"}, "", folder.path());
    const Outcome input = RunCli({"assess", "--input", "daily.csv"}, "", folder.path());
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, input.out);
    EXPECT_NE(named.out.find("空气质量为优"), std::string::npos);
    const Outcome two = RunCli({"assess", "daily.csv", "--input", "daily.csv"}, "", folder.path());
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("one run reads one file"), std::string::npos);
}

// --output through a symbolic link replaces the file it points to and keeps that file's mode.
TEST(Batch, OutputThroughALinkKeepsTheMode) {
    ScratchFolder folder;
    folder.Write("in.csv", "so2,no2,tsp\n0.05,0.08,0.12\n");
    folder.Write("real.csv", "old\n");
    ASSERT_EQ(::chmod(folder.File("real.csv").c_str(), 0664), 0);
    ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("../real.csv", folder.File("sub/link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("sub/link.csv", folder.File("link.csv").c_str()), 0);
    const Outcome o = RunCli({"assess", "in.csv", "--output", "link.csv"}, "", folder.path());
    EXPECT_EQ(o.status, 0) << o.err;
    struct stat st {};
    ASSERT_EQ(::lstat(folder.File("link.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(folder.File("real.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(folder.Read("real.csv"), RunCli({"assess"}, "so2,no2,tsp\n0.05,0.08,0.12\n").out);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.csv", "link.csv", "real.csv", "sub"}));
}

TEST(Batch, FullDeviceFails) {
    const Outcome o = RunCli({"assess"}, "so2,no2,tsp\n0.05,0.08,0.12\n", "", "/dev/full");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "halvent-cli: cannot write standard output: " +
                         std::string(std::strerror(ENOSPC)) + "\n");
}

} // namespace
} // namespace halvent::cli::test

namespace halvent::cli::test {
namespace {

// The README and the manual page name pandas with float_precision="round_trip" and Python's
// float as readers that read the bounds back exactly: this proves it for every bound of both
// tables.
TEST(Batch, BoundsReadExactlyWithPandasAndPython) {
    ScratchFolder folder;
    for (const Particulate particulate : Tables) {
        const auto pollutants = ReportedPollutants(particulate);
        const std::string table = Lowered(pollutants[2]);
        SCOPED_TRACE(table);
        std::string input = "so2,no2," + table + "\n";
        std::vector<std::int32_t> indices;
        for (std::int32_t i = 0; i <= 500; ++i) {
            indices.push_back(i);
        }
        indices.push_back(OverIndexMarker);
        std::string expected;
        for (std::size_t r = 0; r < indices.size(); ++r) {
            const std::string i = std::to_string(indices[r]);
            input += i + "," + i + "," + i + "\n";
            for (Pollutant p : pollutants) {
                const auto range = ConcentrationRangeOf(p, indices[r]);
                ASSERT_TRUE(range);
                char low[64], high[64];
                std::snprintf(low, sizeof low, "%a", range->low);
                std::snprintf(high, sizeof high, "%a", range->high);
                const std::string name = Lowered(p);
                expected += name + "_low," + std::to_string(r) + "," + low + "\n";
                expected += name + "_high," + std::to_string(r) + "," + high + "\n";
            }
        }
        const Outcome o = RunCli({"concentrations", "--interval"}, input);
        ASSERT_EQ(o.status, 0) << o.err;
        folder.Write("bounds.csv", o.out);
        folder.Write("expected.txt", expected);
        const std::string command =
            "/usr/bin/python3 '" HALVENT_READ_BOUNDS "' '" + folder.File("bounds.csv") + "' '" +
            folder.File("expected.txt") + "' > '" + folder.File("result.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << folder.Read("result.txt");
        EXPECT_NE(folder.Read("result.txt").find(std::to_string(indices.size() * 6) + " bounds"),
                  std::string::npos)
            << folder.Read("result.txt");
    }
}

} // namespace
} // namespace halvent::cli::test
