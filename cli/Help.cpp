#include "Help.h"

#include "Aqi.h"
#include "AqiPublished.h"
#include "AqiRows.h"
#include "AsciiText.h"
#include "IndexScale.h"
#include "IndexTable.h"
#include "Rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace halvent::cli {

namespace {

constexpr std::size_t Width = 80;
const std::string Indent = "  ";

// "a, b or c".
std::string InWords(std::span<const std::string> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

// "index, aqi, api or the Chinese names": the ASCII names of a header list as they are, the
// others by what they are.
std::string HeaderNamesInWords(std::span<const std::string_view> headers) {
    std::vector<std::string> names;
    std::size_t chinese = 0;
    for (std::string_view header : headers) {
        if (IsAscii(header)) {
            names.emplace_back(header);
        } else {
            ++chinese;
        }
    }
    if (chinese > 0) {
        names.push_back(chinese == 1 ? "the Chinese name" : "the Chinese names");
    }
    return InWords(names);
}

// "so2, no2, tsp or pm10": the pollutants' header keys.
std::string PollutantKeysInWords() {
    std::vector<std::string> keys;
    for (Pollutant p : EveryPollutant) {
        keys.push_back(AsciiLowered(PollutantName(p)));
    }
    return InWords(keys);
}

// "hj633-2026 (in force from 2026-03-01) and hj633-2012": newest first.
std::string EditionsInWords() {
    std::string text;
    for (auto e = AqiEditions.rbegin(); e != AqiEditions.rend(); ++e) {
        text += e == AqiEditions.rbegin()            ? ""
                : std::next(e) == AqiEditions.rend() ? " and "
                                                     : ", ";
        text += AqiEditionKey(*e);
        const std::optional<CivilDate> from = AqiEditionInForceFrom(*e);
        if (from && std::next(e) != AqiEditions.rend()) {
            text += " (in force from " + IsoDateText(*from) + ")";
        }
    }
    return text;
}

// "ug/m3 to integers, CO to 0.1": how far the newest edition rounds each unit's values.
std::string RoundingInWords(AqiEdition edition) {
    const std::optional<std::int32_t> ug = AqiRoundingDecimals(edition, AqiPollutant::PM25);
    const std::optional<std::int32_t> co = AqiRoundingDecimals(edition, AqiPollutant::CO);
    const auto step = [](std::int32_t decimals) {
        return decimals == 0 ? std::string("integers")
                             : "0." + std::string(std::size_t(decimals - 1), '0') + "1";
    };
    return "ug/m3 to " + step(ug.value_or(0)) + ", CO to " + step(co.value_or(0));
}

// "six": a small count in words, as prose writes it.
std::string CountInWords(std::size_t count) {
    constexpr std::array<std::string_view, 11> Words{
        "no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    return count < Words.size() ? std::string(Words[count]) : std::to_string(count);
}

// "空气质量指数": the names of a header list that are not ASCII.
std::string ChineseNames(std::span<const std::string_view> headers) {
    std::string names;
    for (std::string_view header : headers) {
        if (!IsAscii(header)) {
            names.append(names.empty() ? "" : ", ").append(header);
        }
    }
    return names;
}

std::int64_t RowTop(AqiEdition edition, AqiInput input) {
    return AqiBreakpoints(edition, input).back().concentration;
}

// The edition whose rule a sentence names: the newest that has it.
AqiEdition NewestWhere(bool (*has)(AqiEdition)) {
    for (auto e = AqiEditions.rbegin(); e != AqiEditions.rend(); ++e) {
        if (has(*e)) {
            return *e;
        }
    }
    return AqiEditions.front();
}

std::size_t DisplayWidth(std::string_view word) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x80) {
            ++width;
        } else if (byte >= 0xE0) {
            width += 2; // three- and four-byte characters here are CJK, drawn two columns wide
        } else if (byte >= 0xC0) {
            ++width;
        }
    }
    return width;
}

} // namespace

std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = indent;
        std::size_t used = indent.size();
        bool first = true;
        for (std::size_t at = start; at < end;) {
            std::size_t stop = std::min(text.find(' ', at), end);
            const std::string_view word(text.data() + at, stop - at);
            const std::size_t w = DisplayWidth(word);
            if (!first && used + 1 + w > width) {
                out += line + '\n';
                line = indent;
                used = indent.size();
                first = true;
            }
            if (!first) {
                line += ' ';
            }
            line += word;
            used += (first ? 0 : 1) + w;
            first = false;
            at = stop + 1;
        }
        out += line + '\n';
        start = end + 1;
    }
    return out;
}

std::string FilesHelp() {
    const std::string keys = PollutantKeysInWords();
    const std::string top = std::to_string(IndexScaleTop);
    const std::string marker = std::to_string(OverIndexMarker);
    return "CSV files:\n" +
           Wrapped("assess finds its columns by header: " + keys +
                       " in any case, or the Chinese names. concentrations takes three index "
                       "columns (" +
                       keys + ", alone or followed by _index) or an overall index column (" +
                       HeaderNamesInWords(OverallIndexHeaders()) +
                       ") with a primary pollutant column (" +
                       HeaderNamesInWords(AqiPrimaryColumnNames()) +
                       "). The header line's \",\", \";\" or tab separates the fields unless "
                       "--delimiter says otherwise; a \";\" file has decimal commas. Index " +
                       marker +
                       " marks a reading above the table: it has no concentration. A negative "
                       "concentration and an index outside 0-" +
                       top + " and " + marker +
                       " fail their row. Exit status: 0 every row converted, 1 a row failed, 2 "
                       "usage error.",
                   Width, Indent);
}

std::string AqiHelp() {
    const AqiEdition newest = NewestAqiEdition();
    const AqiEdition oldest = AqiEditions.front();
    const AqiEdition withholding =
        NewestWhere([](AqiEdition e) { return bool(AqiWithheldUpTo(e)); });
    const std::string year(AqiEditionKey(newest).substr(AqiEditionKey(newest).size() - 4));
    const std::string oldYear(AqiEditionKey(oldest).substr(AqiEditionKey(oldest).size() - 4));
    return "AQI (aqi):\n" +
           Wrapped(
               "Editions: " + EditionsInWords() +
                   ". One reading is KEY=VALUE pairs, any subset of " + AqiColumnKeyList() +
                   " (o3 is the 1-hour value; or each value's own key, as " +
                   std::string(AqiInputKey(AqiInput::PM10_24h)) +
                   "): a value left out is not assessed. The " + year +
                   " daily report takes no o3; its hourly report takes " +
                   CountInWords(AqiReportInputs(newest, AqiReport::Hourly).size()) +
                   " 1-hour values. In ug/m3 as the standard publishes them, CO in mg/m3 "
                   "(--unit mg: all in mg/m3). " +
                   year + " rounds each value half to even (" + RoundingInWords(newest) +
                   ") before its IAQI. Without --standard a reading uses the newest edition "
                   "built; a file needs it, or --standard " +
                   std::string(InForceKey) +
                   " to take each row's edition from its date (--date-column). Files: columns "
                   "by header (" +
                   AqiHeaderNameList() +
                   "; --column KEY=NAME), appended: each value's KEY_rounded (" + year +
                   ") and KEY_iaqi (so2_24h_iaqi, o3_8h_iaqi, ...), aqi, primary, exceeding (" +
                   oldYear + "), level, category, level_number (1-" +
                   std::to_string(AqiLevels(newest).size()) +
                   "), colour (#RRGGBB), beyond_scale (values above their table: IAQI " +
                   std::to_string(IndexScaleTop) + "), standard, error. In " + year +
                   " a missing value (--allow-missing) writes NA and withholds an AQI of " +
                   std::to_string(AqiWithheldUpTo(withholding).value_or(0)) +
                   " or less (NA), and \"" + std::string(AqiNotMonitoredMark(withholding)) +
                   "\" is a value not monitored. A negative concentration fails its row. "
                   "--reverse reads aqi and primary (or " +
                   ChineseNames(AqiIndexColumnNames()) + ", " +
                   ChineseNames(AqiPrimaryColumnNames()) +
                   ") and writes each value's KEY_low and KEY_high: the concentrations above "
                   "KEY_low (open end) "
                   "and at most KEY_high (closed end) give the AQI; in " +
                   year +
                   " KEY_ends tells which ends belong to the range: [ or (, then ] or ). A "
                   "pollutant not primary gets its upper bound only, and so do O3's two values. "
                   "SO2 1-hour and O3 8-hour values above " +
                   std::to_string(RowTop(oldest, AqiInput::SO2_1h)) +
                   " ug/m3 that the other value assesses (" + oldYear +
                   ") are left out of the ranges.",
               Width, Indent);
}

std::string ExamplesHelp() {
    return R"(Examples:
  halvent-cli assess 0.12 0.12 0.3
  halvent-cli assess --format json --particulate pm10 0.051 0.082 0.2
  halvent-cli concentrations 150 150 150
  halvent-cli concentrations --interval 120 80 120
  printf 'day,so2,no2,tsp\n1,0.05,0.08,0.3\n' | halvent-cli assess
  halvent-cli assess --unit ug daily.csv --output indices.csv
  halvent-cli concentrations --interval --particulate pm10 --input reports.csv
  halvent-cli aqi pm2.5=60 pm10=40 so2=5 no2=20 co=0.5 o3_8h=40
  halvent-cli aqi --format json --report hourly so2=900 pm2.5=80
  halvent-cli aqi --standard hj633-2012 --report hourly so2=900 so2_24h=120
  halvent-cli aqi --reverse aqi=82 primary=PM2.5
  halvent-cli aqi --standard hj633-2026 daily.csv --output daily-aqi.csv
  halvent-cli aqi --standard in-force --allow-missing --input series.csv
  halvent-cli aqi --standard hj633-2012 --reverse --input reports.csv
)";
}

} // namespace halvent::cli
