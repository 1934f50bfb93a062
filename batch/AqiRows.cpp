#include "AqiRows.h"

#include "AqiDecimal.h"
#include "AqiPublished.h"
#include "AqiTexts.h"
#include "AsciiText.h"
#include "IndexScale.h"
#include "NumberText.h"
#include "TextCache.h"
#include "WindowTexts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace halvent::cli {

namespace {

// Whether an ASCII name of the same pollutant comes earlier in AqiPlainNames.
bool NamedBefore(const AqiPlainName& named) {
    for (const AqiPlainName& other : AqiPlainNames()) {
        if (&other == &named) {
            return false;
        }
        if (other.pollutant == named.pollutant && IsAscii(other.name)) {
            return true;
        }
    }
    return false;
}

// Keys a header may use as well, as examples.
std::string ExampleKeys() {
    return std::string(AqiInputKey(AqiInput::O3_8h)) + ", " +
           std::string(AqiInputKey(AqiInput::SO2_24h));
}

// "aqi in any case or 空气质量指数": the ASCII names, then the others.
std::string NamesInAnyCase(std::span<const std::string_view> names) {
    std::string ascii;
    std::string other;
    for (std::string_view name : names) {
        std::string& list = IsAscii(name) ? ascii : other;
        list.append(list.empty() ? "" : ", ").append(name);
    }
    return ascii + " in any case or " + other;
}

} // namespace

std::string AqiHeaderNameList() {
    std::string ascii;
    std::string other;
    for (const AqiPlainName& named : AqiPlainNames()) {
        if (!IsAscii(named.name)) {
            other.append(other.empty() ? "" : ", ").append(named.name);
        } else {
            ascii.append(ascii.empty()        ? ""
                         : NamedBefore(named) ? " or "
                                              : ", ")
                .append(named.name);
        }
    }
    return ascii + ", " + ExampleKeys() + " or a value's key such as " +
           std::string(AqiInputKey(AqiInput::PM10_24h)) + ", in any case, " + other;
}

namespace {

// µg/m³ values given in mg/m³ move their decimal point this far.
constexpr int MilligramShift = 3;

bool InMicrograms(AqiInput input) {
    return AqiPollutantOf(input) != AqiPollutant::CO;
}

// The report's values, in its order, with SO2 24-hour after SO2 1-hour in the hourly report;
// for several editions each value once, the oldest edition's order first.
std::vector<AqiInput> ReportValues(std::span<const AqiEdition> editions, const AqiSettings& s) {
    std::vector<AqiInput> inputs;
    const auto add = [&](AqiInput input) {
        if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
            inputs.push_back(input);
        }
    };
    for (AqiEdition edition : editions) {
        for (AqiInput input : AqiReportInputs(edition, s.report, s.particulates)) {
            add(input);
            if (input == AqiInput::SO2_1h &&
                AqiReportTakes(edition, s.report, AqiInput::SO2_24h, s.particulates)) {
                add(AqiInput::SO2_24h);
            }
        }
    }
    return inputs;
}

// The editions a run may meet: the one --standard names, or for in-force every edition.
std::vector<AqiEdition> EditionsOf(const AqiSettings& settings) {
    if (settings.inForce) {
        return {AqiEditions.begin(), AqiEditions.end()};
    }
    return {*settings.edition};
}

std::string ErrorText(const ConvertError& e) {
    return ErrorBoxText(e.message());
}

// "#RRGGBB", for a plot or a group-by that needs no Chinese text.
std::string HexColour(Rgb colour) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string text = "#";
    for (std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        text += Digits[part >> 4];
        text += Digits[part & 15];
    }
    return text;
}

// What every row of a run with --standard in-force reads its edition from.
class RowEditions {
public:
    explicit RowEditions(const AqiSettings& settings) : settings_(settings) {}

    void Start(const HeaderColumns& header) {
        if (!settings_.inForce) {
            return;
        }
        const std::string key = settings_.dateColumn.empty() ? "date" : settings_.dateColumn;
        column_ = header.FindOne("date", key, [&](std::string_view name) {
            return EqualIgnoringAsciiCase(TrimBlanks(name), key);
        });
        if (column_ == NoColumn) {
            throw UsageError("the header has no date column '" + key +
                             "': --standard in-force takes each row's edition from its date; "
                             "name the column with --date-column NAME");
        }
        header_ = &header;
    }

    // The row's edition; a row without a readable date fails.
    std::optional<AqiEdition> Of(const CsvRecord& record, RowResult& result) const {
        if (!settings_.inForce) {
            return *settings_.edition;
        }
        const std::string_view cell = record[column_];
        const auto date = ReadIsoDate(cell);
        if (!date) {
            result.Fail((*header_)[column_],
                        ErrorBoxText("'" + std::string(cell) +
                                     "' is not a date (YYYY-MM-DD, or a date-time starting with "
                                     "one): --standard in-force takes the edition by date"));
            return std::nullopt;
        }
        const std::string_view time = TrimBlanks(cell).substr(10);
        if (settings_.hourEnding && time.size() >= 6 && time.substr(1, 5) == "00:00") {
            return AqiEditionInForce(PreviousDay(*date));
        }
        return AqiEditionInForce(*date);
    }

private:
    const AqiSettings& settings_;
    std::size_t column_ = NoColumn;
    const HeaderColumns* header_ = nullptr;
};

// The text of a value in a 2026 report (tables 4 and 5): missing "NA", not monitored "/".
constexpr std::string_view NotAvailable = "NA";

// Concentrations to each IAQI, the AQI, primary and exceeding pollutants, level and category.
class AqiJob : public RowJob {
public:
    AqiJob(const AqiSettings& settings, const BatchOptions& options)
        : settings_(settings), editions_(EditionsOf(settings)), rowEditions_(settings_),
          options_(options) {
        for (std::int32_t iaqi = 0; iaqi <= IndexScaleTop; ++iaqi) {
            numbers_.push_back(IntToStr(iaqi));
        }
        for (AqiEdition edition : editions_) {
            rounds_ = rounds_ || AqiRoundingDecimals(edition, AqiPollutant::PM25).has_value();
            names_ = names_ || AqiNamesExceeding(edition);
        }
        for (std::size_t k = 0; k < editions_.size(); ++k) {
            cache_.push_back(std::make_unique<Caches>());
        }
    }

    std::string_view name() const override { return "aqi"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        rowEditions_.Start(header);
        columns_.fill(NoColumn);
        const std::vector<AqiInput> values = ReportValues(editions_, settings_);
        for (AqiInput input : values) {
            columns_[AqiSlot(input)] = Find(header, input);
        }
        std::vector<std::string> names;
        for (AqiInput input : values) {
            if (columns_[AqiSlot(input)] != NoColumn) {
                const std::string key(AqiInputKey(input));
                if (rounds_) {
                    rounded_[AqiSlot(input)] = names.size();
                    names.push_back(key + "_rounded");
                }
                cells_[AqiSlot(input)] = names.size();
                // Only µg/m³ values typed as such are counted for the unit warning.
                counted_[AqiSlot(input)] = !settings_.milligram && InMicrograms(input);
                names.push_back(key + "_iaqi");
                found_.push_back(input);
            }
        }
        if (found_.empty()) {
            header.Missing("AQI concentration", AqiHeaderNameList(), "pm2.5");
        }
        first_ = names.size();
        for (const char* name : {"aqi", "primary", "exceeding", "level", "category", "level_number",
                                 "colour", "beyond_scale", "standard"}) {
            if (std::string_view(name) != "exceeding" || names_) {
                names.emplace_back(name);
            }
        }
        if (options_.allowMissing) {
            names.emplace_back("missing");
        }
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const auto rowEdition = rowEditions_.Of(record, result);
        if (!rowEdition) {
            return;
        }
        const AqiEdition edition = *rowEdition;
        const std::size_t e = static_cast<std::size_t>(
            std::find(editions_.begin(), editions_.end(), edition) - editions_.begin());
        const std::string& separator = options_.settings.separator;
        const bool marksNotMonitored = !AqiNotMonitoredMark(edition).empty();
        AqiTexts texts{};
        AqiIaqis iaqis;
        std::string missing;
        AqiResult& r = result_;
        // The value being read, so that its text's error names its column.
        std::optional<AqiInput> reading;
        notMonitored_.clear();
        if (marksNotMonitored) {
            // A value the file has no column for is one the station does not monitor, not a
            // missing one: only an empty or marked cell withholds the AQI (5.3.1).
            for (AqiInput input :
                 AqiReportInputs(edition, settings_.report, settings_.particulates)) {
                if (columns_[AqiSlot(input)] == NoColumn) {
                    texts[AqiSlot(input)] = AqiNotMonitoredMark(edition);
                }
            }
        }
        try {
            for (AqiInput input : found_) {
                if (!AqiReportTakes(edition, settings_.report, input, settings_.particulates)) {
                    continue; // a value of another edition's report
                }
                const std::string_view cell = record[columns_[AqiSlot(input)]];
                if (marksNotMonitored && IsAqiNotMonitored(edition, cell)) {
                    texts[AqiSlot(input)] = cell;
                    notMonitored_.push_back(input);
                    continue;
                }
                if (IsMissing(cell, options_)) {
                    if (!options_.allowMissing) {
                        return result.Fail((*header_)[columns_[AqiSlot(input)]],
                                           MissingMessage(cell));
                    }
                    AppendToPollutantList(missing, AqiInputKey(input));
                    continue;
                }
                texts[AqiSlot(input)] = cell;
                const bool counted = counted_[AqiSlot(input)];
                reading = input;
                const Reading& read = (*cache_[e])[AqiSlot(input)].Get(cell, [&] {
                    std::string shifted;
                    const std::string_view text =
                        settings_.milligram
                            ? std::string_view(shifted =
                                                   AqiCoreText(input, cell, settings_, separator))
                            : cell;
                    const ExactDecimal value = ReadExactDecimal(text, separator);
                    // Read once; a negative value takes the core's path for its error.
                    const AqiIaqi iaqi = value.negative
                                             ? IaqiOfText(edition, input, text, separator)
                                             : IaqiOf(edition, input, value);
                    // The rounded value kept as the text it is written as.
                    Reading fresh;
                    fresh.iaqi.iaqi = iaqi.iaqi;
                    fresh.iaqi.beyondScale = iaqi.beyondScale;
                    if (iaqi.rounded) {
                        fresh.rounded =
                            settings_.milligram && InMicrograms(input)
                                ? AqiBoundText(input, *iaqi.rounded, settings_, separator)
                                : AqiRoundedText(edition, input, *iaqi.rounded, separator);
                    }
                    fresh.belowOne = counted && !value.negative && CompareExact(value, 1) < 0;
                    fresh.aboveTop =
                        !InMicrograms(input) && !value.negative &&
                        CompareExact(value, AqiBreakpoints(edition, input).back().concentration) >
                            0;
                    return fresh;
                });
                reading.reset();
                iaqis[AqiSlot(input)] = read.iaqi;
                roundedText_[AqiSlot(input)].assign(read.rounded);
                if (counted) {
                    ++values_[AqiSlot(input)];
                    small_[AqiSlot(input)] += read.belowOne;
                } else if (!InMicrograms(input)) {
                    ++values_[AqiSlot(input)];
                    above_[AqiSlot(input)] += read.aboveTop;
                }
            }
            const bool anyValue = std::any_of(iaqis.begin(), iaqis.end(),
                                              [](const auto& iaqi) { return iaqi.has_value(); });
            if (!anyValue && !missing.empty() && AqiWithheldUpTo(edition)) {
                // 5.3.1 with every value missing, as from a station that was down: nothing is
                // published but NA, written as a withheld AQI is.
                r.subIndices.clear();
                r.primaryText.clear();
                r.exceedingText.clear();
                r.missing.clear();
                for (AqiInput input :
                     AqiReportInputs(edition, settings_.report, settings_.particulates)) {
                    const auto& text = texts[AqiSlot(input)];
                    if (!text || !IsAqiNotMonitored(edition, *text)) {
                        r.missing.push_back(input);
                    }
                }
                r.withheld = true;
            } else {
                AssessAqiOfIaqis(edition, settings_.report, texts, iaqis, r,
                                 settings_.particulates);
            }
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
            if (rounds_) {
                cells[rounded_[AqiSlot(sub.input)]] = roundedText_[AqiSlot(sub.input)];
            }
            if (sub.beyondScale) {
                AppendToPollutantList(beyond, AqiInputKey(sub.input));
            }
        }
        if (marksNotMonitored) {
            // Tables 4 and 5: a value not monitored "/", a missing one "NA", in both cells.
            for (AqiInput input : notMonitored_) {
                cells[rounded_[AqiSlot(input)]] = AqiNotMonitoredMark(edition);
                cells[cells_[AqiSlot(input)]] = AqiNotMonitoredMark(edition);
            }
            for (AqiInput input : r.missing) {
                if (columns_[AqiSlot(input)] != NoColumn) {
                    cells[rounded_[AqiSlot(input)]] = NotAvailable;
                    cells[cells_[AqiSlot(input)]] = NotAvailable;
                }
            }
        }
        std::size_t at = first_;
        const auto put = [&](std::string_view text) { cells[at++] = text; };
        if (r.withheld) {
            put(NotAvailable);
            put(NotAvailable);
        } else {
            put(numbers_[static_cast<std::size_t>(r.aqi)]);
            put(r.primaryText);
        }
        if (names_) {
            put(r.exceedingText);
        }
        if (r.withheld) {
            for (int k = 0; k < 4; ++k) {
                put(NotAvailable);
            }
        } else {
            const auto levels = AqiLevels(edition);
            put(r.level->level);
            put(r.level->category);
            put(numbers_[static_cast<std::size_t>(r.level - levels.data()) + 1]);
            put(HexColour(r.level->colour));
        }
        put(beyond);
        put(AqiEditionName(edition));
        if (options_.allowMissing) {
            put(missing);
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
                     std::to_string(AqiBreakpoints(editions_.back(), input).back().concentration) +
                     " mg/m³, the top of the " + AqiInputName(input) +
                     " table; CO is read in mg/m³: if the file gives µg/m³, divide by 1000");
            }
        }
    }

private:
    // The value's column: the one --column names for it, else the one whose header FindAqiInput
    // reads as it in one of the run's editions; two are an error.
    std::size_t Find(const HeaderColumns& header, AqiInput input) const {
        const std::string what = AqiInputName(input);
        const std::string key(AqiInputKey(input));
        const auto names = [&](std::string_view name) {
            return std::any_of(editions_.begin(), editions_.end(), [&](AqiEdition edition) {
                return FindAqiInput(edition, settings_.report, name, settings_.particulates) ==
                       input;
            });
        };
        std::size_t found = NoColumn;
        for (const auto& [k, name] : options_.columns) {
            if (!names(k)) {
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
        return header.FindOne(what, key, names);
    }

    AqiSettings settings_;
    std::vector<AqiEdition> editions_;
    RowEditions rowEditions_;
    BatchOptions options_;
    bool rounds_ = false; // some edition of the run rounds: a rounded column per value
    bool names_ = false;  // some edition names exceeding pollutants: their column
    const HeaderColumns* header_ = nullptr;
    std::array<std::size_t, AqiInputCount> columns_{};   // by input, NoColumn when not given
    std::array<std::size_t, AqiInputCount> cells_{};     // of its IAQI among the results
    std::array<std::size_t, AqiInputCount> rounded_{};   // of its rounded value, where rounds_
    std::array<bool, AqiInputCount> counted_{};          // read for the unit warning
    std::array<std::string, AqiInputCount> roundedText_; // the row's, by input
    std::vector<AqiInput> notMonitored_;                 // the row's cells marked so
    std::vector<AqiInput> found_;                        // inputs with a column, in report order
    std::size_t first_ = 0;                              // the aqi cell
    // A value's IAQI, its rounded text where the edition rounds, and whether it lies below 1,
    // by its text.
    struct Reading {
        AqiIaqi iaqi;
        std::string rounded;
        bool belowOne = false;
        bool aboveTop = false; // CO only
    };
    // µg/m³ with one decimal gives thousands of texts a column, more than 1024 slots hold. One
    // set per edition of the run, as the IAQI of a text depends on it.
    using Caches = std::array<TextCache<Reading, 4096>, AqiInputCount>;
    std::vector<std::unique_ptr<Caches>> cache_;
    AqiResult result_{}; // the row's, kept so that its lists and texts keep their storage
    std::vector<std::string> numbers_;                  // the texts of IAQI 0 ... 500, made once
    std::array<std::uint64_t, AqiInputCount> values_{}; // cells read as a concentration
    std::array<std::uint64_t, AqiInputCount> small_{};  // of those, below 1
    std::array<std::uint64_t, AqiInputCount> above_{};  // CO above its table's top
};

// "[", "(", "]", ")": whether a bound belongs to the range.
std::string_view EndsOf(const AqiBounds& b) {
    if (!b.low || b.lowIncluded) { // without a low bound the range starts at 0
        return b.highIncluded ? "[]" : "[)";
    }
    return b.highIncluded ? "(]" : "()";
}

// A published AQI and its primary pollutants back to the concentrations behind them.
class AqiReverseJob : public RowJob {
public:
    AqiReverseJob(const AqiSettings& settings, const BatchOptions& options)
        : settings_(settings), editions_(EditionsOf(settings)), rowEditions_(settings_),
          options_(options) {
        for (AqiEdition edition : editions_) {
            rounds_ = rounds_ || AqiRoundingDecimals(edition, AqiPollutant::PM25).has_value();
        }
    }

    std::string_view name() const override { return "aqi --reverse"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        rowEditions_.Start(header);
        const auto list = [](std::span<const std::string_view> names) {
            return std::vector<std::string_view>(names.begin(), names.end());
        };
        aqiColumn_ = header.Named("aqi", "AQI", list(AqiIndexColumnNames()));
        primaryColumn_ =
            header.Named("primary", "primary pollutant", list(AqiPrimaryColumnNames()));
        if (aqiColumn_ == NoColumn) {
            header.Missing("AQI", NamesInAnyCase(AqiIndexColumnNames()), "aqi");
        }
        if (primaryColumn_ == NoColumn) {
            header.Missing("primary pollutant", JoinNames(AqiPrimaryColumnNames(), ", "),
                           "primary");
        }
        std::vector<std::string> names;
        for (AqiEdition edition : editions_) {
            for (AqiInput input :
                 AqiReportInputs(edition, settings_.report, settings_.particulates)) {
                if (std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end()) {
                    inputs_.push_back(input);
                }
            }
        }
        for (AqiInput input : inputs_) {
            const std::string key(AqiInputKey(input));
            names.push_back(key + "_low");
            names.push_back(key + "_high");
            if (rounds_) {
                names.push_back(key + "_ends");
            }
        }
        names.emplace_back("standard");
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const auto rowEdition = rowEditions_.Of(record, result);
        if (!rowEdition) {
            return;
        }
        const AqiEdition edition = *rowEdition;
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
            primary = ParseAqiPrimary(edition, settings_.report, record[primaryColumn_],
                                      settings_.particulates);
            bounds = AqiBoundsOf(edition, settings_.report, aqi, primary, settings_.particulates);
        } catch (const ConvertError& e) {
            return result.Fail((*header_)[primaryColumn_], ErrorText(e));
        }
        auto& cells = result.cells;
        const std::size_t width = rounds_ ? 3 : 2;
        for (const AqiBounds& b : bounds) {
            const std::size_t k = static_cast<std::size_t>(
                std::find(inputs_.begin(), inputs_.end(), b.input) - inputs_.begin());
            if (b.low) {
                cells[width * k] = AqiBoundText(b.input, *b.low, settings_, separator);
            }
            if (b.high) {
                cells[width * k + 1] = AqiBoundText(b.input, *b.high, settings_, separator);
            }
            if (rounds_) {
                cells[width * k + 2] = EndsOf(b);
            }
        }
        cells[width * inputs_.size()] = AqiEditionName(edition);
    }

private:
    AqiSettings settings_;
    std::vector<AqiEdition> editions_;
    RowEditions rowEditions_;
    BatchOptions options_;
    bool rounds_ = false; // some edition of the run rounds: each range says which ends it holds
    std::vector<AqiInput> inputs_; // the columns' values, each edition's report's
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
    // Each pollutant's first ASCII name, then two keys as examples.
    std::string keys;
    for (const AqiPlainName& named : AqiPlainNames()) {
        if (IsAscii(named.name) && !NamedBefore(named)) {
            keys.append(named.name).append(", ");
        }
    }
    return keys.append(ExampleKeys());
}

std::optional<AqiEdition> ParseAqiStandard(const std::string& text) {
    if (const auto edition = FindAqiEdition(text)) {
        return *edition;
    }
    if (EqualIgnoringAsciiCase(TrimBlanks(text), InForceKey)) {
        return std::nullopt;
    }
    throw UsageError("--standard " + text + ": the editions built are " + AqiStandardKeyList() +
                     ", or " + std::string(InForceKey) + " for each row's edition by its date");
}

std::unique_ptr<RowJob> MakeAqiJob(const AqiSettings& settings, const BatchOptions& options) {
    if (settings.reverse) {
        return std::make_unique<AqiReverseJob>(settings, options);
    }
    return std::make_unique<AqiJob>(settings, options);
}

namespace {

bool AnyEditionFinds(const AqiSettings& settings, const std::string& key) {
    const std::vector<AqiEdition> editions = settings.edition || settings.inForce
                                                 ? EditionsOf(settings)
                                                 : std::vector<AqiEdition>{NewestAqiEdition()};
    return std::any_of(editions.begin(), editions.end(), [&](AqiEdition edition) {
        return FindAqiInput(edition, settings.report, key, settings.particulates).has_value();
    });
}

} // namespace

void CheckAqiColumnKeys(const AqiSettings& settings, const ColumnChoices& columns) {
    for (const auto& [key, name] : columns) {
        const bool known = settings.reverse ? EqualIgnoringAsciiCase(TrimBlanks(key), "aqi") ||
                                                  EqualIgnoringAsciiCase(TrimBlanks(key), "primary")
                                            : AnyEditionFinds(settings, key);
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
