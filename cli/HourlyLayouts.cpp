#include "HourlyLayouts.h"

#include "Columns.h"
#include "HourlyTime.h"

#include <optional>

namespace halvent::cli::hourly {

namespace {

// A cell in quotes and what is wrong with it, for a row fault.
std::string Quoted(std::string_view cell, std::string_view what) {
    std::string message = "'";
    message += cell;
    message += "' ";
    message += what;
    return message;
}

std::size_t FindNamed(const std::vector<std::string>& names, const ColumnChoices& choices,
                      std::string_view key, std::initializer_list<std::string_view> accepted,
                      const std::string& file) {
    for (const auto& [k, name] : choices) {
        if (AsciiLowered(k) == key) {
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
        const std::string lower = AsciiLowered(Trim(names[i]));
        for (std::string_view a : accepted) {
            if (lower == a) {
                return i;
            }
        }
    }
    return NoColumn;
}

} // namespace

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
        const std::string lower = AsciiLowered(Trim(names[i]));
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
                                 AsciiLowered(AqiPollutantName(*p)) + "=NAME");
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
        l.sources[Slot(*p)] = {FindNamed(names, c, AsciiLowered(k), {}, file)};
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

namespace {

// Collects records of a file and hands them on; CsvReader calls OnRecord.
class FileReader : public RecordReader {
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
                        Quoted(Trim(text), "is no concentration (a decimal of at least 0 and at "
                                           "most six decimals; empty, NA, — or / for none)"));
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
            sink_.Fault(origin, header_[l.time],
                        Quoted(record[l.time], "is no hour (2022-01-04T16:00:00, 2026-03-10T1400, "
                                               "2022-01-04 16:00)"));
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
                        Quoted(std::string(record[l.date]) + "," + std::string(record[l.hour]),
                               "is no date and hour (20220104,16)"));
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
        const bool isAqi = AsciiLowered(type) == "aqi";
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
                        Quoted(record[l.time], "is no hour (2022-01-04T16:00)"));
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
        if (AsciiLowered(name) == "aqi" || name == "空气质量指数") {
            longRecord_.hasPublished = true;
            longAqi_ = MarkerState(record[l.value]) ? "" : std::string(Trim(record[l.value]));
            return;
        }
        if (AsciiLowered(name) == "primary" || name == "首要污染物") {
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
    void End() override {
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

} // namespace

std::unique_ptr<RecordReader> MakeRecordReader(const HourlySettings& s, const std::string& file,
                                               HourSink& sink) {
    return std::make_unique<FileReader>(s, file, sink);
}

} // namespace halvent::cli::hourly

namespace halvent::cli {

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

} // namespace halvent::cli
