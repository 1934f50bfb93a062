#include "Hourly.h"

#include "AsciiText.h"
#include "BatchRun.h"
#include "Columns.h"
#include "JsonLines.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

namespace halvent::cli {

namespace {

constexpr std::int64_t Micro = 1'000'000;
constexpr std::int64_t NoHour = std::numeric_limits<std::int64_t>::min();
constexpr std::size_t PollutantCount = AqiPollutants.size();
// GB 3095-2026 table 4: a daily mean needs 20 hourly values, an 8-hour mean 6 of its 8.
constexpr int DailyMinimum = 20;
constexpr int EightHourMinimum = 6;

std::size_t Slot(AqiPollutant p) {
    return static_cast<std::size_t>(p);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A cell's state: a value, a missing one, or a pollutant the station does not monitor ("/").
enum class CellState : std::uint8_t { Missing, Value, NotMonitored };

struct Cell {
    std::int64_t micro = 0;
    CellState state = CellState::Missing;
};

// Empty, NA, "—" and "/" (not monitored) are no value; anything else must be a concentration.
std::optional<CellState> MarkerState(std::string_view cell) {
    cell = Trim(cell);
    if (cell.empty() || Lower(cell) == "na" || cell == "\u2014") {
        return CellState::Missing;
    }
    if (cell == "/") {
        return CellState::NotMonitored;
    }
    return std::nullopt;
}

// The names a pollutant's 1-hour column goes by, lower case: symbols, the platform's own
// spellings and the Chinese names. Units in brackets and a trailing 浓度 are dropped first.
std::optional<AqiPollutant> PollutantOfName(std::string_view name) {
    static const std::map<std::string, AqiPollutant, std::less<>> names{
        {"so2", AqiPollutant::SO2},      {"二氧化硫", AqiPollutant::SO2},
        {"no2", AqiPollutant::NO2},      {"二氧化氮", AqiPollutant::NO2},
        {"co", AqiPollutant::CO},        {"一氧化碳", AqiPollutant::CO},
        {"o3", AqiPollutant::O3},        {"臭氧", AqiPollutant::O3},
        {"臭氧1小时", AqiPollutant::O3}, {"o3_1h", AqiPollutant::O3},
        {"pm10", AqiPollutant::PM10},    {"可吸入颗粒物", AqiPollutant::PM10},
        {"pm2.5", AqiPollutant::PM25},   {"pm2_5", AqiPollutant::PM25},
        {"pm25", AqiPollutant::PM25},    {"细颗粒物", AqiPollutant::PM25},
    };
    const auto find = [&](std::string_view text) -> std::optional<AqiPollutant> {
        std::string key = Lower(Trim(text));
        for (std::string_view suffix : {"浓度", "(μg/m³)", "(µg/m³)", "(mg/m³)"}) {
            if (key.size() > suffix.size() && key.ends_with(suffix)) {
                key.resize(key.size() - suffix.size());
            }
        }
        const auto it = names.find(key);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    };
    if (auto p = find(name)) {
        return p;
    }
    // 细颗粒物(PM2.5), 颗粒物(PM10), PM2.5(μg/m³), with ASCII or full-width brackets.
    for (std::string_view open : {"(", "（"}) {
        const std::size_t at = name.find(open);
        if (at == std::string_view::npos) {
            continue;
        }
        std::string_view inner = name.substr(at + open.size());
        for (std::string_view close : {")", "）"}) {
            const std::size_t end = inner.find(close);
            if (end != std::string_view::npos) {
                inner = inner.substr(0, end);
            }
        }
        if (auto p = find(inner)) {
            return p;
        }
        if (auto p = find(name.substr(0, at))) {
            return p;
        }
    }
    return std::nullopt;
}

// Published primary pollutants: "细颗粒物(PM2.5)", "臭氧8小时", "颗粒物(PM10),细颗粒物(PM2.5)",
// "PM2.5、PM10". nullopt when a name is none of them.
std::optional<std::array<bool, PollutantCount>> PrimarySet(std::string_view text) {
    std::array<bool, PollutantCount> set{};
    std::string joined;
    for (std::string_view rest = Trim(text); !rest.empty();) {
        bool separator = false;
        for (std::string_view sep : {"、", "，", ";"}) {
            if (rest.starts_with(sep)) {
                joined += ',';
                rest.remove_prefix(sep.size());
                separator = true;
                break;
            }
        }
        if (!separator) {
            joined += rest.front();
            rest.remove_prefix(1);
        }
    }
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t comma = std::min(joined.find(',', start), joined.size());
        const std::string_view name = Trim(std::string_view(joined).substr(start, comma - start));
        start = comma + 1;
        if (name.empty() || name == "—" || name == "-" || name == "无") {
            continue;
        }
        std::optional<AqiPollutant> p = PollutantOfName(name);
        if (!p && (name == "臭氧8小时" || Lower(name) == "o3_8h")) {
            p = AqiPollutant::O3;
        }
        if (!p) {
            return std::nullopt;
        }
        set[Slot(*p)] = true;
    }
    return set;
}

std::string PrimaryText(const std::array<bool, PollutantCount>& set) {
    std::string text;
    for (AqiPollutant p : AqiPollutants) {
        if (set[Slot(p)]) {
            text += (text.empty() ? "" : "+") + std::string(AqiPollutantName(p));
        }
    }
    return text.empty() ? "none" : text;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysOf(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string DateText(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string HourText(std::int64_t hour) {
    char text[8];
    std::snprintf(text, sizeof text, "T%02lld:00",
                  static_cast<long long>(hour - FloorDiv(hour, 24) * 24));
    return DateText(FloorDiv(hour, 24)) + text;
}

bool Digits(std::string_view text, std::size_t n, unsigned& value) {
    if (text.size() < n) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

bool ValidDate(unsigned y, unsigned m, unsigned d) {
    static constexpr std::array<unsigned, 12> length{31, 29, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > length[m - 1]) {
        return false;
    }
    return m != 2 || d < 29 || (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
}

// "2022-01-04", "2022/01/04" or "20220104" at the start of `text`: days, and the rest.
std::optional<std::int64_t> ReadDate(std::string_view& text) {
    unsigned y = 0, m = 0, d = 0;
    if (!Digits(text, 4, y)) {
        return std::nullopt;
    }
    if (text.size() >= 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4] &&
        Digits(text.substr(5), 2, m) && Digits(text.substr(8), 2, d)) {
        text.remove_prefix(10);
    } else if (Digits(text.substr(4), 2, m) && Digits(text.substr(6), 2, d)) {
        text.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    if (!ValidDate(y, m, d)) {
        return std::nullopt;
    }
    return DaysOf(y, m, d);
}

// An hour label: a date, then "T" or a blank and the hour as "16", "16:00", "16:00:00" or
// "1600"; 24:00 is the next day's 00:00. Hours since 1970-01-01T00:00, or nullopt.
std::optional<std::int64_t> ReadTimepoint(std::string_view text) {
    text = Trim(text);
    const std::optional<std::int64_t> days = ReadDate(text);
    if (!days || text.empty() || (text[0] != 'T' && text[0] != ' ')) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    unsigned h = 0, minutes = 0, seconds = 0;
    if (!Digits(text, 2, h)) {
        return std::nullopt;
    }
    text.remove_prefix(2);
    if (!text.empty() && text[0] == ':') {
        text.remove_prefix(1);
    }
    if (!text.empty()) {
        if (!Digits(text, 2, minutes)) {
            return std::nullopt;
        }
        text.remove_prefix(2);
        if (!text.empty() && text[0] == ':') {
            text.remove_prefix(1);
            if (!Digits(text, 2, seconds) || text.size() != 2) {
                return std::nullopt;
            }
            text.remove_prefix(2);
        }
        if (!text.empty()) {
            return std::nullopt;
        }
    }
    if (minutes != 0 || seconds != 0 || h > 24) {
        return std::nullopt;
    }
    return *days * 24 + h;
}

// A station-column file's date ("20220104" or "2022-01-04") and hour ("0" ... "23", or 24).
std::optional<std::int64_t> ReadDateHour(std::string_view date, std::string_view hour) {
    date = Trim(date);
    hour = Trim(hour);
    const std::optional<std::int64_t> days = ReadDate(date);
    unsigned h = 0;
    if (!days || !date.empty() || hour.empty() || hour.size() > 2 ||
        !Digits(hour, hour.size(), h) || h > 24) {
        return std::nullopt;
    }
    return *days * 24 + h;
}

// A value the averaged rows carry: its input, named by its key, and the hours each of its
// averages spans (1, 8 or 24).
struct OutputValue {
    AqiInput input;
    AqiPollutant pollutant;
    int hours;
    std::string name;
};

// The values of the report in each edition the run may meet (for --standard in-force both
// editions'), the oldest edition's order first, with the SO2 24-hour value the 2012 hourly
// report takes for an SO2 1-hour value above its row.
std::vector<OutputValue> OutputValues(const HourlySettings& s) {
    std::vector<AqiEdition> editions{AqiEditions.begin(), AqiEditions.end()};
    if (s.aqi.edition) {
        editions = {*s.aqi.edition};
    }
    std::vector<AqiInput> inputs;
    const auto add = [&](AqiInput input) {
        if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
            inputs.push_back(input);
        }
    };
    for (AqiEdition edition : editions) {
        for (AqiInput input : AqiReportInputs(edition, s.aqi.report, s.aqi.particulates)) {
            add(input);
            if (input == AqiInput::SO2_1h &&
                AqiReportTakes(edition, s.aqi.report, AqiInput::SO2_24h, s.aqi.particulates)) {
                add(AqiInput::SO2_24h);
            }
        }
    }
    std::vector<OutputValue> values;
    for (AqiInput input : inputs) {
        values.push_back(
            {input, AqiPollutantOf(input), AqiPeriodHours(input), std::string(AqiInputKey(input))});
    }
    return values;
}

} // namespace

std::optional<HourlyLayout> FindHourlyLayout(std::string_view text) {
    if (text == "station-rows") {
        return HourlyLayout::StationRows;
    }
    if (text == "station-columns") {
        return HourlyLayout::StationColumns;
    }
    if (text == "long") {
        return HourlyLayout::Long;
    }
    return std::nullopt;
}

std::string HourlyColumnKeyList() {
    return "station, time, so2, no2, co, o3, pm10, pm2.5, aqi, primary (station rows); "
           "station, time, pollutant, value (long)";
}

std::optional<std::int64_t> ReadMicroUnits(std::string_view text) {
    text = Trim(text);
    std::int64_t whole = 0;
    std::size_t i = 0;
    std::size_t intDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++intDigits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole >= 1'000'000'000) {
            return std::nullopt;
        }
    }
    std::int64_t fraction = 0;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fracDigits) {
            if (fracDigits == 6) {
                if (text[i] != '0') {
                    return std::nullopt;
                }
                continue;
            }
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != text.size() || intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    for (std::size_t k = std::min<std::size_t>(fracDigits, 6); k < 6; ++k) {
        fraction *= 10;
    }
    return whole * Micro + fraction;
}

std::string MeanText(std::int64_t sum, std::int64_t count) {
    std::int64_t whole = sum / (count * Micro);
    std::int64_t rest = sum % (count * Micro);
    std::string text = std::to_string(whole);
    if (rest != 0) {
        text += '.';
        for (int k = 0; k < 12 && rest != 0; ++k) {
            rest *= 10;
            text += static_cast<char>('0' + rest / (count * Micro));
            rest %= count * Micro;
        }
    }
    return text;
}

namespace {

// One station's hour as read.
struct HourRecord {
    std::string_view station;
    std::int64_t hour = 0; // its label, in hours since 1970-01-01T00:00
    std::array<Cell, PollutantCount> cells{};
    std::string_view publishedAqi; // trimmed, empty when not published
    std::string_view publishedPrimary;
    bool hasPublished = false;
    bool primaryPublished = false; // the file names primary pollutants (station columns do not)
};

// Where a record came from, for messages.
struct Origin {
    const std::string* file;
    std::uint64_t line;
};

// Receives each station-hour and each row fault.
class HourSink {
public:
    virtual ~HourSink() = default;
    virtual void OnHour(const HourRecord& record, const Origin& origin) = 0;
    virtual void Fault(const Origin& origin, std::string_view column, std::string_view message) = 0;
};

// The header's columns of each layout.
struct Layout {
    HourlyLayout kind = HourlyLayout::Auto;
    std::size_t station = NoColumn, time = NoColumn, date = NoColumn, hour = NoColumn,
                type = NoColumn, pollutant = NoColumn, value = NoColumn, aqi = NoColumn,
                primary = NoColumn;
    // Station rows: each pollutant's columns, the first non-empty one read.
    std::array<std::vector<std::size_t>, PollutantCount> sources;
    std::size_t firstStation = 3; // station columns: stations from here on
};

std::size_t FindNamed(const std::vector<std::string>& names, const ColumnChoices& choices,
                      std::string_view key, std::initializer_list<std::string_view> accepted,
                      const std::string& file) {
    for (const auto& [k, name] : choices) {
        if (Lower(k) == key) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (Trim(names[i]) == Trim(name)) {
                    return i;
                }
            }
            throw UsageError(file + ": --column " + k + "=" + name +
                             ": the header has no column '" + name + "'");
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string lower = Lower(Trim(names[i]));
        for (std::string_view a : accepted) {
            if (lower == a) {
                return i;
            }
        }
    }
    return NoColumn;
}

Layout Recognise(const std::vector<std::string>& names, const HourlySettings& s,
                 const std::string& file) {
    Layout l;
    const ColumnChoices& c = s.columns;
    l.station = FindNamed(names, c, "station",
                          {"stationcode", "station", "station_code", "code", "站点编码",
                           "监测点编码", "站点", "站号", "监测点"},
                          file);
    l.time = FindNamed(names, c, "time",
                       {"timepoint", "time", "datetime", "时间", "监测时间", "日期时间"}, file);
    l.date = FindNamed(names, {}, "date", {"date", "日期"}, file);
    l.hour = FindNamed(names, {}, "hour", {"hour", "小时"}, file);
    l.type = FindNamed(names, {}, "type", {"type", "类型"}, file);
    l.pollutant = FindNamed(names, c, "pollutant", {"pollutant", "污染物", "项目"}, file);
    l.value = FindNamed(names, c, "value", {"value", "浓度", "concentration", "值"}, file);
    l.aqi = FindNamed(names, c, "aqi", {"aqi", "空气质量指数"}, file);
    l.primary = FindNamed(names, c, "primary",
                          {"primarypollutant", "primary_pollutant", "primary", "首要污染物"}, file);

    // The platform's station rows: its `o3_24h` column holds the 1-hour O3 value behind the
    // published AQI (2022) and `o3` fills in where it is empty (2023); see the README.
    std::size_t o3 = NoColumn, o3Platform = NoColumn;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string lower = Lower(Trim(names[i]));
        if (lower == "o3_24h") {
            o3Platform = i;
        }
        if (i == l.aqi || i == l.primary) {
            continue;
        }
        if (const auto p = PollutantOfName(names[i])) {
            if (!l.sources[Slot(*p)].empty()) {
                throw UsageError(file + ": two " + std::string(AqiPollutantName(*p)) +
                                 " columns, '" + names[l.sources[Slot(*p)][0]] + "' and '" +
                                 names[i] + "': name one with --column " +
                                 Lower(AqiPollutantName(*p)) + "=NAME");
            }
            l.sources[Slot(*p)].push_back(i);
            if (*p == AqiPollutant::O3) {
                o3 = i;
            }
        }
    }
    if (o3Platform != NoColumn && o3 != NoColumn) {
        l.sources[Slot(AqiPollutant::O3)] = {o3Platform, o3};
    }
    for (const auto& [k, name] : c) {
        const std::optional<AqiPollutant> p = PollutantOfName(k);
        if (!p) {
            continue;
        }
        l.sources[Slot(*p)] = {FindNamed(names, c, Lower(k), {}, file)};
    }
    bool anyPollutant = false;
    for (const auto& v : l.sources) {
        anyPollutant = anyPollutant || !v.empty();
    }

    const bool columnsFit = l.date == 0 && l.hour == 1 && l.type == 2 && names.size() > 3;
    const bool longFits = l.station != NoColumn && l.time != NoColumn && l.pollutant != NoColumn &&
                          l.value != NoColumn;
    const bool rowsFit = l.station != NoColumn && l.time != NoColumn && anyPollutant;
    HourlyLayout kind = s.layout;
    if (kind == HourlyLayout::Auto) {
        kind = columnsFit ? HourlyLayout::StationColumns
               : longFits ? HourlyLayout::Long
               : rowsFit  ? HourlyLayout::StationRows
                          : HourlyLayout::Auto;
    }
    const std::string expected =
        "station rows (timepoint, stationcode and a column per pollutant such as pm2_5, "
        "细颗粒物(PM2.5)), station columns (date, hour, type, then a column per station) or "
        "long (station, time, pollutant, value); --column KEY=NAME names a column";
    if (kind == HourlyLayout::Auto) {
        throw UsageError(file + ": the header fits none of the hourly layouts: expected " +
                         expected);
    }
    if ((kind == HourlyLayout::StationColumns && !columnsFit) ||
        (kind == HourlyLayout::Long && !longFits) ||
        (kind == HourlyLayout::StationRows && !rowsFit)) {
        const char* what = kind == HourlyLayout::StationColumns ? "date, hour, type, stations..."
                           : kind == HourlyLayout::Long         ? "station, time, pollutant, value"
                                                        : "station, time and pollutant columns";
        throw UsageError(file + ": --layout given, but the header lacks its columns: expected " +
                         what);
    }
    l.kind = kind;
    return l;
}

// Collects records of a file and hands them on; CsvReader calls OnRecord.
class FileReader : public CsvSink {
public:
    FileReader(const HourlySettings& s, const std::string& file, HourSink& sink)
        : settings_(s), file_(file), sink_(sink) {}

    void OnRecord(const CsvRecord& record) override {
        if (!layout_) {
            std::vector<std::string> names;
            for (std::size_t i = 0; i < record.size(); ++i) {
                names.emplace_back(record[i]);
            }
            layout_ = Recognise(names, settings_, file_);
            header_ = std::move(names);
            return;
        }
        const Origin origin{&file_, record.line()};
        if (record.size() != header_.size()) {
            sink_.Fault(origin, "",
                        std::to_string(record.size()) + " fields where the header has " +
                            std::to_string(header_.size()));
            return;
        }
        switch (layout_->kind) {
        case HourlyLayout::StationRows:
            StationRow(record, origin);
            break;
        case HourlyLayout::StationColumns:
            StationColumnsRow(record, origin);
            break;
        default:
            LongRow(record, origin);
            break;
        }
    }

    // The end of the file: the last hour of a grouped layout goes out.
    void Finish() { FlushGroup(); }

private:
    // A concentration cell into `cell`; false (and the fault reported) for a bad one.
    bool ReadCell(std::string_view text, Cell& cell, const Origin& origin, std::size_t column) {
        if (const auto marker = MarkerState(text)) {
            cell.state = *marker;
            return true;
        }
        const std::optional<std::int64_t> micro = ReadMicroUnits(text);
        if (!micro) {
            sink_.Fault(origin, header_[column],
                        "'" + std::string(Trim(text)) +
                            "' is no concentration (a decimal of at least 0 and at most six "
                            "decimals; empty, NA, — or / for none)");
            return false;
        }
        cell = {*micro, CellState::Value};
        return true;
    }

    void StationRow(const CsvRecord& record, const Origin& origin) {
        const Layout& l = *layout_;
        HourRecord r;
        r.station = Trim(record[l.station]);
        const std::optional<std::int64_t> hour = ReadTimepoint(record[l.time]);
        if (!hour) {
            sink_.Fault(
                origin, header_[l.time],
                "'" + std::string(record[l.time]) +
                    "' is no hour (2022-01-04T16:00:00, 2026-03-10T1400, 2022-01-04 16:00)");
            return;
        }
        r.hour = *hour;
        for (AqiPollutant p : AqiPollutants) {
            for (std::size_t column : l.sources[Slot(p)]) {
                Cell cell;
                if (!ReadCell(record[column], cell, origin, column)) {
                    return;
                }
                if (cell.state == CellState::Value ||
                    r.cells[Slot(p)].state == CellState::Missing) {
                    r.cells[Slot(p)] = cell;
                }
                if (cell.state == CellState::Value) {
                    break;
                }
            }
        }
        if (l.aqi != NoColumn) {
            r.hasPublished = true;
            r.publishedAqi = MarkerState(record[l.aqi]) ? std::string_view() : Trim(record[l.aqi]);
        }
        if (l.primary != NoColumn) {
            r.hasPublished = true;
            r.primaryPublished = true;
            r.publishedPrimary =
                MarkerState(record[l.primary]) ? std::string_view() : Trim(record[l.primary]);
        }
        sink_.OnHour(r, origin);
    }

    // Rows of one hour (date, hour, type) gathered per station until the hour changes.
    void StationColumnsRow(const CsvRecord& record, const Origin& origin) {
        const Layout& l = *layout_;
        const std::optional<std::int64_t> hour = ReadDateHour(record[l.date], record[l.hour]);
        if (!hour) {
            sink_.Fault(origin, header_[l.date],
                        "'" + std::string(record[l.date]) + "," + std::string(record[l.hour]) +
                            "' is no date and hour (20220104,16)");
            return;
        }
        if (group_ && *hour != groupHour_) {
            FlushGroup();
        }
        if (!group_) {
            group_ = true;
            groupHour_ = *hour;
            groupOrigin_ = origin;
            stations_.assign(header_.size(), HourRecord());
            hasAqi_ = false;
            aqiTexts_.assign(header_.size(), std::string());
        }
        const std::string type(Trim(record[l.type]));
        const bool isAqi = Lower(type) == "aqi";
        const std::optional<AqiPollutant> p = isAqi ? std::nullopt : PollutantOfName(type);
        if (!isAqi && !p) {
            return; // a moving mean or another published figure: not read
        }
        hasAqi_ = hasAqi_ || isAqi;
        for (std::size_t i = l.firstStation; i < record.size(); ++i) {
            if (isAqi) {
                aqiTexts_[i] =
                    MarkerState(record[i]) ? std::string() : std::string(Trim(record[i]));
                continue;
            }
            Cell cell;
            if (!ReadCell(record[i], cell, origin, i)) {
                continue;
            }
            stations_[i].cells[Slot(*p)] = cell;
        }
    }

    void FlushGroup() {
        if (!group_) {
            return;
        }
        group_ = false;
        for (std::size_t i = layout_->firstStation; i < header_.size(); ++i) {
            HourRecord& r = stations_[i];
            r.station = Trim(header_[i]);
            r.hour = groupHour_;
            r.hasPublished = hasAqi_;
            r.publishedAqi = aqiTexts_[i];
            bool any = !r.publishedAqi.empty();
            for (const Cell& c : r.cells) {
                any = any || c.state != CellState::Missing;
            }
            if (any) {
                sink_.OnHour(r, groupOrigin_);
            }
        }
    }

    // Long rows of one station and hour gathered until either changes.
    void LongRow(const CsvRecord& record, const Origin& origin) {
        const Layout& l = *layout_;
        const std::optional<std::int64_t> hour = ReadTimepoint(record[l.time]);
        if (!hour) {
            sink_.Fault(origin, header_[l.time],
                        "'" + std::string(record[l.time]) + "' is no hour (2022-01-04T16:00)");
            return;
        }
        const std::string_view station = Trim(record[l.station]);
        if (longOpen_ && (station != longStation_ || *hour != longRecord_.hour)) {
            FlushLong();
        }
        if (!longOpen_) {
            longOpen_ = true;
            longStation_ = station;
            longRecord_ = HourRecord();
            longRecord_.hour = *hour;
            longOrigin_ = origin;
            longAqi_.clear();
            longPrimary_.clear();
        }
        const std::string_view name = Trim(record[l.pollutant]);
        if (Lower(name) == "aqi" || name == "空气质量指数") {
            longRecord_.hasPublished = true;
            longAqi_ = MarkerState(record[l.value]) ? "" : std::string(Trim(record[l.value]));
            return;
        }
        if (Lower(name) == "primary" || name == "首要污染物") {
            longRecord_.hasPublished = true;
            longRecord_.primaryPublished = true;
            longPrimary_ = Trim(record[l.value]);
            return;
        }
        const std::optional<AqiPollutant> p = PollutantOfName(name);
        if (!p) {
            return;
        }
        Cell cell;
        if (ReadCell(record[l.value], cell, origin, l.value)) {
            longRecord_.cells[Slot(*p)] = cell;
        }
    }

    void FlushLong() {
        if (!longOpen_) {
            return;
        }
        longOpen_ = false;
        longRecord_.station = longStation_;
        longRecord_.publishedAqi = longAqi_;
        longRecord_.publishedPrimary = longPrimary_;
        sink_.OnHour(longRecord_, longOrigin_);
    }

public:
    void End() {
        FlushGroup();
        FlushLong();
    }

private:
    const HourlySettings& settings_;
    const std::string& file_;
    HourSink& sink_;
    std::optional<Layout> layout_;
    std::vector<std::string> header_;

    bool group_ = false;
    std::int64_t groupHour_ = 0;
    Origin groupOrigin_{nullptr, 0};
    std::vector<HourRecord> stations_;
    bool hasAqi_ = false;
    std::vector<std::string> aqiTexts_;

    bool longOpen_ = false;
    std::string longStation_;
    HourRecord longRecord_;
    Origin longOrigin_{nullptr, 0};
    std::string longAqi_, longPrimary_;
};

// Appends to a string; the derived rows wait there until the aqi job reads them.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Write(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string& text_;
};

// Each station's last 24 hours, the averages of the report, and its rows in CSV.
class Averager : public HourSink {
public:
    Averager(const HourlySettings& s, CsvWriter& writer, const HourlyReport& report)
        : settings_(s), values_(OutputValues(s)), writer_(writer), report_(report),
          shift_(s.day == HourlyDay::EndLabelled ? 1 : 0),
          coTop_(AqiBreakpoints(s.aqi.edition.value_or(NewestAqiEdition()), AqiInput::CO_1h)
                     .back()
                     .concentration) {
        writer_.Field("station");
        writer_.Field(s.aqi.report == AqiReport::Daily ? "date" : "time");
        for (const OutputValue& v : values_) {
            writer_.Field(v.name);
            if (v.hours != 1 || s.aqi.report == AqiReport::Daily) {
                writer_.Field(v.name + "_hours");
            }
        }
        if (s.check) {
            writer_.Field("published_aqi");
            writer_.Field("published_primary");
        }
        writer_.EndRecord();
    }

    void OnHour(const HourRecord& r, const Origin& origin) override {
        if (r.station.empty()) {
            return Fault(origin, "", "no station code");
        }
        auto it = stations_.find(r.station);
        if (it == stations_.end()) {
            it = stations_.try_emplace(std::string(r.station)).first;
            order_.push_back(&*it);
        }
        Station& st = it->second;
        if (r.hour <= st.last) {
            return Fault(origin, "",
                         "station " + std::string(r.station) + " at " + HourText(r.hour) +
                             (r.hour == st.last ? " is given twice (the first kept)"
                                                : " comes after " + HourText(st.last) +
                                                      ": the files overlap in time"));
        }
        const std::int64_t p = r.hour - shift_;
        if (settings_.aqi.report == AqiReport::Daily && st.last != NoHour &&
            FloorDiv(p, 24) != st.day) {
            Daily(it->first, st);
        }
        st.last = r.hour;
        st.day = FloorDiv(p, 24);
        const std::size_t slot = static_cast<std::size_t>(p - FloorDiv(p, 24) * 24);
        st.stamp[slot] = p;
        for (std::size_t k = 0; k < PollutantCount; ++k) {
            st.ring[k][slot] = r.cells[k];
            if (k == Slot(AqiPollutant::CO) && r.cells[k].state == CellState::Value) {
                ++coValues_;
                coAbove_ += r.cells[k].micro > coTop_ * Micro;
            }
        }
        if (settings_.aqi.report == AqiReport::Hourly) {
            Hourly(it->first, st, r, p);
        }
    }

    void Fault(const Origin& origin, std::string_view column, std::string_view message) override {
        ++faults_;
        std::string line = *origin.file + ":" + std::to_string(origin.line) + ": ";
        if (!column.empty()) {
            line += std::string(column) + ": ";
        }
        report_(Visible(line + std::string(message)));
    }

    // The days still open.
    void End() {
        if (settings_.aqi.report == AqiReport::Daily) {
            for (auto* entry : order_) {
                if (entry->second.last != NoHour) {
                    Daily(entry->first, entry->second);
                }
            }
        }
        if (coValues_ > 0 && coAbove_ * 2 > coValues_) {
            report_("warning: CO: " + std::to_string(coAbove_) + " of " +
                    std::to_string(coValues_) + " hourly values lie above " +
                    std::to_string(coTop_) +
                    " mg/m³, the top of the CO 1-hour table; if the files give CO in µg/m³, "
                    "divide by 1000");
        }
    }

    std::uint64_t faults() const noexcept { return faults_; }
    std::uint64_t empty() const noexcept { return empty_; }

private:
    struct Station {
        std::int64_t last = NoHour; // the last label read
        std::int64_t day = 0;       // its natural day
        std::array<std::int64_t, 24> stamp;
        std::array<std::array<Cell, 24>, PollutantCount> ring{};
        Station() { stamp.fill(NoHour); }
    };

    // A mean of the slots holding hours first ... last (period indices), with its hours; "/" when
    // the station monitors the pollutant in none of them.
    struct Mean {
        std::int64_t sum = 0;
        std::int64_t count = 0;
        bool monitored = false;
    };
    Mean Window(const Station& st, std::size_t k, std::int64_t first, std::int64_t last) const {
        Mean m;
        for (std::int64_t q = first; q <= last; ++q) {
            const std::size_t slot = static_cast<std::size_t>(q - FloorDiv(q, 24) * 24);
            if (st.stamp[slot] != q) {
                m.monitored = true; // an hour not given is missing, not "not monitored"
                continue;
            }
            const Cell& c = st.ring[k][slot];
            m.monitored = m.monitored || c.state != CellState::NotMonitored;
            if (c.state == CellState::Value) {
                m.sum += c.micro;
                ++m.count;
            }
        }
        return m;
    }

    void Add(std::string text) { row_.push_back(std::move(text)); }
    void AddValue(std::string text) {
        anyValue_ = anyValue_ || (!text.empty() && text != "/");
        row_.push_back(std::move(text));
    }
    // A row without any value gives no AQI: it is counted, not written.
    void Emit() {
        if (anyValue_) {
            for (const std::string& field : row_) {
                writer_.Field(field);
            }
            writer_.EndRecord();
        } else {
            ++empty_;
        }
        row_.clear();
        anyValue_ = false;
    }

    void Put(const Mean& m, int minimum, bool withHours) {
        AddValue(m.count >= minimum ? MeanText(m.sum, m.count) : m.monitored ? "" : "/");
        if (withHours) {
            Add(std::to_string(m.count));
        }
    }

    void Daily(const std::string& name, const Station& st) {
        const std::int64_t first = st.day * 24;
        Add(name);
        Add(DateText(st.day));
        for (const OutputValue& v : values_) {
            const std::size_t k = Slot(v.pollutant);
            if (v.hours == 24) {
                Put(Window(st, k, first, first + 23), DailyMinimum, true);
            } else if (v.hours == 8) {
                // The windows that lie within the natural day: hours 1-8 ... 17-24.
                Mean best;
                bool found = false;
                bool monitored = false;
                for (std::int64_t end = first + 7; end <= first + 23; ++end) {
                    const Mean m = Window(st, k, end - 7, end);
                    monitored = monitored || m.monitored;
                    if (m.count < EightHourMinimum) {
                        continue;
                    }
                    // a/b > c/d exactly, in integers.
                    if (!found || m.sum * best.count > best.sum * m.count) {
                        best = m;
                        found = true;
                    }
                }
                best.monitored = monitored;
                Put(found ? best : Mean{0, 0, monitored}, found ? 0 : EightHourMinimum, true);
            } else {
                // The day's largest 1-hour value, from a day of 20 hours or more.
                const Mean day = Window(st, k, first, first + 23);
                std::int64_t top = 0;
                for (std::int64_t q = first; q <= first + 23; ++q) {
                    const std::size_t slot = static_cast<std::size_t>(q - first);
                    if (st.stamp[slot] == q && st.ring[k][slot].state == CellState::Value) {
                        top = std::max(top, st.ring[k][slot].micro);
                    }
                }
                AddValue(day.count >= DailyMinimum ? MeanText(top, 1) : day.monitored ? "" : "/");
                Add(std::to_string(day.count));
            }
        }
        if (settings_.check) {
            Add("");
            Add("");
        }
        Emit();
    }

    void Hourly(const std::string& name, const Station& st, const HourRecord& r, std::int64_t p) {
        Add(name);
        Add(HourText(r.hour));
        for (const OutputValue& v : values_) {
            const std::size_t k = Slot(v.pollutant);
            if (v.hours == 1) {
                const Cell& c = r.cells[k];
                AddValue(c.state == CellState::Value          ? MeanText(c.micro, 1)
                         : c.state == CellState::NotMonitored ? "/"
                                                              : "");
            } else {
                const int minimum = v.hours == 24 ? DailyMinimum : EightHourMinimum;
                Put(Window(st, k, p - v.hours + 1, p), minimum, true);
            }
        }
        if (settings_.check) {
            Add(std::string(r.publishedAqi));
            Add(r.primaryPublished ? std::string(r.publishedPrimary) : "/");
        }
        Emit();
    }

    const HourlySettings& settings_;
    std::vector<OutputValue> values_;
    CsvWriter& writer_;
    const HourlyReport& report_;
    std::int64_t shift_;
    // Looked up by the record's view, without a string per record.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, Station, Hash, std::equal_to<>> stations_;
    std::vector<std::pair<const std::string, Station>*> order_;
    std::uint64_t faults_ = 0;
    std::uint64_t coValues_ = 0;
    std::uint64_t coAbove_ = 0;
    std::int64_t coTop_;
    std::vector<std::string> row_;
    bool anyValue_ = false;
    std::uint64_t empty_ = 0;
};

// The aqi job's results with a check column: what the file published beside what they give.
class CheckJob : public RowJob {
public:
    // The counts outlive the job, which the batch machinery destroys at the end of the run.
    struct Counts {
        std::uint64_t ok = 0, differ = 0, unpublished = 0;
    };
    CheckJob(std::unique_ptr<RowJob> inner, Counts& counts)
        : inner_(std::move(inner)), counts_(counts) {}

    std::string_view name() const override { return inner_->name(); }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        std::vector<std::string> names = inner_->Start(header);
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == "published_aqi") {
                published_ = i;
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == "aqi") {
                aqi_ = i;
            } else if (names[i] == "primary") {
                primary_ = i;
            }
        }
        check_ = names.size();
        names.emplace_back("check");
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        inner_->Row(record, result);
        if (result.failed()) {
            return;
        }
        const std::string_view aqi = record[published_];
        const std::string_view primary = record[published_ + 1];
        if (aqi.empty()) {
            // Without a published AQI its primary pollutants cannot be told from none.
            ++counts_.unpublished;
            result.cells[check_] = "not published";
            return;
        }
        std::string differs;
        if (aqi != result.cells[aqi_]) {
            differs = "aqi " + std::string(aqi) + "≠" + result.cells[aqi_];
        }
        // "/": the file names no primary pollutants, so the AQI alone is compared.
        const bool named = primary != "/";
        const auto published = PrimarySet(primary);
        const auto computed = PrimarySet(result.cells[primary_]);
        if (named && !published) {
            differs += std::string(differs.empty() ? "" : "; ") + "primary '" +
                       std::string(primary) + "' unread";
        } else if (named && computed && *published != *computed) {
            differs += std::string(differs.empty() ? "" : "; ") + "primary " +
                       PrimaryText(*published) + "≠" + PrimaryText(*computed);
        }
        if (differs.empty()) {
            ++counts_.ok;
            result.cells[check_] = "ok";
        } else {
            ++counts_.differ;
            result.cells[check_] = differs;
        }
    }

    void Finish(const Warn& warn) override { inner_->Finish(warn); }

private:
    std::unique_ptr<RowJob> inner_;
    Counts& counts_;
    std::size_t published_ = 0, aqi_ = 0, primary_ = 0, check_ = 0;
};

// Reads a file's header and first row to order the files by their first hour.
class FirstHour : public CsvSink {
public:
    struct Stop {};
    void OnRecord(const CsvRecord& record) override {
        if (names.empty()) {
            for (std::size_t i = 0; i < record.size(); ++i) {
                names.emplace_back(record[i]);
            }
            return;
        }
        first.clear();
        for (std::size_t i = 0; i < record.size(); ++i) {
            first.emplace_back(record[i]);
        }
        throw Stop{};
    }
    std::vector<std::string> names;
    std::vector<std::string> first;
};

struct InputFile {
    std::string path;
    std::int64_t firstHour = std::numeric_limits<std::int64_t>::max();
    char delimiter = ',';
    bool empty = false;
};

class File {
public:
    explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")), path_(path) {
        if (!f_) {
            throw UsageError(path + ": " + std::strerror(errno));
        }
    }
    ~File() { std::fclose(f_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::size_t Read(char* buffer, std::size_t size) {
        const std::size_t n = std::fread(buffer, 1, size, f_);
        if (n == 0 && std::ferror(f_)) {
            throw UsageError(path_ + ": read failed");
        }
        return n;
    }

private:
    std::FILE* f_;
    std::string path_;
};

constexpr std::size_t ChunkSize = 1u << 16;

std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            throw UsageError(path + ": " + std::strerror(errno));
        }
        if (!S_ISDIR(info.st_mode)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inside;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".csv") {
                    inside.push_back(path + (path.ends_with('/') ? "" : "/") + name);
                }
            }
            ::closedir(dir);
        } else {
            throw UsageError(path + ": " + std::strerror(errno));
        }
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    if (files.empty()) {
        throw UsageError("--from-hourly: no .csv file in the folders given");
    }
    return files;
}

InputFile Probe(const std::string& path, const HourlySettings& s) {
    InputFile in{path};
    File file(path);
    std::string head;
    std::array<char, 4096> buffer;
    FirstHour probe;
    std::unique_ptr<CsvReader> reader;
    try {
        for (std::size_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;) {
            if (!reader) {
                head.append(buffer.data(), n);
                const std::size_t eol = head.find('\n');
                if (eol == std::string::npos && head.size() < (1u << 20)) {
                    continue;
                }
                in.delimiter = SniffDelimiter(head.substr(0, eol), false);
                reader = std::make_unique<CsvReader>(in.delimiter, probe);
                reader->Feed(head);
                continue;
            }
            reader->Feed(std::string_view(buffer.data(), n));
        }
        if (!reader) {
            in.delimiter = SniffDelimiter(head, false);
            reader = std::make_unique<CsvReader>(in.delimiter, probe);
            reader->Feed(head);
        }
        reader->Finish();
    } catch (const FirstHour::Stop&) {
    } catch (const CsvError& e) {
        throw UsageError(path + ":" + std::to_string(e.line()) + ": " + e.what());
    }
    if (probe.names.empty()) {
        in.empty = true; // nothing at all: an hour the archive kept empty
        return in;
    }
    const Layout l = Recognise(probe.names, s, path);
    if (!probe.first.empty() && probe.first.size() == probe.names.size()) {
        std::optional<std::int64_t> hour;
        if (l.kind == HourlyLayout::StationColumns) {
            hour = ReadDateHour(probe.first[l.date], probe.first[l.hour]);
        } else {
            hour = ReadTimepoint(probe.first[l.time]);
        }
        if (hour) {
            in.firstHour = *hour;
        }
    }
    return in;
}

// One file read chunk by chunk into a sink.
class FileParser {
public:
    FileParser(const InputFile& file, const HourlySettings& settings, HourSink& sink)
        : path_(file.path), file_(file.path), reader_(settings, path_, sink),
          csv_(file.delimiter, reader_) {}

    // Reads and parses the next chunk; false once the file has ended (and its last hour gone).
    bool Step() {
        const std::size_t n = file_.Read(buffer_.data(), buffer_.size());
        try {
            if (n > 0) {
                csv_.Feed(std::string_view(buffer_.data(), n));
                return true;
            }
            csv_.Finish();
        } catch (const CsvError& e) {
            throw UsageError(path_ + ":" + std::to_string(e.line()) + ": " + e.what());
        }
        reader_.End();
        return false;
    }

private:
    const std::string& path_;
    File file_;
    FileReader reader_;
    CsvReader csv_;
    std::array<char, ChunkSize> buffer_;
};

// Station-hours and faults of a file, as a worker thread hands them over: texts in one arena.
struct Event {
    bool fault = false;
    std::uint64_t line = 0;
    std::int64_t hour = 0;
    std::array<Cell, PollutantCount> cells{};
    bool hasPublished = false;
    bool primaryPublished = false;
    std::array<std::uint32_t, 3> begin{}; // station, published AQI, primary; or column, message
    std::array<std::uint32_t, 3> size{};
};
struct Chunk {
    std::vector<Event> events;
    std::string arena;
};

class ChunkSink : public HourSink {
public:
    static constexpr std::size_t Events = 4096;
    static constexpr std::size_t ArenaBytes = 16u << 20;
    // `deliver` takes the full chunk and leaves an empty one (whose storage may be reused).
    explicit ChunkSink(std::function<void(Chunk&)> deliver) : deliver_(std::move(deliver)) {}

    void OnHour(const HourRecord& r, const Origin& origin) override {
        Event& e = chunk_.events.emplace_back();
        e.line = origin.line;
        e.hour = r.hour;
        e.cells = r.cells;
        e.hasPublished = r.hasPublished;
        e.primaryPublished = r.primaryPublished;
        Keep(e, 0, r.station);
        Keep(e, 1, r.publishedAqi);
        Keep(e, 2, r.publishedPrimary);
        Deliver(false);
    }
    void Fault(const Origin& origin, std::string_view column, std::string_view message) override {
        Event& e = chunk_.events.emplace_back();
        e.fault = true;
        e.line = origin.line;
        Keep(e, 0, column);
        Keep(e, 1, message);
        Deliver(false);
    }
    void Deliver(bool last) {
        // The arena is bounded too, so that its offsets fit in 32 bits whatever the texts.
        if ((last && !chunk_.events.empty()) || chunk_.events.size() >= Events ||
            chunk_.arena.size() >= ArenaBytes) {
            deliver_(chunk_);
        }
    }

private:
    void Keep(Event& e, std::size_t k, std::string_view text) {
        e.begin[k] = static_cast<std::uint32_t>(chunk_.arena.size());
        e.size[k] = static_cast<std::uint32_t>(text.size());
        chunk_.arena.append(text);
    }
    std::function<void(Chunk&)> deliver_;
    Chunk chunk_;
};

// Worker threads parse the files ahead, a few at a time, each into its own queue of chunks;
// the caller takes the chunks file by file in order. Memory stays bounded: a queue holds a few
// chunks, and workers start a file only a few files ahead of the one being taken.
class ParallelReader {
public:
    ParallelReader(const std::vector<InputFile>& files, const HourlySettings& settings,
                   unsigned threads)
        : files_(files), settings_(settings), slots_(files.size()), window_(2 * threads + 2) {
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    ~ParallelReader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : workers_) {
            t.join();
        }
    }
    ParallelReader(const ParallelReader&) = delete;
    ParallelReader& operator=(const ParallelReader&) = delete;

    // The next chunk of file `index`; false when that file has no more. Rethrows its error.
    bool Next(std::size_t index, Chunk& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return slots_[index] && (!slots_[index]->chunks.empty() || slots_[index]->done);
        });
        Slot& slot = *slots_[index];
        if (!slot.chunks.empty()) {
            // The chunk taken before goes back for reuse: fresh large blocks cost page faults.
            chunk.events.clear();
            chunk.arena.clear();
            spare_.push_back(std::move(chunk));
            chunk = std::move(slot.chunks.front());
            slot.chunks.pop_front();
            lock.unlock();
            changed_.notify_all();
            return true;
        }
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        slots_[index].reset();
        taken_ = index + 1;
        lock.unlock();
        changed_.notify_all();
        return false;
    }

private:
    struct Slot {
        std::deque<Chunk> chunks;
        bool done = false;
        std::exception_ptr error;
    };
    static constexpr std::size_t QueueChunks = 8;

    void Work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || next_ < taken_ + window_; });
                if (stop_ || next_ >= files_.size()) {
                    return;
                }
                index = next_++;
                // Made when a worker starts the file and dropped once it is taken.
                slots_[index] = std::make_unique<Slot>();
            }
            Slot& slot = *slots_[index];
            ChunkSink sink([&](Chunk& chunk) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || slot.chunks.size() < QueueChunks; });
                if (stop_) {
                    throw Stopped{};
                }
                slot.chunks.push_back(std::move(chunk));
                chunk = Chunk();
                if (!spare_.empty()) {
                    chunk = std::move(spare_.back());
                    spare_.pop_back();
                }
                lock.unlock();
                changed_.notify_all();
            });
            std::exception_ptr error;
            try {
                FileParser parser(files_[index], settings_, sink);
                while (parser.Step()) {
                }
                sink.Deliver(true);
            } catch (const Stopped&) {
                return;
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slot.done = true;
                slot.error = error;
            }
            changed_.notify_all();
        }
    }
    struct Stopped {};

    const std::vector<InputFile>& files_;
    const HourlySettings& settings_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;  // the next file a worker takes
    std::size_t taken_ = 0; // files the caller has finished
    bool stop_ = false;
    std::vector<Chunk> spare_; // emptied chunks, their storage kept
    std::vector<std::thread> workers_;
};

// A chunk's events into the averager, in their order.
void Replay(const Chunk& chunk, const std::string& file, HourSink& sink) {
    const auto text = [&](const Event& e, std::size_t k) {
        return std::string_view(chunk.arena).substr(e.begin[k], e.size[k]);
    };
    for (const Event& e : chunk.events) {
        const Origin origin{&file, e.line};
        if (e.fault) {
            sink.Fault(origin, text(e, 0), text(e, 1));
            continue;
        }
        HourRecord r;
        r.station = text(e, 0);
        r.hour = e.hour;
        r.cells = e.cells;
        r.hasPublished = e.hasPublished;
        r.primaryPublished = e.primaryPublished;
        r.publishedAqi = text(e, 1);
        r.publishedPrimary = text(e, 2);
        sink.OnHour(r, origin);
    }
}

} // namespace

int RunHourly(const HourlySettings& settings, const std::vector<std::string>& paths, ByteSink& out,
              const HourlyReport& report) {
    if (settings.check && settings.aqi.report != AqiReport::Hourly) {
        throw UsageError("--check compares the published hourly AQI: give --report hourly");
    }
    for (const auto& [key, name] : settings.columns) {
        static const std::array<std::string_view, 6> keys{"station", "time", "pollutant",
                                                          "value",   "aqi",  "primary"};
        if (std::find(keys.begin(), keys.end(), Lower(key)) == keys.end() &&
            !PollutantOfName(key)) {
            throw UsageError("--column " + key + "=" + name + ": KEY is one of " +
                             HourlyColumnKeyList());
        }
    }
    std::vector<InputFile> files;
    for (const std::string& path : ExpandPaths(paths)) {
        InputFile file = Probe(path, settings);
        if (file.empty) {
            report("warning: " + path + ": empty, skipped");
            continue;
        }
        files.push_back(std::move(file));
    }
    std::stable_sort(files.begin(), files.end(), [](const InputFile& a, const InputFile& b) {
        return a.firstHour < b.firstHour;
    });

    std::string pending;
    StringSink pendingSink(pending);
    CsvWriter derived(',', "\n", pendingSink);
    Averager averager(settings, derived, report);
    derived.Flush();

    const unsigned threads =
        settings.threads > 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
    std::unique_ptr<ParallelReader> parallel;
    if (threads > 1 && files.size() > 1) {
        // The workers parse; this thread averages, assesses and writes.
        parallel = std::make_unique<ParallelReader>(files, settings, threads);
    }
    std::size_t next = 0;
    std::unique_ptr<FileParser> current;
    Chunk chunk;
    bool ended = false;
    // Derived rows for the aqi job: input is read chunk by chunk until some are waiting.
    std::size_t taken = 0;
    const ReadBytes read = [&](char* into, std::size_t size) -> std::size_t {
        while (pending.size() == taken && !ended) {
            pending.clear();
            taken = 0;
            if (next == files.size()) {
                averager.End();
                derived.Flush();
                ended = true;
                break;
            }
            if (parallel) {
                if (parallel->Next(next, chunk)) {
                    Replay(chunk, files[next].path, averager);
                } else {
                    ++next;
                }
            } else {
                if (!current) {
                    current = std::make_unique<FileParser>(files[next], settings, averager);
                }
                if (!current->Step()) {
                    current.reset();
                    ++next;
                }
            }
            derived.Flush();
        }
        const std::size_t n = std::min(size, pending.size() - taken);
        std::memcpy(into, pending.data() + taken, n);
        taken += n;
        return n;
    };

    RunSettings run;
    run.delimiter = ',';
    run.batch.allowMissing = true;
    run.batch.naMarkers = {"/"};
    run.batch.inputName = "averaged rows";
    CheckJob::Counts counts;
    const JobFactory factory = [&](const BatchOptions& options) -> std::unique_ptr<RowJob> {
        std::unique_ptr<RowJob> job = MakeAqiJob(settings.aqi, options);
        if (!settings.check) {
            return job;
        }
        auto wrapped = std::make_unique<CheckJob>(std::move(job), counts);
        return wrapped;
    };
    std::unique_ptr<JsonLinesSink> json;
    if (settings.jsonLines) {
        json = std::make_unique<JsonLinesSink>(out, ".");
    }
    int status = RunCsv(run, factory, read, json ? static_cast<ByteSink&>(*json) : out,
                        [&](std::string_view line) { report(line); });
    if (json) {
        json->Finish();
    }
    if (averager.empty() > 0) {
        report(std::to_string(averager.empty()) +
               (settings.aqi.report == AqiReport::Daily ? " station-days" : " station-hours") +
               " without any value: no row written for them");
    }
    if (averager.faults() > 0) {
        report(std::to_string(averager.faults()) + " input rows failed");
        status = 1;
    }
    if (settings.check) {
        report("check: " + std::to_string(counts.ok) + " ok, " + std::to_string(counts.differ) +
               " differ, " + std::to_string(counts.unpublished) + " without a published AQI");
        if (counts.differ > 0) {
            status = 1;
        }
    }
    return status;
}

} // namespace halvent::cli
