#include "Rows.h"

#include "AqiPublished.h"
#include "AsciiText.h"
#include "Assessment.h"
#include "IndexScale.h"
#include "IndexTexts.h"
#include "NumberText.h"
#include "ScaleRules.h"
#include "TextCache.h"
#include "WindowTexts.h"

#include <algorithm>
#include <array>
#include <optional>

namespace halvent::cli {

namespace {

const std::vector<std::string_view> IndexHeaders{"index", "aqi", "api", "污染指数", "空气污染指数"};
// A published report names its primary pollutants under the AQI's headers.
const std::vector<std::string_view> PrimaryHeaders(AqiPrimaryColumnNames().begin(),
                                                   AqiPrimaryColumnNames().end());

// The keys --column gives a published report's columns, besides the pollutants'.
constexpr std::array<std::string_view, 2> ReportKeys{"index", "primary"};

// The particulate table: --particulate, else the header's TSP or PM10 column.
Particulate ChooseParticulate(const HeaderColumns& header, const Settings& settings,
                              bool indexColumns) {
    if (settings.particulate) {
        return *settings.particulate;
    }
    const bool tsp = header.Pollutant(Pollutant::TSP, indexColumns) != NoColumn;
    const bool pm10 = header.Pollutant(Pollutant::PM10, indexColumns) != NoColumn;
    if (tsp && pm10) {
        throw UsageError("the header has both a TSP and a PM10 column: choose the table with "
                         "--particulate tsp or --particulate pm10");
    }
    return pm10 ? Particulate::PM10 : Particulate::TSP;
}

// The columns of the three reported pollutants, or the first one missing (NoColumn).
std::array<std::size_t, 3> PollutantColumns(const HeaderColumns& header,
                                            const std::array<Pollutant, 3>& pollutants,
                                            bool indexColumns) {
    std::array<std::size_t, 3> columns{NoColumn, NoColumn, NoColumn};
    for (std::size_t k = 0; k < 3; ++k) {
        columns[k] = header.Pollutant(pollutants[k], indexColumns);
    }
    return columns;
}

// Sub-indices lie in 0 ... 500 or are 999: their texts are made once.
std::string_view IndexText(std::int32_t index, std::string& scratch) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (std::int32_t i = 0; i <= OverIndexMarker; ++i) {
            t.push_back(IntToStr(i));
        }
        return t;
    }();
    if (index >= 0 && index <= OverIndexMarker) {
        return texts[static_cast<std::size_t>(index)];
    }
    scratch = IntToStr(index);
    return scratch;
}

std::string ErrorText(const ConvertError& e) {
    return ErrorBoxText(e.message());
}

// Concentrations to sub-indices, overall index, primary pollutants and grade.
class AssessJob : public RowJob {
public:
    // The result columns, in the order written.
    enum Cell : std::size_t {
        So2Index,
        No2Index,
        ParticulateIndex,
        Index,
        Primary,
        Grade,
        GradeCode,
        Table,
        Missing, // only with --allow-missing
        CellCount
    };

    explicit AssessJob(const BatchOptions& options) : options_(options) {}

    std::string_view name() const override { return "assess"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        particulate_ = ChooseParticulate(header, options_.settings, false);
        pollutants_ = ReportedPollutants(particulate_);
        columns_ = PollutantColumns(header, pollutants_, false);
        for (std::size_t k = 0; k < 3; ++k) {
            if (columns_[k] == NoColumn) {
                header.MissingPollutant(pollutants_[k], false);
            }
        }
        table_ = PollutantName(ParticulatePollutant(particulate_));
        std::vector<std::string> names;
        for (std::size_t c = 0; c < (options_.allowMissing ? CellCount : Missing); ++c) {
            switch (static_cast<Cell>(c)) {
            case So2Index:
            case No2Index:
            case ParticulateIndex:
                names.push_back(ColumnKey(pollutants_[c - So2Index]) + "_index");
                break;
            case Index:
                names.emplace_back("index");
                break;
            case Primary:
                names.emplace_back("primary");
                break;
            case Grade:
                names.emplace_back("grade");
                break;
            case GradeCode:
                names.emplace_back("grade_code");
                break;
            case Table:
                names.emplace_back("table");
                break;
            case Missing:
                names.emplace_back("missing");
                break;
            case CellCount:
                break;
            }
        }
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const Settings& settings = options_.settings;
        SubIndices subIndices;
        std::vector<Pollutant> missing;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string_view text = record[columns_[k]];
            const std::string& column = (*header_)[columns_[k]];
            if (IsMissing(text, options_)) {
                if (!options_.allowMissing) {
                    return result.Fail(column, MissingMessage(text));
                }
                missing.push_back(pollutants_[k]);
                continue;
            }
            try {
                subIndices[k] = cache_[k].Get(text, [&] {
                    return CheckedSubIndexOfText(pollutants_[k], text, settings.separator,
                                                 settings.microgram ? -3 : 0);
                });
            } catch (const ConvertError& e) {
                return result.Fail(column, ErrorText(e));
            }
            ++values_[k];
            overRange_[k] += *subIndices[k] == OverIndexMarker;
        }
        try {
            const Assessment a = Assess(subIndices, particulate_);
            auto& cells = result.cells;
            std::string scratch;
            for (std::size_t k = 0; k < 3; ++k) {
                if (a.subIndices[k]) {
                    cells[So2Index + k] = IndexText(*a.subIndices[k], scratch);
                }
            }
            cells[Index] = IndexText(a.overall, scratch);
            cells[Primary] = a.primaryText;
            cells[Grade] = a.band->grade;
            cells[GradeCode] = a.band->code;
            cells[Table] = table_;
            if (options_.allowMissing) {
                cells[Missing] = PrimaryPollutantText(missing);
            }
        } catch (const ConvertError& e) {
            result.Fail("", ErrorText(e));
        }
    }

    // Values in µg/m3 read as mg/m3 lie mostly above the table: one warning per such column.
    void Finish(const Warn& warn) override {
        if (options_.settings.microgram) {
            return;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            if (overRange_[k] * 2 > values_[k]) {
                warn((*header_)[columns_[k]] + ": " + std::to_string(overRange_[k]) + " of " +
                     std::to_string(values_[k]) + " values are above the table's top (" +
                     FloatToStr(TableTop(pollutants_[k]), ".") +
                     " mg/m3) and get the index 999; if the file is in micrograms per m3, "
                     "give --unit ug");
            }
        }
    }

private:
    BatchOptions options_;
    const HeaderColumns* header_ = nullptr;
    Particulate particulate_ = Particulate::TSP;
    std::array<Pollutant, 3> pollutants_{};
    std::array<std::size_t, 3> columns_{};
    std::string table_;
    std::array<TextCache<std::int32_t>, 3> cache_; // sub-indices by text
    std::array<std::uint64_t, 3> values_{};        // cells read as a concentration
    std::array<std::uint64_t, 3> overRange_{};     // of those, above the table
};

// Indices to the concentrations that give them, and with --interval their exact ranges.
class ConcentrationsJob : public RowJob {
public:
    explicit ConcentrationsJob(const BatchOptions& options) : options_(options) {}

    std::string_view name() const override { return "concentrations"; }

    std::vector<std::string> Start(const HeaderColumns& header) override {
        header_ = &header;
        const Settings& settings = options_.settings;
        const bool reportKeys =
            std::any_of(options_.columns.begin(), options_.columns.end(), [](const auto& c) {
                return EqualIgnoringAsciiCase(TrimBlanks(c.first), "index") ||
                       EqualIgnoringAsciiCase(TrimBlanks(c.first), "primary");
            });
        // Three index columns unless the index and primary columns were named; those otherwise.
        if (!reportKeys) {
            particulate_ = ChooseParticulate(header, settings, true);
            pollutants_ = ReportedPollutants(particulate_);
            columns_ = PollutantColumns(header, pollutants_, true);
        }
        byPrimary_ =
            reportKeys || std::find(columns_.begin(), columns_.end(), NoColumn) != columns_.end();
        if (byPrimary_) {
            particulate_ = settings.particulate.value_or(Particulate::TSP);
            pollutants_ = ReportedPollutants(particulate_);
            indexColumn_ = header.Named("index", "overall index", IndexHeaders);
            primaryColumn_ = header.Named("primary", "primary pollutant", PrimaryHeaders);
            if (indexColumn_ == NoColumn || primaryColumn_ == NoColumn) {
                if (!reportKeys && indexColumn_ == NoColumn && primaryColumn_ == NoColumn) {
                    throw UsageError(
                        "the header has neither three index columns (so2, no2 and tsp or pm10, "
                        "alone or followed by _index) nor an overall index column with a primary "
                        "pollutant column (index, aqi or api and primary; or their Chinese names)" +
                        header.DelimiterHint());
                }
                if (indexColumn_ == NoColumn) {
                    header.Missing("overall index", JoinNames(IndexHeaders, ", "), "index");
                }
                header.Missing("primary pollutant", JoinNames(PrimaryHeaders, ", "), "primary");
            }
        }
        std::vector<std::string> names;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string key = ColumnKey(pollutants_[k]);
            slots_[k].concentration = names.size();
            names.push_back(key + "_concentration");
            if (settings.interval) {
                slots_[k].low = names.size();
                names.push_back(key + "_low");
                slots_[k].high = names.size();
                names.push_back(key + "_high");
            }
        }
        for (auto& t : texts_) {
            t.resize(OverIndexMarker + 1);
        }
        return names;
    }

    void Row(const CsvRecord& record, RowResult& result) override {
        const Settings& settings = options_.settings;
        std::array<std::optional<std::int32_t>, 3> indices;
        std::array<bool, 3> upperOnly{false, false, false}; // a bound, no concentration
        if (!byPrimary_) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string_view cell = record[columns_[k]];
                const std::string& column = (*header_)[columns_[k]];
                if (IsMissing(cell, options_)) {
                    if (!options_.allowMissing) {
                        return result.Fail(column, MissingMessage(cell));
                    }
                    continue;
                }
                try {
                    indices[k] = CheckedIndexOfText(cell);
                } catch (const ConvertError& e) {
                    return result.Fail(column, ErrorText(e));
                }
            }
        } else {
            std::int32_t overall = 0;
            std::vector<Pollutant> primary;
            const std::string& indexColumn = (*header_)[indexColumn_];
            const std::string& primaryColumn = (*header_)[primaryColumn_];
            try {
                overall = CheckedIndexOfText(record[indexColumn_]);
            } catch (const ConvertError& e) {
                return result.Fail(indexColumn, ErrorText(e));
            }
            try {
                primary = ParsePrimaryPollutants(record[primaryColumn_], particulate_);
            } catch (const ConvertError& e) {
                return result.Fail(primaryColumn, ErrorText(e));
            }
            if (primary.empty() && overall > NoPrimaryUpTo) {
                return result.Fail(primaryColumn, PrimaryRequiredMessage("an overall index"));
            }
            for (std::size_t k = 0; k < 3; ++k) {
                const bool named =
                    std::find(primary.begin(), primary.end(), pollutants_[k]) != primary.end();
                if (named || primary.empty()) {
                    indices[k] = overall;
                    upperOnly[k] = !named;
                } else if (settings.interval) {
                    // Below the overall index: at most the highest index under it.
                    upperOnly[k] = true;
                    for (std::int32_t j = overall - 1; j >= 0 && !indices[k]; --j) {
                        if (TextsOf(k, j).high) {
                            indices[k] = j;
                        }
                    }
                }
            }
        }

        for (std::size_t k = 0; k < 3; ++k) {
            if (!indices[k]) {
                continue;
            }
            const IndexTexts& t = TextsOf(k, *indices[k]);
            const Slot& slot = slots_[k];
            if (!upperOnly[k] && t.concentration) {
                result.cells[slot.concentration] = *t.concentration;
            }
            if (settings.interval && t.high) {
                if (!upperOnly[k]) {
                    result.cells[slot.low] = *t.low;
                }
                result.cells[slot.high] = *t.high;
            }
        }
    }

private:
    // Where a pollutant's cells are among the results.
    struct Slot {
        std::size_t concentration = 0, low = 0, high = 0;
    };

    // Every index that passes the checks lies in 0 ... 999: its texts are made once.
    const IndexTexts& TextsOf(std::size_t k, std::int32_t index) {
        auto& slot = texts_[k][static_cast<std::size_t>(index)];
        if (!slot) {
            slot = std::make_unique<IndexTexts>(
                MakeIndexTexts(pollutants_[k], index, options_.settings));
        }
        return *slot;
    }

    BatchOptions options_;
    const HeaderColumns* header_ = nullptr;
    Particulate particulate_ = Particulate::TSP;
    std::array<Pollutant, 3> pollutants_{};
    std::array<std::size_t, 3> columns_{NoColumn, NoColumn, NoColumn};
    bool byPrimary_ = false; // from an overall index and its primary pollutants
    std::size_t indexColumn_ = NoColumn;
    std::size_t primaryColumn_ = NoColumn;
    std::array<Slot, 3> slots_{};
    std::array<std::vector<std::unique_ptr<IndexTexts>>, 3> texts_;
};

} // namespace

std::span<const std::string_view> OverallIndexHeaders() {
    return IndexHeaders;
}

std::unique_ptr<RowJob> MakeAssessJob(const BatchOptions& options) {
    return std::make_unique<AssessJob>(options);
}

std::unique_ptr<RowJob> MakeConcentrationsJob(const BatchOptions& options) {
    return std::make_unique<ConcentrationsJob>(options);
}

std::unique_ptr<RowJob> MakeJob(Direction direction, const BatchOptions& options) {
    return direction == Direction::Assess ? MakeAssessJob(options) : MakeConcentrationsJob(options);
}

void CheckColumnKeys(Direction direction, const ColumnChoices& columns) {
    for (const auto& column : columns) {
        const std::string& key = column.first;
        const std::string& name = column.second;
        const bool pollutant =
            std::any_of(EveryPollutant.begin(), EveryPollutant.end(), [&](Pollutant p) {
                return EqualIgnoringAsciiCase(TrimBlanks(key), PollutantName(p));
            });
        const bool report = EqualIgnoringAsciiCase(TrimBlanks(key), ReportKeys[0]) ||
                            EqualIgnoringAsciiCase(TrimBlanks(key), ReportKeys[1]);
        if (!pollutant && !(report && direction == Direction::Concentrations)) {
            std::vector<std::string_view> keys;
            std::vector<std::string> lowered;
            for (Pollutant p : EveryPollutant) {
                lowered.push_back(AsciiLowered(PollutantName(p)));
            }
            keys.assign(lowered.begin(), lowered.end());
            if (direction == Direction::Concentrations) {
                keys.insert(keys.end(), ReportKeys.begin(), ReportKeys.end());
            }
            throw UsageError("--column " + key + "=" + name + ": the key is none of " +
                             JoinNames(keys, ", "));
        }
    }
}

} // namespace halvent::cli
