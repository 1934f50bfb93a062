#include "HourlyCheck.h"

#include "HourlyCells.h"

#include <algorithm>
#include <array>

namespace halvent::cli::hourly {

namespace {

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
        if (!p && (name == "臭氧8小时" || AsciiLowered(name) == "o3_8h")) {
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
            if (!text.empty()) {
                text += '+';
            }
            text += AqiPollutantName(p);
        }
    }
    return text.empty() ? "none" : text;
}

// The aqi job's results with a check column: what the file published beside what they give.
class CheckJob : public RowJob {
public:
    CheckJob(std::unique_ptr<RowJob> inner, CheckCounts& counts)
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
    CheckCounts& counts_;
    std::size_t published_ = 0, aqi_ = 0, primary_ = 0, check_ = 0;
};

} // namespace

std::unique_ptr<RowJob> MakeCheckJob(std::unique_ptr<RowJob> inner, CheckCounts& counts) {
    return std::make_unique<CheckJob>(std::move(inner), counts);
}

} // namespace halvent::cli::hourly
