#include "HourlyAverager.h"

#include "HourlyTime.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace halvent::cli::hourly {

namespace {

// GB 3095-2026 table 4: a daily mean needs 20 hourly values, an 8-hour mean 6 of its 8.
constexpr int DailyMinimum = 20;
constexpr int EightHourMinimum = 6;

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

// Each station's last 24 hours, the averages of the report, and its rows in CSV.
class StationAverager : public Averager {
public:
    StationAverager(const HourlySettings& s, CsvWriter& writer, const HourlyReport& report)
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

    void End() override {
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

    std::uint64_t faults() const noexcept override { return faults_; }
    std::uint64_t empty() const noexcept override { return empty_; }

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

} // namespace

std::unique_ptr<Averager> MakeAverager(const HourlySettings& s, CsvWriter& writer,
                                       const HourlyReport& report) {
    return std::make_unique<StationAverager>(s, writer, report);
}

} // namespace halvent::cli::hourly
