#include "AqiRows.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
#include "AsciiText.h"
#include "Conventions.h"
#include "NumberText.h"
#include "TextCache.h"

#include <array>
#include <cstdint>

namespace halvent::cli {

namespace {

// Every IAQI and AQI lies in 0 ... 500.
constexpr std::int32_t ScaleTop = 500;

// µg/m³ values given in mg/m³ move their decimal point this far.
constexpr int MilligramShift = 3;

bool InMicrograms(AqiInput input) {
    return AqiPollutantOf(input) != AqiPollutant::CO;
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
            columns_[AqiSlot(input)] = Find(header, input);
        }
        std::vector<std::string> names;
        for (AqiInput input : ReportValues(settings_.report)) {
            if (columns_[AqiSlot(input)] != NoColumn) {
                cells_[AqiSlot(input)] = names.size();
                // Only µg/m³ values typed as such are counted for the unit warning.
                counted_[AqiSlot(input)] = !settings_.milligram && InMicrograms(input);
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
        AqiResult& r = result_;
        // The value being read, so that its text's error names its column.
        std::optional<AqiInput> reading;
        try {
            for (AqiInput input : found_) {
                const std::string_view cell = record[columns_[AqiSlot(input)]];
                if (IsMissing(cell, options_)) {
                    if (!options_.allowMissing) {
                        return result.Fail((*header_)[columns_[AqiSlot(input)]],
                                           MissingMessage(cell));
                    }
                    missing += (missing.empty() ? "" : "、") + std::string(AqiInputKey(input));
                    continue;
                }
                texts[AqiSlot(input)] = cell;
                const bool counted = counted_[AqiSlot(input)];
                reading = input;
                const Reading read = cache_[AqiSlot(input)].Get(cell, [&] {
                    std::string shifted;
                    const std::string_view text =
                        settings_.milligram
                            ? std::string_view(shifted =
                                                   AqiCoreText(input, cell, settings_, separator))
                            : cell;
                    const ExactDecimal value = ReadExactDecimal(text, separator);
                    // Read once; a negative value takes the core's path for its error.
                    const AqiIaqi iaqi = value.negative
                                             ? IaqiOfText(edition_, input, text, separator)
                                             : IaqiOf(edition_, input, value);
                    const bool aboveTop =
                        !counted && !value.negative &&
                        CompareExact(value, AqiBreakpoints(edition_, input).back().concentration) >
                            0;
                    return Reading{iaqi, counted && !value.negative && CompareExact(value, 1) < 0,
                                   aboveTop};
                });
                reading.reset();
                iaqis[AqiSlot(input)] = read.iaqi;
                if (counted) {
                    ++values_[AqiSlot(input)];
                    small_[AqiSlot(input)] += read.belowOne;
                } else if (!InMicrograms(input)) {
                    ++values_[AqiSlot(input)];
                    above_[AqiSlot(input)] += read.aboveTop;
                }
            }
            AssessAqiOfIaqis(edition_, settings_.report, texts, iaqis, r);
        } catch (const AqiInputError& e) {
            const std::size_t column = columns_[AqiSlot(e.input())];
            if (column == NoColumn) {
                return result.Fail(
                    "", ErrorBoxText(e.message() +
                                     "; the file has no such column: add it or name it with "
                                     "--column " +
                                     std::string(AqiInputKey(e.input())) + "=NAME"));
            }
            return result.Fail((*header_)[column], ErrorText(e));
        } catch (const ConvertError& e) {
            return result.Fail(reading ? std::string_view((*header_)[columns_[AqiSlot(*reading)]])
                                       : std::string_view(),
                               ErrorText(e));
        }

        auto& cells = result.cells;
        std::string beyond;
        for (const AqiSubIndex& sub : r.subIndices) {
            if (sub.iaqi) {
                cells[cells_[AqiSlot(sub.input)]] = numbers_[static_cast<std::size_t>(*sub.iaqi)];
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
            const std::size_t k = AqiSlot(input);
            if (small_[k] * 2 > values_[k]) {
                warn((*header_)[columns_[k]] + ": " + std::to_string(small_[k]) + " of " +
                     std::to_string(values_[k]) +
                     " values are below 1 µg/m³; if the file is in mg/m³, give --unit mg");
            }
            // CO in µg/m³ read as mg/m³ lies mostly above the table.
            if (above_[k] * 2 > values_[k]) {
                warn((*header_)[columns_[k]] + ": " + std::to_string(above_[k]) + " of " +
                     std::to_string(values_[k]) + " values lie above " +
                     std::to_string(AqiBreakpoints(edition_, input).back().concentration) +
                     " mg/m³, the top of the " + AqiInputName(input) +
                     " table; CO is read in mg/m³: if the file gives µg/m³, divide by 1000");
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
    std::array<bool, AqiInputCount> counted_{};        // read for the unit warning
    std::vector<AqiInput> found_;                      // inputs with a column, in report order
    std::size_t first_ = 0;                            // the aqi cell
    // A value's IAQI and whether it lies below 1, by its text.
    struct Reading {
        AqiIaqi iaqi;
        bool belowOne = false;
        bool aboveTop = false; // CO only
    };
    // µg/m³ with one decimal gives thousands of texts a column, more than 1024 slots hold.
    std::array<TextCache<Reading, 4096>, AqiInputCount> cache_;
    AqiResult result_{}; // the row's, kept so that its lists and texts keep their storage
    std::vector<std::string> numbers_;                  // the texts of IAQI 0 ... 500, made once
    std::array<std::uint64_t, AqiInputCount> values_{}; // cells read as a concentration
    std::array<std::uint64_t, AqiInputCount> small_{};  // of those, below 1
    std::array<std::uint64_t, AqiInputCount> above_{};  // CO above its table's top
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
                cells[2 * k] = AqiBoundText(b.input, *b.low, settings_, separator);
            }
            if (b.high) {
                cells[2 * k + 1] = AqiBoundText(b.input, *b.high, settings_, separator);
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

// The unit a value is given and written in.
std::string_view AqiUnitOf(AqiInput input, const AqiSettings& settings) {
    return settings.milligram ? std::string_view("mg/m³") : AqiUnit(AqiPollutantOf(input));
}

// The text the core reads: the typed one, or with --unit mg the µg/m³ text.
std::string AqiCoreText(AqiInput input, std::string_view text, const AqiSettings& settings,
                        std::string_view separator) {
    if (settings.milligram && InMicrograms(input)) {
        return ShiftDecimalPoint(text, MilligramShift, separator);
    }
    return std::string(text);
}

// A bound as written: in the unit of the input, with the run's separator.
std::string AqiBoundText(AqiInput input, const ExactDecimal& value, const AqiSettings& settings,
                         std::string_view separator) {
    const std::string text = ExactDecimalText(value, separator);
    if (settings.milligram && InMicrograms(input)) {
        return ShiftDecimalPoint(text, -MilligramShift, separator);
    }
    return text;
}

std::string AqiStandardKeyList() {
    std::string keys;
    for (AqiEdition edition : AqiEditions) {
        keys += (keys.empty() ? "" : ", ") + std::string(AqiEditionKey(edition));
    }
    return keys;
}

std::string AqiColumnKeyList() {
    return "so2, no2, pm10, pm2.5, co, o3, o3_8h, so2_24h";
}

AqiEdition ParseAqiStandard(const std::string& text) {
    if (const auto edition = FindAqiEdition(text)) {
        return *edition;
    }
    throw UsageError("--standard " + text + ": the editions built are " + AqiStandardKeyList());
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
                                                     " report (" + AqiColumnKeyList() + ")"));
        }
    }
}

} // namespace halvent::cli
