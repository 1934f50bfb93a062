#pragma once

#include "Aqi.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvent {

// What a report calls a value's period: daily "24小时平均", "日最大1小时平均",
// "日最大8小时滑动平均"; hourly "1小时平均", "8小时滑动平均", "24小时滑动平均" (PM10, PM2.5) and
// "24小时平均" (SO2).
std::string_view AqiPeriodText(AqiReport report, AqiInput input);

// Pollutant and period: "PM2.5 24小时平均", "O3 日最大8小时滑动平均".
std::string AqiInputLabel(AqiReport report, AqiInput input);

// What the table says of the values above a row's last breakpoint, "" where they are beyond
// the scale: the SO2 1-hour and O3 8-hour rules.
std::string_view AqiAboveTopNote(AqiEdition edition, AqiInput input);

// Why a box or column of the daily report is not used by an edition: for 2026's O3 1-hour,
// "HJ 633-2026的日报不含臭氧1小时平均，按日最大8小时滑动平均计算"; "" for a value it takes.
std::string AqiNotTakenNote(AqiEdition edition, AqiReport report, AqiInput input);

// One line of a result: the value's label, the concentration as typed with its unit, the
// concentration the edition rounded it to ("135 µg/m³", "" where it does not round), and its
// IAQI ("82", "500（超出分指数范围）", "—（按24小时平均浓度计算）").
struct AqiSubIndexTexts {
    std::string name;
    std::string concentration;
    std::string rounded;
    std::string iaqi;
};

// A result as the windows show it, one member per field. When the AQI is withheld (2026, 5.3.1)
// the AQI, level and category read "NA", primary reads "首要污染物为NA", `withheld` says why and
// there is no colour, health effect or measure.
struct AqiResultTexts {
    std::vector<AqiSubIndexTexts> rows;
    std::string aqi;       // "空气质量指数为82"
    std::string level;     // "空气质量指数级别为二级"
    std::string category;  // "空气质量指数类别为良"
    std::string primary;   // "首要污染物为PM2.5", "" at 50 or less
    std::string exceeding; // "超标污染物为PM10、PM2.5", "" when none or not named (2026)
    std::string edition;   // "HJ 633-2012 日报"
    Rgb colour;
    std::string health;
    std::string measures;
    // 2026, table 2: for the pollutants above IAQI 100, "细颗粒物（PM2.5）：患有…的人…", one
    // line per line of the table; empty when none.
    std::vector<std::string> sensitive;
    std::string withheld; // "" when the AQI is published
    bool hasColour = true;
};

// A rounded concentration with the places the edition keeps, as its reports print it: CO 1 as
// "1.0", PM2.5 135 as "135" (shortest where the edition does not round, exponent form from
// 10^15 on).
std::string AqiRoundedText(AqiEdition edition, AqiInput input, const ExactDecimal& value,
                           std::string_view separator);

// The heading of the sensitive groups: "建议采取措施的敏感人群".
std::string_view AqiSensitiveTitle();

// The result's headings: its lines' columns and the titles of the boxes under them.
struct AqiResultTitleTexts {
    std::string_view concentration; // "浓度"
    std::string_view rounded;       // "修约后浓度", the column shown where the edition rounds
    std::string_view subIndex;      // "空气质量分指数"
    std::string_view health;        // "对健康影响情况"
    std::string_view measures;      // "建议采取的措施"
    std::string_view withheld;      // "空气质量指数未发布"
};

const AqiResultTitleTexts& AqiResultTitles();

// Whether the result has the rounded concentrations' column: some line has one.
bool AqiResultRounds(const AqiResultTexts& texts);

// The result as the clipboard gets it, a line each, in the order the dialog shows it: the
// columns' headers, a line per value (cells apart by tabs, the rounded column only where
// the edition rounds), each rating field that is not empty, why the AQI is withheld, health and
// measures where the AQI has a colour, then the sensitive groups; a box's text after its title
// and "：". Lines end with "\n" but the last.
std::string AqiResultCopyText(const AqiResultTexts& texts);

// `separator` writes the rounded concentrations, as the front end writes numbers.
AqiResultTexts AqiResultTextsOf(const AqiResult& result, std::string_view separator = ".");

// The help menu's table of an edition, as the table dialog shows it: the title, a header row of
// IAQIs, a row per value with its breakpoints (a row that stops short ends in its note's mark,
// "(1)", and empty cells), and the notes under it ("(1) ...").
struct AqiTableTexts {
    std::string title;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> notes;
};

AqiTableTexts AqiTableTextsOf(AqiEdition edition);

} // namespace halvent
