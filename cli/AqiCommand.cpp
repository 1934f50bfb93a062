#include "AqiCommand.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
#include "AqiTexts.h"
#include "AsciiText.h"
#include "Conventions.h"
#include "NumberText.h"
#include "TextCache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace halvent::cli {

namespace {

using Json = nlohmann::ordered_json;

// Every IAQI and AQI lies in 0 ... 500.
constexpr std::int32_t ScaleTop = 500;

// µg/m³ values given in mg/m³ move their decimal point this far.
constexpr int MilligramShift = 3;

std::size_t Slot(AqiInput input) {
    return static_cast<std::size_t>(input);
}

bool InMicrograms(AqiInput input) {
    return AqiPollutantOf(input) != AqiPollutant::CO;
}

// The unit a value is given and written in.
std::string_view UnitOf(AqiInput input, const AqiSettings& settings) {
    return settings.milligram ? std::string_view("mg/m³") : AqiUnit(AqiPollutantOf(input));
}

// The text the core reads: the typed one, or with --unit mg the µg/m³ text.
std::string CoreText(AqiInput input, std::string_view text, const AqiSettings& settings,
                     std::string_view separator) {
    if (settings.milligram && InMicrograms(input)) {
        return ShiftDecimalPoint(text, MilligramShift, separator);
    }
    return std::string(text);
}

// A bound as written: in the unit of the input, with the run's separator.
std::string BoundText(AqiInput input, const ExactDecimal& value, const AqiSettings& settings,
                      std::string_view separator) {
    const std::string text = ExactDecimalText(value, separator);
    if (settings.milligram && InMicrograms(input)) {
        return ShiftDecimalPoint(text, -MilligramShift, separator);
    }
    return text;
}

std::string ColourText(const Rgb& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// The short names FindAqiInput takes, for messages; each value's own key works as well.
std::string KeyList() {
    return "so2, no2, pm10, pm2.5, co, o3, o3_8h, so2_24h";
}

// The report's values, in its order, with SO2 24-hour after SO2 1-hour in the hourly report.
std::vector<AqiInput> ReportValues(AqiReport report) {
    std::vector<AqiInput> inputs;
    for (AqiInput input : AqiReportInputs(report)) {
        inputs.push_back(input);
        if (report == AqiReport::Hourly && input == AqiInput::SO2_1h) {
            inputs.push_back(AqiInput::SO2_24h);
        }
    }
    return inputs;
}

// A bound written as JSON: a number with the digits of its text.
Json JsonNumber(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    if (text->find_first_of(".eE") == std::string::npos) {
        return std::stoll(*text);
    }
    return NarrowToDouble(StrToFloat(*text, "."));
}

std::string Dump(const Json& json) {
    // Inputs are echoed as typed; a byte that is not UTF-8 shows as U+FFFD rather than failing.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::pair<std::string_view, std::string_view> SplitPair(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) {
        throw UsageError(value + ": a reading takes KEY=VALUE, KEY one of " + KeyList());
    }
    return {std::string_view(value).substr(0, equals), std::string_view(value).substr(equals + 1)};
}

std::string Heading(AqiEdition edition, AqiReport report) {
    return "标准: " + std::string(AqiEditionName(edition)) + " " +
           std::string(AqiReportChineseName(report)) + '\n';
}

std::string ForwardReading(const std::vector<std::string>& values, const AqiSettings& settings,
                           AqiEdition edition, const std::string& separator, Format format) {
    std::array<std::string, AqiInputCount> typed;
    std::array<std::string, AqiInputCount> texts;
    AqiTexts given{};
    for (const std::string& value : values) {
        const auto [key, text] = SplitPair(value);
        const auto found = FindAqiInput(settings.report, key);
        if (!found) {
            throw UsageError(value + ": the key is no value of the " +
                             std::string(AqiReportName(settings.report)) + " report (" + KeyList() +
                             ")");
        }
        const AqiInput input = *found;
        if (given[Slot(input)]) {
            throw UsageError(value + ": " + AqiInputName(input) + " is given twice");
        }
        typed[Slot(input)] = std::string(text);
        texts[Slot(input)] = CoreText(input, text, settings, separator);
        try {
            ReadExactDecimal(texts[Slot(input)], separator);
        } catch (const ConvertError& e) {
            throw ConvertError(std::string(TrimBlanks(key)) + ": " + e.message());
        }
        given[Slot(input)] = texts[Slot(input)];
    }
    const AqiResult result = AssessAqi(edition, settings.report, given, separator);
    const AqiLevel& level = *result.level;

    if (format == Format::Text) {
        const AqiResultTexts t = AqiResultTextsOf(result);
        std::string out = Heading(edition, settings.report);
        for (std::size_t k = 0; k < t.rows.size(); ++k) {
            const AqiInput input = result.subIndices[k].input;
            out += t.rows[k].name + ": " + typed[Slot(input)] + " " +
                   std::string(UnitOf(input, settings)) + ", IAQI " + t.rows[k].iaqi + '\n';
        }
        for (const std::string* line : {&t.aqi, &t.level, &t.category, &t.primary, &t.exceeding}) {
            if (!line->empty()) {
                out += *line + '\n';
            }
        }
        out += "颜色: " + ColourText(t.colour) + '\n';
        out += "对健康的影响: " + t.health + '\n';
        out += "建议采取的措施: " + t.measures + '\n';
        return out;
    }

    Json subIndices = Json::array();
    for (const AqiSubIndex& sub : result.subIndices) {
        Json entry;
        entry["key"] = AqiInputKey(sub.input);
        entry["name"] = AqiInputName(sub.input);
        entry["concentration"] = typed[Slot(sub.input)];
        entry["unit"] = UnitOf(sub.input, settings);
        entry["iaqi"] = sub.iaqi ? Json(*sub.iaqi) : Json(nullptr);
        entry["beyond_scale"] = sub.beyondScale;
        entry["assessed_by"] = sub.assessedBy ? Json(AqiInputKey(*sub.assessedBy)) : Json(nullptr);
        subIndices.push_back(std::move(entry));
    }
    const auto names = [](const std::vector<AqiPollutant>& pollutants) {
        Json list = Json::array();
        for (AqiPollutant p : pollutants) {
            list.push_back(AqiPollutantName(p));
        }
        return list;
    };
    Json json;
    json["standard"] = AqiEditionName(edition);
    json["report"] = AqiReportName(settings.report);
    json["sub_indices"] = std::move(subIndices);
    json["aqi"] = result.aqi;
    json["primary"] = names(result.primary);
    json["exceeding"] = names(result.exceeding);
    json["level"] = level.level;
    json["category"] = level.category;
    json["colour"] = ColourText(level.colour);
    json["health"] = level.health;
    json["measures"] = level.measures;
    return Dump(json);
}

bool IsOneOf(std::string_view text, std::span<const std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) {
        return EqualIgnoringAsciiCase(TrimBlanks(text), n);
    });
}

// The pollutants of the values a primary pollutant column names, each once, in table order.
std::vector<AqiPollutant> PollutantsOf(const std::vector<AqiInput>& inputs) {
    std::vector<AqiPollutant> pollutants;
    for (AqiPollutant p : AqiPollutants) {
        if (std::any_of(inputs.begin(), inputs.end(),
                        [&](AqiInput input) { return AqiPollutantOf(input) == p; })) {
            pollutants.push_back(p);
        }
    }
    return pollutants;
}

std::string ReverseReading(const std::vector<std::string>& values, const AqiSettings& settings,
                           AqiEdition edition, const std::string& separator, Format format) {
    std::optional<std::string> aqiText;
    std::string primaryText;
    for (const std::string& value : values) {
        const auto [key, text] = SplitPair(value);
        if (IsOneOf(key, AqiIndexColumnNames()) && !aqiText) {
            aqiText = std::string(text);
        } else if (IsOneOf(key, AqiPrimaryColumnNames()) && primaryText.empty()) {
            primaryText = std::string(text);
        } else {
            throw UsageError(value + ": a reverse reading takes aqi=N and, above 50, "
                                     "primary=POLLUTANTS, each once");
        }
    }
    if (!aqiText) {
        throw UsageError("a reverse reading needs aqi=N");
    }
    std::int32_t aqi = 0;
    std::vector<AqiInput> primary;
    try {
        aqi = ReadPublishedAqi(*aqiText);
    } catch (const ConvertError& e) {
        throw ConvertError("aqi: " + e.message());
    }
    try {
        primary = ParseAqiPrimary(settings.report, primaryText);
    } catch (const ConvertError& e) {
        throw ConvertError("primary: " + e.message());
    }
    const std::vector<AqiBounds> bounds = AqiBoundsOf(edition, settings.report, aqi, primary);

    if (format == Format::Text) {
        std::string out = Heading(edition, settings.report);
        out += "空气质量指数: " + std::to_string(aqi) + '\n';
        out += "首要污染物: " +
               (primary.empty() ? std::string("—") : AqiPollutantListText(PollutantsOf(primary))) +
               '\n';
        for (const AqiBounds& b : bounds) {
            out += AqiInputLabel(settings.report, b.input) + ": ";
            if (b.low) {
                out += BoundText(b.input, *b.low, settings, separator) +
                       (b.lowIncluded ? " ≤ c" : " < c");
            } else {
                out += "c";
            }
            if (b.high) {
                out += " ≤ " + BoundText(b.input, *b.high, settings, separator);
            }
            if (!b.low && !b.high) {
                out += " 不限";
            }
            out += " " + std::string(UnitOf(b.input, settings)) + '\n';
        }
        return out;
    }

    Json list = Json::array();
    for (const AqiBounds& b : bounds) {
        const auto text = [&](const std::optional<ExactDecimal>& v) -> std::optional<std::string> {
            if (!v) {
                return std::nullopt;
            }
            return BoundText(b.input, *v, settings, ".");
        };
        Json entry;
        entry["key"] = AqiInputKey(b.input);
        entry["name"] = AqiInputName(b.input);
        entry["unit"] = UnitOf(b.input, settings);
        entry["low"] = JsonNumber(text(b.low));
        entry["low_included"] = b.lowIncluded;
        entry["high"] = JsonNumber(text(b.high));
        list.push_back(std::move(entry));
    }
    Json names = Json::array();
    for (AqiPollutant p : PollutantsOf(primary)) {
        names.push_back(AqiPollutantName(p));
    }
    Json json;
    json["standard"] = AqiEditionName(edition);
    json["report"] = AqiReportName(settings.report);
    json["aqi"] = aqi;
    json["primary"] = std::move(names);
    json["ranges"] = std::move(list);
    return Dump(json);
}

std::string ErrorText(const ConvertError& e) {
    return ErrorBoxText(e.message());
}

// Concentrations to each IAQI, the AQI, primary and exceeding pollutants, level and category.
class AqiJob : public RowJob {
public:
    AqiJob(const AqiSettings& settings, const BatchOptions& options)
        : settings_(settings), edition_(*settings.edition), options_(options) {
        for (std::int32_t iaqi = 0; iaqi <= ScaleTop; ++iaqi) {
            numbers_.push_back(IntToStr(iaqi));
        }
    }

    std::string_view name() const override { return "aqi"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        columns_.fill(NoColumn);
        for (AqiInput input : ReportValues(settings_.report)) {
            columns_[Slot(input)] = Find(header, input);
        }
        std::vector<std::string> names;
        for (AqiInput input : ReportValues(settings_.report)) {
            if (columns_[Slot(input)] != NoColumn) {
                cells_[Slot(input)] = names.size();
                names.push_back(std::string(AqiInputKey(input)) + "_iaqi");
                found_.push_back(input);
            }
        }
        if (found_.empty()) {
            header.Missing("AQI concentration",
                           "so2, no2, pm10, pm2.5 or pm25, co, o3, o3_8h, so2_24h or a value's "
                           "key such as pm10_24h, in any case, 二氧化硫, 二氧化氮, 可吸入颗粒物, "
                           "细颗粒物, 一氧化碳, 臭氧, 臭氧1小时, 臭氧8小时",
                           "pm2.5");
        }
        first_ = names.size();
        for (const char* name :
             {"aqi", "primary", "exceeding", "level", "category", "beyond_scale", "standard"}) {
            names.emplace_back(name);
        }
        if (options_.allowMissing) {
            names.emplace_back("missing");
        }
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const std::string& separator = options_.settings.separator;
        AqiTexts texts{};
        AqiIaqis iaqis;
        std::string missing;
        AqiResult r;
        try {
            for (AqiInput input : found_) {
                const std::string_view cell = record[columns_[Slot(input)]];
                if (IsMissing(cell, options_)) {
                    if (!options_.allowMissing) {
                        return result.Fail((*header_)[columns_[Slot(input)]], MissingMessage(cell));
                    }
                    missing += (missing.empty() ? "" : "、") + std::string(AqiInputKey(input));
                    continue;
                }
                texts[Slot(input)] = cell;
                const Reading reading = cache_[Slot(input)].Get(cell, [&] {
                    const std::string text = CoreText(input, cell, settings_, separator);
                    const ExactDecimal value = ReadExactDecimal(text, separator);
                    return Reading{IaqiOfText(edition_, input, text, separator),
                                   !value.negative && CompareExact(value, 1) < 0};
                });
                iaqis[Slot(input)] = reading.iaqi;
                if (!settings_.milligram && InMicrograms(input)) {
                    ++values_[Slot(input)];
                    small_[Slot(input)] += reading.belowOne;
                }
            }
            r = AssessAqiOfIaqis(edition_, settings_.report, texts, iaqis);
        } catch (const AqiInputError& e) {
            const std::size_t column = columns_[Slot(e.input())];
            if (column == NoColumn) {
                return result.Fail(
                    "", ErrorBoxText(e.message() +
                                     "; the file has no such column: add it or name it with "
                                     "--column " +
                                     std::string(AqiInputKey(e.input())) + "=NAME"));
            }
            return result.Fail((*header_)[column], ErrorText(e));
        } catch (const ConvertError& e) {
            return result.Fail("", ErrorText(e));
        }

        auto& cells = result.cells;
        std::string beyond;
        for (const AqiSubIndex& sub : r.subIndices) {
            if (sub.iaqi) {
                cells[cells_[Slot(sub.input)]] = numbers_[static_cast<std::size_t>(*sub.iaqi)];
            }
            if (sub.beyondScale) {
                beyond += (beyond.empty() ? "" : "、") + std::string(AqiInputKey(sub.input));
            }
        }
        cells[first_ + 0] = numbers_[static_cast<std::size_t>(r.aqi)];
        cells[first_ + 1] = r.primaryText;
        cells[first_ + 2] = r.exceedingText;
        cells[first_ + 3] = r.level->level;
        cells[first_ + 4] = r.level->category;
        cells[first_ + 5] = beyond;
        cells[first_ + 6] = AqiEditionName(edition_);
        if (options_.allowMissing) {
            cells[first_ + 7] = missing;
        }
    }

    // Values in mg/m³ read as µg/m³ lie mostly below 1: one warning per such column.
    void Finish(const Warn& warn) override {
        for (AqiInput input : found_) {
            const std::size_t k = Slot(input);
            if (small_[k] * 2 > values_[k]) {
                warn((*header_)[columns_[k]] + ": " + std::to_string(small_[k]) + " of " +
                     std::to_string(values_[k]) +
                     " values are below 1 µg/m³; if the file is in mg/m³, give --unit mg");
            }
        }
    }

private:
    // The value's column: the one --column names for it, else the one whose header FindAqiInput
    // reads as it; two are an error.
    std::size_t Find(const HeaderColumns& header, AqiInput input) const {
        const std::string what = AqiInputName(input);
        const std::string key(AqiInputKey(input));
        std::size_t found = NoColumn;
        for (const auto& [k, name] : options_.columns) {
            if (FindAqiInput(settings_.report, k) != input) {
                continue;
            }
            const std::size_t chosen = header.Chosen(k, what);
            if (found != NoColumn && chosen != found) {
                throw UsageError("--column names two " + what + " columns, '" + header[found] +
                                 "' and '" + header[chosen] + "': give one");
            }
            found = chosen;
        }
        if (found != NoColumn) {
            return found;
        }
        return header.FindOne(what, key, [&](std::string_view name) {
            return FindAqiInput(settings_.report, name) == input;
        });
    }

    AqiSettings settings_;
    AqiEdition edition_;
    BatchOptions options_;
    const HeaderColumns* header_ = nullptr;
    std::array<std::size_t, AqiInputCount> columns_{}; // by input, NoColumn when not given
    std::array<std::size_t, AqiInputCount> cells_{};   // of its IAQI among the results
    std::vector<AqiInput> found_;                      // inputs with a column, in report order
    std::size_t first_ = 0;                            // the aqi cell
    // A value's IAQI and whether it lies below 1, by its text.
    struct Reading {
        AqiIaqi iaqi;
        bool belowOne = false;
    };
    std::array<TextCache<Reading>, AqiInputCount> cache_;
    std::vector<std::string> numbers_;                  // the texts of IAQI 0 ... 500, made once
    std::array<std::uint64_t, AqiInputCount> values_{}; // cells read as a concentration
    std::array<std::uint64_t, AqiInputCount> small_{};  // of those, below 1
};

// A published AQI and its primary pollutants back to the concentrations behind them.
class AqiReverseJob : public RowJob {
public:
    AqiReverseJob(const AqiSettings& settings, const BatchOptions& options)
        : settings_(settings), edition_(*settings.edition), options_(options) {}

    std::string_view name() const override { return "aqi --reverse"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        const auto list = [](std::span<const std::string_view> names) {
            return std::vector<std::string_view>(names.begin(), names.end());
        };
        aqiColumn_ = header.Named("aqi", "AQI", list(AqiIndexColumnNames()));
        primaryColumn_ =
            header.Named("primary", "primary pollutant", list(AqiPrimaryColumnNames()));
        if (aqiColumn_ == NoColumn) {
            header.Missing("AQI", "aqi in any case or 空气质量指数", "aqi");
        }
        if (primaryColumn_ == NoColumn) {
            header.Missing("primary pollutant",
                           "primary, primary_pollutant, primary pollutant, 首要污染物", "primary");
        }
        std::vector<std::string> names;
        for (AqiInput input : AqiReportInputs(settings_.report)) {
            const std::string key(AqiInputKey(input));
            names.push_back(key + "_low");
            names.push_back(key + "_high");
        }
        names.emplace_back("standard");
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const std::string& separator = options_.settings.separator;
        std::int32_t aqi = 0;
        std::vector<AqiInput> primary;
        try {
            aqi = ReadPublishedAqi(record[aqiColumn_]);
        } catch (const ConvertError& e) {
            return result.Fail((*header_)[aqiColumn_], ErrorText(e));
        }
        std::vector<AqiBounds> bounds;
        try {
            primary = ParseAqiPrimary(settings_.report, record[primaryColumn_]);
            bounds = AqiBoundsOf(edition_, settings_.report, aqi, primary);
        } catch (const ConvertError& e) {
            return result.Fail((*header_)[primaryColumn_], ErrorText(e));
        }
        auto& cells = result.cells;
        for (std::size_t k = 0; k < bounds.size(); ++k) {
            const AqiBounds& b = bounds[k];
            if (b.low) {
                cells[2 * k] = BoundText(b.input, *b.low, settings_, separator);
            }
            if (b.high) {
                cells[2 * k + 1] = BoundText(b.input, *b.high, settings_, separator);
            }
        }
        cells[2 * bounds.size()] = AqiEditionName(edition_);
    }

private:
    AqiSettings settings_;
    AqiEdition edition_;
    BatchOptions options_;
    const HeaderColumns* header_ = nullptr;
    std::size_t aqiColumn_ = NoColumn;
    std::size_t primaryColumn_ = NoColumn;
};

} // namespace

std::string AqiStandardKeyList() {
    std::string keys;
    for (AqiEdition edition : AqiEditions) {
        keys += (keys.empty() ? "" : ", ") + std::string(AqiEditionKey(edition));
    }
    return keys;
}

std::string AqiColumnKeyList() {
    return KeyList();
}

AqiEdition ParseAqiStandard(const std::string& text) {
    if (const auto edition = FindAqiEdition(text)) {
        return *edition;
    }
    throw UsageError("--standard " + text + ": the editions built are " + AqiStandardKeyList());
}

bool IsAqiReading(const std::vector<std::string>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(), [](const std::string& v) {
        return v.find('=') != std::string::npos;
    });
}

std::string AqiReading(const std::vector<std::string>& values, const AqiSettings& settings,
                       const std::string& separator, Format format) {
    const AqiEdition edition = settings.edition.value_or(NewestAqiEdition());
    return settings.reverse ? ReverseReading(values, settings, edition, separator, format)
                            : ForwardReading(values, settings, edition, separator, format);
}

std::unique_ptr<RowJob> MakeAqiJob(const AqiSettings& settings, const BatchOptions& options) {
    if (settings.reverse) {
        return std::make_unique<AqiReverseJob>(settings, options);
    }
    return std::make_unique<AqiJob>(settings, options);
}

void CheckAqiColumnKeys(const AqiSettings& settings, const ColumnChoices& columns) {
    for (const auto& [key, name] : columns) {
        const bool known = settings.reverse ? EqualIgnoringAsciiCase(TrimBlanks(key), "aqi") ||
                                                  EqualIgnoringAsciiCase(TrimBlanks(key), "primary")
                                            : FindAqiInput(settings.report, key).has_value();
        if (!known) {
            throw UsageError("--column " + key + "=" + name + ": the key is " +
                             (settings.reverse ? std::string("none of aqi, primary")
                                               : "no value of the " +
                                                     std::string(AqiReportName(settings.report)) +
                                                     " report (" + KeyList() + ")"));
        }
    }
}

} // namespace halvent::cli
