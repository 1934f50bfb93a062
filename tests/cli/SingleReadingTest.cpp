// Single readings through the built program, against what the core hands the windows.
#include "Aqi.h"
#include "Assessment.h"
#include "CliProcess.h"
#include "DialogTexts.h"
#include "Help.h"
#include "Interval.h"
#include "JsonOut.h"
#include "NumberText.h"
#include "Readings.h"
#include "ScaleRules.h"
#include "WindowTexts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace halvent::cli::test {
namespace {

using Json = nlohmann::json;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    return lines;
}

std::string Name(Pollutant p) {
    return std::string(PollutantName(p));
}

std::string Colour(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string WithComma(std::string text) {
    for (char& c : text) {
        c = c == '.' ? ',' : c;
    }
    return text;
}

// The message the program gives for the first text its checks refuse, nullopt when all pass.
template <typename Check>
std::optional<std::string> Refused(Particulate particulate, const Texts& texts, Check check) {
    const auto names = ReportedPollutants(particulate);
    for (std::size_t k = 0; k < 3; ++k) {
        try {
            check(names[k], texts[k]);
        } catch (const ConvertError& e) {
            return ErrorBoxText(Name(names[k]) + ": " + e.message()) + "\n";
        }
    }
    return std::nullopt;
}

std::vector<std::string> Arguments(std::string command, Particulate particulate, bool comma,
                                   const Texts& texts, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{std::move(command), "--particulate",
                                  particulate == Particulate::PM10 ? "pm10" : "tsp"};
    if (comma) {
        args.push_back("--decimal-comma");
    }
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), texts.begin(), texts.end());
    return args;
}

TEST(SingleReading, AssessGivesTheDialogsTexts) {
    for (const Particulate particulate : Tables) {
        for (const bool comma : {false, true}) {
            for (const auto& [tag, typed] : ConcentrationReadings) {
                SCOPED_TRACE(std::string(tag) + (comma ? ", comma" : "") +
                             (particulate == Particulate::PM10 ? ", PM10" : ""));
                Texts texts = typed;
                if (comma) {
                    for (std::string& t : texts) {
                        t = WithComma(t);
                    }
                }
                const std::string separator = comma ? "," : ".";
                const Outcome text = RunCli(Arguments("assess", particulate, comma, texts));
                const Outcome json =
                    RunCli(Arguments("assess", particulate, comma, texts, {"--format", "json"}));

                // The windows' errors and, unlike the windows, negative concentrations, each
                // named with its pollutant.
                if (const auto message =
                        Refused(particulate, texts, [&](Pollutant p, const std::string& t) {
                            CheckedSubIndexOfText(p, t, separator);
                        })) {
                    for (const Outcome* o : {&text, &json}) {
                        EXPECT_EQ(o->status, 1);
                        EXPECT_EQ(o->err, *message);
                        EXPECT_EQ(o->out, "");
                    }
                    continue;
                }
                IndexReport r;
                AssessIndexFor(particulate, texts[0], texts[1], texts[2], separator, r);
                const auto names = ReportedPollutants(particulate);
                const std::array<const std::string*, 3> subIndices{&r.Label9, &r.Label10,
                                                                   &r.Label11};
                ASSERT_EQ(text.status, 0) << text.err;
                const std::vector<std::string> lines = Lines(text.out);
                ASSERT_EQ(lines.size(), 12u);
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(lines[k], "浓度(mg/m3) " + Name(names[k]) + ": " + texts[k]);
                    EXPECT_EQ(lines[3 + k], "污染指数 " + Name(names[k]) + ": " + *subIndices[k]);
                }
                EXPECT_EQ(lines[6], r.Label12);
                EXPECT_EQ(lines[7], r.Label13);
                EXPECT_EQ(lines[8], r.Label14);
                EXPECT_EQ(lines[9], "颜色: " + Colour(*r.Label15));
                EXPECT_EQ(lines[10], "对健康的影响: " + r.Label16);
                EXPECT_EQ(lines[11], "建议采取的措施: " + r.Label17);

                ASSERT_EQ(json.status, 0) << json.err;
                const Json j = Json::parse(json.out);
                std::string primary;
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(j["inputs"][Name(names[k])], texts[k]);
                    EXPECT_EQ(j["sub_indices"][Name(names[k])], StrToInt(*subIndices[k]));
                }
                for (const auto& name : j["primary"]) {
                    primary += (primary.empty() ? "首要污染物为" : "、") + name.get<std::string>();
                }
                EXPECT_EQ("空气污染指数为" + std::to_string(j["index"].get<int>()), r.Label12);
                EXPECT_EQ(primary, r.Label14);
                EXPECT_EQ(j["grade"], r.Label13);
                EXPECT_EQ(j["grade_code"], BandOf(j["index"].get<int>()).code);
                EXPECT_EQ(j["colour"], Colour(*r.Label15));
                EXPECT_EQ(j["health"], r.Label16);
                EXPECT_EQ(j["measures"], r.Label17);
                EXPECT_EQ(j["table"], Name(names[2]));
            }
        }
    }
}

TEST(SingleReading, ConcentrationsGiveTheDialogsTexts) {
    for (const Particulate particulate : Tables) {
        for (const auto& [tag, texts] : IndexReadings) {
            SCOPED_TRACE(std::string(tag) + (particulate == Particulate::PM10 ? ", PM10" : ""));
            const Outcome text = RunCli(Arguments("concentrations", particulate, false, texts));
            const Outcome json = RunCli(
                Arguments("concentrations", particulate, false, texts, {"--format", "json"}));
            // The windows' errors and, unlike the windows, indices off the scale.
            if (const auto message =
                    Refused(particulate, texts,
                            [](Pollutant, const std::string& t) { CheckedIndexOfText(t); })) {
                for (const Outcome* o : {&text, &json}) {
                    EXPECT_EQ(o->status, 1);
                    EXPECT_EQ(o->err, *message);
                    EXPECT_EQ(o->out, "");
                }
                continue;
            }
            ConcentrationReport r;
            RequestConcentrationsFor(particulate, texts[0], texts[1], texts[2], ".", r);
            const auto names = ReportedPollutants(particulate);
            const std::array<const std::string*, 3> results{&r.Label9, &r.Label10, &r.Label11};
            ASSERT_EQ(text.status, 0) << text.err;
            const std::vector<std::string> lines = Lines(text.out);
            ASSERT_EQ(lines.size(), 6u);
            ASSERT_EQ(json.status, 0) << json.err;
            const Json j = Json::parse(json.out);
            // The concentrations as JSON numbers with the text's digits.
            const std::string numbers =
                json.out.substr(json.out.find("\"concentrations\""),
                                json.out.find("}", json.out.find("\"concentrations\"")) -
                                    json.out.find("\"concentrations\""));
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(lines[k], "污染指数 " + Name(names[k]) + ": " + texts[k]);
                EXPECT_EQ(j["inputs"][Name(names[k])], texts[k]);
                EXPECT_EQ(j["indices"][Name(names[k])], StrToInt(texts[k]));
                const Json& number = j["concentrations"][Name(names[k])];
                // 999 marks a reading above the table, which the windows show as 999 and the
                // command line as no concentration.
                if (StrToInt(texts[k]) == OverIndexMarker) {
                    EXPECT_EQ(lines[3 + k], "浓度(mg/m3) " + Name(names[k]) + ": ");
                    EXPECT_TRUE(number.is_null());
                    continue;
                }
                EXPECT_EQ(lines[3 + k], "浓度(mg/m3) " + Name(names[k]) + ": " + *results[k]);
                ASSERT_TRUE(number.is_number()) << number;
                EXPECT_EQ(number.get<double>(), std::stod(*results[k]));
                const std::string member =
                    std::string("\"").append(Name(names[k])) + "\": " + *results[k];
                const std::size_t at = numbers.find(member);
                ASSERT_NE(at, std::string::npos) << numbers;
                EXPECT_NE(std::string(",\n").find(numbers.at(at + member.size())),
                          std::string::npos);
            }
        }
    }
}

// Micrograms move the decimal point in the text: the same readings as the milligram texts.
TEST(SingleReading, MicrogramsGiveWhatMilligramsGive) {
    const std::vector<std::pair<Texts, Texts>> cases{
        {{"0.12", "0.12", "0.3"}, {"120", "120", "300"}},
        {{"0.0100005", "0.081", "0.121"}, {"10.0005", "81", "121"}},
        {{"2.621", "0.941", "1.001"}, {"2621", "941", "1001"}},
        {{"1.5e-1", "0.000001", "-0"}, {"1.5e2", "0.001", "-0"}},
    };
    for (const auto& [mg, ug] : cases) {
        SCOPED_TRACE(ug[0] + " " + ug[1] + " " + ug[2]);
        const std::vector<std::string> a =
            Lines(RunCli(Arguments("assess", Particulate::TSP, false, mg)).out);
        const std::vector<std::string> b =
            Lines(RunCli(Arguments("assess", Particulate::TSP, false, ug, {"--unit", "ug"})).out);
        ASSERT_EQ(a.size(), 12u);
        ASSERT_EQ(b.size(), 12u);
        EXPECT_EQ(std::vector(a.begin() + 3, a.end()), std::vector(b.begin() + 3, b.end()));
        EXPECT_EQ(b[0], "浓度(µg/m3) SO2: " + ug[0]);
    }
}

// JSON numbers are the exact texts with ".", also under --decimal-comma; the text output keeps
// the comma.
TEST(SingleReading, IntervalGivesTheCoresRanges) {
    for (const char* index : {"0", "1", "150", "500", "999"}) {
        SCOPED_TRACE(index);
        const Outcome o =
            RunCli(Arguments("concentrations", Particulate::PM10, true, {index, index, index},
                             {"--interval", "--format", "json"}));
        const Outcome text = RunCli(Arguments("concentrations", Particulate::PM10, true,
                                              {index, index, index}, {"--interval"}));
        ASSERT_EQ(o.status, 0) << o.err;
        ASSERT_EQ(text.status, 0) << text.err;
        const Json j = Json::parse(o.out);
        const std::vector<std::string> lines = Lines(text.out);
        ASSERT_EQ(lines.size(), 9u);
        for (std::size_t k = 0; k < 3; ++k) {
            const Pollutant p = ReportedPollutants(Particulate::PM10)[k];
            const Json& range = j["ranges"][Name(p)];
            const auto r = ConcentrationRangeOf(p, StrToInt(index));
            ASSERT_TRUE(r);
            EXPECT_EQ(range["low"].get<double>(), r->low);
            EXPECT_EQ(range["high"].get<double>(), r->high);
            EXPECT_NE(o.out.find("\"low\": " + ExactText(r->low, ".") + ",\n"), std::string::npos);
            EXPECT_NE(o.out.find("\"high\": " + ExactText(r->high, ".") + "\n"), std::string::npos);
            EXPECT_EQ(lines[6 + k], "范围 " + Name(p) + ": " + ExactText(r->low, ",") + " " +
                                        ExactText(r->high, ","));
        }
    }
}

// What the windows pass on and the command line refuses, and what it says.
TEST(SingleReading, ReadingsOffTheScaleFail) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"assess", "-0.074", "0.1", "0.1"},
         "SO2: '-0.074' is negative: no concentration is below zero.\n"},
        {{"assess", "--unit", "ug", "1", "-74", "1"},
         "NO2: '-74' is negative: no concentration is below zero.\n"},
        {{"assess", "--particulate", "pm10", "0.1", "0.1", "-.5"},
         "PM10: '-.5' is negative: no concentration is below zero.\n"},
        {{"assess", "abc", "0.1", "0.1"}, "SO2: 'abc' is not a valid floating point value.\n"},
        {{"concentrations", "501", "10", "10"},
         "SO2: '501' is no index of the scale: 0 to 500, or 999 above it.\n"},
        {{"concentrations", "10", "998", "10"},
         "NO2: '998' is no index of the scale: 0 to 500, or 999 above it.\n"},
        {{"concentrations", "10", "10", "-5"},
         "TSP: '-5' is no index of the scale: 0 to 500, or 999 above it.\n"},
        {{"concentrations", "--interval", "1000", "10", "10"},
         "SO2: '1000' is no index of the scale: 0 to 500, or 999 above it.\n"},
        {{"concentrations", "--format", "json", "10", "1.5", "10"},
         "NO2: '1.5' is not a valid integer value.\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        const Outcome o = RunCli(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, message);
    }
}

// Output that does not reach its device is an error with the reason, never a silent success.
TEST(SingleReading, FullDeviceFails) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"assess", "0.1", "0.1", "0.1"},
          {"--help"},
          {"--version"},
          {"concentrations", "--format", "json", "1", "2", "3"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome o = RunCli(args, "", "", "/dev/full");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "halvent-cli: cannot write standard output: " +
                             std::string(std::strerror(ENOSPC)) + "\n");
    }
}

TEST(SingleReading, UsageErrorsExitWithTwo) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases{
        {"two values", {"assess", "0.1", "0.1"}},
        {"a second --column value without its option", {"assess", "--column", "so2=S", "no2=N"}},
        {"a file and --input", {"assess", "a.csv", "--input", "b.csv"}},
        {"one value that is no file", {"assess", "0.1"}},
        {"four values", {"concentrations", "1", "2", "3", "4"}},
        {"no subcommand", {"0.1", "0.1", "0.1"}},
        {"unknown option", {"assess", "--bogus", "0.1", "0.1", "0.1"}},
        {"unknown table", {"assess", "--particulate", "pm25", "0.1", "0.1", "0.1"}},
        {"file options with values", {"assess", "--strict", "0.1", "0.1", "0.1"}},
        {"interval of an assessment", {"assess", "--interval", "0.1", "0.1", "0.1"}},
    };
    for (const auto& [tag, args] : cases) {
        SCOPED_TRACE(tag);
        const Outcome o = RunCli(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err, "");
    }
}

TEST(SingleReading, HelpAndVersion) {
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    // Every example of a single reading runs as printed.
    int examples = 0;
    for (const std::string& line : Lines(help.out)) {
        const std::string prefix = "  halvent-cli ";
        if (!line.starts_with(prefix) || line.find(".csv") != std::string::npos) {
            continue;
        }
        std::vector<std::string> args;
        std::size_t start = prefix.size();
        for (std::size_t end; start < line.size(); start = end + 1) {
            end = std::min(line.find(' ', start), line.size());
            args.push_back(line.substr(start, end - start));
        }
        SCOPED_TRACE(line);
        const Outcome o = RunCli(args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out, "");
        ++examples;
    }
    EXPECT_GE(examples, 3);
    // The wording of the particulate table.
    EXPECT_NE(help.out.find("the TSP table (the desktop program's)"), std::string::npos);
    const Outcome version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "halvent-cli " HALVENT_VERSION "\n");
}

// Each subcommand's --help lists the options every subcommand takes and its own, no other's.
TEST(SingleReading, SubcommandHelpListsItsOptions) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> own{
        {"assess", {"--particulate"}},
        {"concentrations", {"--particulate", "--interval"}},
        {"aqi", {"--standard", "--report", "--reverse"}},
    };
    const std::vector<std::string> shared{"--format", "--unit", "--input",
                                          "--column", "--na",   "--bom"};
    const auto lists = [](const std::string& help, const std::string& option) {
        return help.find("\n  " + option + " ") != std::string::npos ||
               help.find("\n  " + option + "\n") != std::string::npos;
    };
    for (const auto& [name, options] : own) {
        SCOPED_TRACE(name);
        const Outcome o = RunCli({name, "--help"});
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.out.find("Usage: halvent-cli " + name + " [OPTIONS]"), std::string::npos);
        for (const std::string& option : shared) {
            EXPECT_TRUE(lists(o.out, option)) << option;
        }
        for (const auto& [other, theirs] : own) {
            for (const std::string& option : theirs) {
                const bool mine =
                    std::find(options.begin(), options.end(), option) != options.end();
                EXPECT_EQ(lists(o.out, option), mine) << option;
            }
        }
    }
}

// The texts under the options name every header and edition the readers take, and keep to the
// terminal's width, breaking between words only.
TEST(SingleReading, HelpTextsNameWhatTheReadersTake) {
    const std::string aqi = RunCli({"aqi", "--help"}).out;
    for (const halvent::AqiPlainName& named : halvent::AqiPlainNames()) {
        EXPECT_NE(aqi.find(std::string(named.name)), std::string::npos) << named.name;
    }
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        EXPECT_NE(aqi.find(std::string(halvent::AqiEditionKey(edition))), std::string::npos);
    }
    // The lines joined again: a line break and the next line's indent are one blank.
    std::string assess;
    bool lineStart = false;
    for (char c : RunCli({"assess", "--help"}).out) {
        if (lineStart && c == ' ') {
            continue;
        }
        lineStart = c == '\n';
        assess += lineStart ? ' ' : c;
    }
    EXPECT_NE(assess.find("(index, aqi, api or the Chinese names)"), std::string::npos);
    EXPECT_EQ(halvent::cli::Wrapped("a bb 细颗粒物 cc\nd", 8, "  "),
              "  a bb\n  细颗粒物\n  cc\n  d\n");
    for (const std::string& text :
         {halvent::cli::FilesHelp(), halvent::cli::AqiHelp(), halvent::cli::ExamplesHelp()}) {
        for (const std::string& line : Lines(text)) {
            // A CJK character takes two columns, three bytes.
            std::size_t columns = 0;
            for (unsigned char c : line) {
                columns += c < 0x80 ? 1 : c >= 0xE0 ? 2 : 0;
            }
            EXPECT_LE(columns, 80u) << line;
        }
    }
}

// Only a whole marked number text becomes a bare number: a text holding U+0001 anywhere, even
// one that looks like the marks, stays the string it was.
TEST(SingleReading, JsonKeepsControlCharactersInTexts) {
    const std::vector<std::string> texts{"\x01",
                                         "\x01"
                                         "abc",
                                         "abc\x01",
                                         "\"\x01",
                                         "\x01"
                                         "1\x01"
                                         "x",
                                         "a\x01"
                                         "2\x01"};
    cli::Json json;
    json["number"] = JsonNumber("0.050");
    json["texts"] = texts;
    json["last"] = JsonNumber("-1.5e3");
    const std::string dumped = Dump(json);
    const nlohmann::ordered_json back = nlohmann::ordered_json::parse(dumped);
    EXPECT_EQ(back["texts"].get<std::vector<std::string>>(), texts);
    EXPECT_NE(dumped.find("\"number\": 0.050,"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("\"last\": -1.5e3\n"), std::string::npos) << dumped;
}

} // namespace
} // namespace halvent::cli::test
