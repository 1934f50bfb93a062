#include "Batch.h"

#include "Assessment.h"
#include "Conventions.h"
#include "IndexTexts.h"
#include "NumberText.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace halvent::cli {

namespace {

constexpr std::array<std::string_view, 5> IndexHeaders{"index", "aqi", "api", "污染指数",
                                                       "空气污染指数"};
constexpr std::array<std::string_view, 4> PrimaryHeaders{"primary", "primary_pollutant",
                                                         "primary pollutant", "首要污染物"};
// Index columns of the three pollutants: the pollutant's name, alone or with one of these.
constexpr std::array<std::string_view, 3> IndexSuffixes{"_index", " index", "指数"};

constexpr std::size_t None = static_cast<std::size_t>(-1);
// Indices whose texts are kept once made: every index the conversions give lies within.
constexpr std::int32_t CachedIndices = 1000;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithName(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           SameName(text.substr(text.size() - suffix.size()), suffix);
}

bool IsMissingMark(std::string_view text) {
    text = TrimBlanks(text);
    return text.empty() || text == "NA";
}

// Control characters in a message would break its line on standard error or in the file: they
// are shown as escapes.
std::string Visible(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else {
            static const char hex[] = "0123456789abcdef";
            text += "\\x";
            text += hex[u >> 4];
            text += hex[u & 15];
        }
    }
    return text;
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

} // namespace

bool IsUtf8(std::string_view text) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        if (i + length > n || s[i + 1] < low || s[i + 1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The cells are stored one after another: the whole is checked at once, and a cell that began
// inside another's character would start with a continuation byte.
bool RecordIsUtf8(const CsvRecord& record) {
    for (std::size_t i = 0; i < record.size(); ++i) {
        const std::string_view cell = record[i];
        if (!cell.empty() && (static_cast<unsigned char>(cell[0]) & 0xC0) == 0x80) {
            return false;
        }
    }
    return record.size() == 0 ||
           IsUtf8(std::string_view(record[0].data(), record[record.size() - 1].data() +
                                                         record[record.size() - 1].size() -
                                                         record[0].data()));
}

struct BatchProcessor::Plan {
    std::vector<std::string> header;
    Particulate particulate = Particulate::TSP;
    std::array<Pollutant, 3> pollutants{};
    std::array<std::size_t, 3> valueColumns{None, None, None};
    bool byPrimary = false; // concentrations from an overall index and its primary pollutants
    std::size_t indexColumn = None;
    std::size_t primaryColumn = None;
    std::vector<std::string> resultNames;
    std::array<std::vector<std::unique_ptr<IndexTexts>>, 3> texts;

    std::size_t width() const { return header.size(); }
};

namespace {

using Plan = BatchProcessor::Plan;

// The column a --column KEY=NAME names, or None when the key is not given.
std::size_t ChosenColumn(const Plan& plan, const BatchOptions& options, std::string_view key) {
    std::size_t found = None;
    for (const auto& [k, name] : options.columns) {
        if (!SameName(k, key)) {
            continue;
        }
        found = None;
        for (std::size_t i = 0; i < plan.width(); ++i) {
            if (TrimBlanks(plan.header[i]) == TrimBlanks(name)) {
                found = i;
                break;
            }
        }
        if (found == None) {
            throw UsageError("--column " + k + "=" + name + ": the header has no column '" + name +
                             "'");
        }
    }
    return found;
}

// The one column whose header `matches`, or None; two are an error.
template <typename Match>
std::size_t FindColumn(const Plan& plan, std::string_view what, std::string_view key,
                       Match matches) {
    std::size_t found = None;
    for (std::size_t i = 0; i < plan.width(); ++i) {
        if (!matches(plan.header[i])) {
            continue;
        }
        if (found != None) {
            throw UsageError("the header has two " + std::string(what) + " columns, '" +
                             plan.header[found] + "' and '" + plan.header[i] +
                             "': choose one with --column " + std::string(key) + "=NAME");
        }
        found = i;
    }
    return found;
}

std::size_t PollutantColumn(const Plan& plan, const BatchOptions& options, Pollutant p,
                            bool indexColumn) {
    const std::string key = Lowered(PollutantName(p));
    if (const std::size_t chosen = ChosenColumn(plan, options, key); chosen != None) {
        return chosen;
    }
    // An index column named as such wins over one with the bare name, which in a file written by
    // assess holds the concentration.
    if (indexColumn) {
        const std::size_t suffixed =
            FindColumn(plan, PollutantName(p), key, [&](std::string_view name) {
                name = TrimBlanks(name);
                return std::any_of(
                    IndexSuffixes.begin(), IndexSuffixes.end(), [&](std::string_view s) {
                        return EndsWithName(name, s) &&
                               FindPollutant(name.substr(0, name.size() - s.size())) == p;
                    });
            });
        if (suffixed != None) {
            return suffixed;
        }
    }
    return FindColumn(plan, PollutantName(p), key,
                      [&](std::string_view name) { return FindPollutant(name) == p; });
}

[[noreturn]] void MissingColumn(std::string_view what, std::string_view looked,
                                std::string_view key) {
    throw UsageError("the header has no " + std::string(what) + " column (looked for " +
                     std::string(looked) + "; name another with --column " + std::string(key) +
                     "=NAME)");
}

std::string LookedFor(Pollutant p, bool indexColumn) {
    std::string name(PollutantName(p));
    std::string looked =
        Lowered(name) + ", " + name + " or " + std::string(PollutantChineseName(p));
    if (indexColumn) {
        looked += ", alone or followed by _index";
    }
    return looked;
}

void CheckKeys(const BatchOptions& options) {
    for (const auto& column : options.columns) {
        const std::string& key = column.first;
        const std::string& name = column.second;
        const bool pollutant =
            std::any_of(EveryPollutant.begin(), EveryPollutant.end(),
                        [&](Pollutant p) { return SameName(key, PollutantName(p)); });
        const bool report = SameName(key, "index") || SameName(key, "primary");
        if (!pollutant && !(report && options.direction == Direction::Concentrations)) {
            throw UsageError("--column " + key + "=" + name + ": the key is none of " +
                             (options.direction == Direction::Assess
                                  ? "so2, no2, tsp, pm10"
                                  : "so2, no2, tsp, pm10, index, primary"));
        }
    }
}

void ChooseParticulate(Plan& plan, const BatchOptions& options, bool indexColumns) {
    if (options.settings.particulate) {
        plan.particulate = *options.settings.particulate;
        return;
    }
    const bool tsp = PollutantColumn(plan, options, Pollutant::TSP, indexColumns) != None;
    const bool pm10 = PollutantColumn(plan, options, Pollutant::PM10, indexColumns) != None;
    if (tsp && pm10) {
        throw UsageError("the header has both a TSP and a PM10 column: choose the table with "
                         "--particulate tsp or --particulate pm10");
    }
    plan.particulate = pm10 ? Particulate::PM10 : Particulate::TSP;
}

// The three columns of the reported pollutants, all found, or the first one missing reported.
bool FindValueColumns(Plan& plan, const BatchOptions& options, bool indexColumns, bool required) {
    ChooseParticulate(plan, options, indexColumns);
    plan.pollutants = ReportedPollutants(plan.particulate);
    for (std::size_t k = 0; k < 3; ++k) {
        plan.valueColumns[k] = PollutantColumn(plan, options, plan.pollutants[k], indexColumns);
        if (plan.valueColumns[k] == None) {
            if (required) {
                MissingColumn(PollutantName(plan.pollutants[k]),
                              LookedFor(plan.pollutants[k], indexColumns),
                              Lowered(PollutantName(plan.pollutants[k])));
            }
            return false;
        }
    }
    return true;
}

template <std::size_t N>
std::size_t ReportColumn(const Plan& plan, const BatchOptions& options, std::string_view key,
                         const std::array<std::string_view, N>& names) {
    if (const std::size_t chosen = ChosenColumn(plan, options, key); chosen != None) {
        return chosen;
    }
    return FindColumn(plan, key, key, [&](std::string_view header) {
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view n) { return SameName(header, n); });
    });
}

std::string Joined(const auto& names) {
    std::string text;
    for (std::string_view n : names) {
        text += text.empty() ? "" : ", ";
        text += n;
    }
    return text;
}

} // namespace

BatchProcessor::BatchProcessor(BatchOptions options, CsvWriter& writer, Report report)
    : options_(std::move(options)), writer_(writer), report_(std::move(report)) {
    CheckKeys(options_);
}

BatchProcessor::~BatchProcessor() = default;

void BatchProcessor::OnRecord(const CsvRecord& record) {
    if (!headerSeen_) {
        OnHeader(record);
        headerSeen_ = true;
    } else {
        OnRow(record);
    }
}

void BatchProcessor::OnHeader(const CsvRecord& record) {
    auto plan = std::make_unique<Plan>();
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!IsUtf8(record[i])) {
            throw UsageError("the header is not UTF-8 (a file in GBK converts with "
                             "iconv -f GBK -t UTF-8)");
        }
        plan->header.emplace_back(record[i]);
    }
    Plan& p = *plan;

    if (options_.direction == Direction::Assess) {
        FindValueColumns(p, options_, false, true);
        for (Pollutant q : p.pollutants) {
            p.resultNames.push_back(Lowered(PollutantName(q)) + "_index");
        }
        for (const char* name : {"index", "primary", "grade", "table"}) {
            p.resultNames.emplace_back(name);
        }
        if (options_.allowMissing) {
            p.resultNames.emplace_back("missing");
        }
    } else {
        const bool reportKeys =
            std::any_of(options_.columns.begin(), options_.columns.end(), [](const auto& c) {
                return SameName(c.first, "index") || SameName(c.first, "primary");
            });
        // Three index columns unless the index and primary columns were named; those otherwise.
        if (reportKeys || !FindValueColumns(p, options_, true, false)) {
            p.byPrimary = true;
            p.particulate = options_.settings.particulate.value_or(Particulate::TSP);
            p.pollutants = ReportedPollutants(p.particulate);
            p.indexColumn = ReportColumn(p, options_, "index", IndexHeaders);
            p.primaryColumn = ReportColumn(p, options_, "primary", PrimaryHeaders);
            if (p.indexColumn == None || p.primaryColumn == None) {
                if (!reportKeys && p.indexColumn == None && p.primaryColumn == None) {
                    throw UsageError(
                        "the header has neither three index columns (so2, no2 and tsp or pm10, "
                        "alone or followed by _index) nor an overall index column with a primary "
                        "pollutant column (index, aqi or api and primary; or their Chinese names)");
                }
                MissingColumn(p.indexColumn == None ? "overall index" : "primary pollutant",
                              p.indexColumn == None ? Joined(IndexHeaders) : Joined(PrimaryHeaders),
                              p.indexColumn == None ? "index" : "primary");
            }
        }
        for (Pollutant q : p.pollutants) {
            const std::string name = Lowered(PollutantName(q));
            p.resultNames.push_back(name + "_concentration");
            if (options_.settings.interval) {
                p.resultNames.push_back(name + "_low");
                p.resultNames.push_back(name + "_high");
            }
        }
        for (auto& t : p.texts) {
            t.resize(CachedIndices);
        }
    }
    p.resultNames.emplace_back("error");
    results_.assign(p.resultNames.size() - 1, std::string());

    writer_.SetLineEnd(record.endsWithCr() ? "\r\n" : "\n");
    for (std::size_t i = 0; i < record.size(); ++i) {
        writer_.Field(record[i]);
    }
    for (const std::string& name : p.resultNames) {
        writer_.Field(name);
    }
    writer_.EndRecord();
    plan_ = std::move(plan);
}

void BatchProcessor::Fail(const CsvRecord& record, std::string_view column,
                          std::string_view message) {
    error_.clear();
    if (!column.empty()) {
        error_.append(Visible(column)).append(": ");
    }
    error_.append(Visible(message));
    rowFailed_ = true;
    ++failed_;
    if (report_) {
        report_(options_.inputName + ":" + std::to_string(record.line()) + ": " + error_);
    }
}

namespace {

const IndexTexts& TextsOf(Plan& plan, std::size_t k, std::int32_t index, const Settings& settings,
                          IndexTexts& scratch) {
    const bool cached = index >= 0 && index < CachedIndices;
    if (cached && plan.texts[k][static_cast<std::size_t>(index)]) {
        return *plan.texts[k][static_cast<std::size_t>(index)];
    }
    IndexTexts t = MakeIndexTexts(plan.pollutants[k], index, settings);
    if (!cached) {
        scratch = std::move(t);
        return scratch;
    }
    auto& slot = plan.texts[k][static_cast<std::size_t>(index)];
    slot = std::make_unique<IndexTexts>(std::move(t));
    return *slot;
}

} // namespace

void BatchProcessor::AssessRow(const CsvRecord& record) {
    const Plan& p = *plan_;
    const Settings& settings = options_.settings;
    SubIndices subIndices;
    std::vector<Pollutant> missing;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view text = record[p.valueColumns[k]];
        if (options_.allowMissing && IsMissingMark(text)) {
            missing.push_back(p.pollutants[k]);
            continue;
        }
        try {
            subIndices[k] = settings.microgram
                                ? SubIndexOfText(p.pollutants[k],
                                                 ShiftDecimalPoint(text, -3, settings.separator),
                                                 settings.separator)
                                : SubIndexOfText(p.pollutants[k], text, settings.separator);
        } catch (const ConvertError& e) {
            return Fail(record, p.header[p.valueColumns[k]], ErrorBoxText(e.message()));
        }
    }
    try {
        const Assessment a = Assess(subIndices, p.particulate);
        for (std::size_t k = 0; k < 3; ++k) {
            results_[k] = a.subIndices[k] ? IntToStr(*a.subIndices[k]) : std::string();
        }
        results_[3] = IntToStr(a.overall);
        results_[4] = a.primaryText;
        results_[5] = a.band->grade;
        results_[6] = PollutantName(ParticulatePollutant(p.particulate));
        if (options_.allowMissing) {
            results_[7] = PrimaryPollutantText(missing);
        }
    } catch (const ConvertError& e) {
        Fail(record, "", ErrorBoxText(e.message()));
    }
}

void BatchProcessor::ConcentrationsRow(const CsvRecord& record) {
    Plan& p = *plan_;
    const Settings& settings = options_.settings;
    std::array<std::optional<std::int32_t>, 3> indices;
    std::array<bool, 3> upperOnly{false, false, false}; // a bound, no concentration
    if (!p.byPrimary) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t column = p.valueColumns[k];
            if (options_.allowMissing && IsMissingMark(record[column])) {
                continue;
            }
            try {
                indices[k] = StrToInt(record[column]);
            } catch (const ConvertError& e) {
                return Fail(record, p.header[column], ErrorBoxText(e.message()));
            }
        }
    } else {
        std::int32_t overall = 0;
        std::vector<Pollutant> primary;
        try {
            overall = StrToInt(record[p.indexColumn]);
        } catch (const ConvertError& e) {
            return Fail(record, p.header[p.indexColumn], ErrorBoxText(e.message()));
        }
        try {
            primary = ParsePrimaryPollutants(record[p.primaryColumn], p.particulate);
        } catch (const ConvertError& e) {
            return Fail(record, p.header[p.primaryColumn], ErrorBoxText(e.message()));
        }
        if (primary.empty() && overall > 50) {
            return Fail(record, p.header[p.primaryColumn],
                        "an overall index above 50 names its primary pollutant");
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const bool named =
                std::find(primary.begin(), primary.end(), p.pollutants[k]) != primary.end();
            if (named || primary.empty()) {
                indices[k] = overall;
                upperOnly[k] = !named;
            } else if (settings.interval) {
                // Below the overall index: at most the highest index under it. No index above
                // the marker exists, so the search starts at most there.
                upperOnly[k] = true;
                IndexTexts scratch;
                for (std::int32_t j = std::min(overall - 1, OverIndexMarker); j >= 0 && !indices[k];
                     --j) {
                    if (TextsOf(p, k, j, settings, scratch).high) {
                        indices[k] = j;
                    }
                }
            }
        }
    }

    const std::size_t per = settings.interval ? 3 : 1;
    for (std::size_t k = 0; k < 3; ++k) {
        std::string* cells = &results_[k * per];
        for (std::size_t c = 0; c < per; ++c) {
            cells[c].clear();
        }
        if (!indices[k]) {
            continue;
        }
        IndexTexts scratch;
        const IndexTexts& t = TextsOf(p, k, *indices[k], settings, scratch);
        if (!upperOnly[k]) {
            cells[0] = t.concentration;
        }
        if (!settings.interval) {
            continue;
        }
        if (!t.high) {
            return Fail(record, p.byPrimary ? p.header[p.indexColumn] : p.header[p.valueColumns[k]],
                        "no concentration gives the index " + IntToStr(*indices[k]));
        }
        if (!upperOnly[k]) {
            cells[1] = *t.low;
        }
        cells[2] = *t.high;
    }
}

void BatchProcessor::OnRow(const CsvRecord& record) {
    const Plan& p = *plan_;
    ++rows_;
    error_.clear();
    rowFailed_ = false;
    if (record.size() != p.width()) {
        Fail(record, "",
             "the row has " + std::to_string(record.size()) + " fields, the header " +
                 std::to_string(p.width()));
    } else if (!RecordIsUtf8(record)) {
        std::size_t i = 0;
        while (IsUtf8(record[i])) {
            ++i;
        }
        Fail(record, p.header[i], "the text is not UTF-8");
    } else if (options_.direction == Direction::Assess) {
        AssessRow(record);
    } else {
        ConcentrationsRow(record);
    }
    if (rowFailed_ && options_.strict) {
        throw StrictStop();
    }

    const std::size_t width = p.width();
    for (std::size_t i = 0; i < width; ++i) {
        writer_.Field(i < record.size() ? record[i] : std::string_view());
    }
    for (const std::string& r : results_) {
        writer_.Field(rowFailed_ ? std::string_view() : std::string_view(r));
    }
    writer_.Field(error_);
    // Cells past the header's width follow the results, so nothing of the row is lost.
    for (std::size_t i = width; i < record.size(); ++i) {
        writer_.Field(record[i]);
    }
    writer_.EndRecord();
}

} // namespace halvent::cli
