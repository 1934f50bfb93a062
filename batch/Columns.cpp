/*
 * Finds columns by name in the header row and words the errors when that fails. Named and
 * Pollutant both ask Chosen first, so a --column choice beats any match by name, and then search
 * with FindOne, which refuses two matches. A search without a match gives NoColumn and does not
 * throw; Missing and MissingPollutant are there for a caller that cannot go on without the column.
 */
#include "Columns.h"

#include "AsciiText.h"

#include <algorithm>
#include <array>

namespace halvent::cli {

namespace {

// Index columns of the three pollutants: the pollutant's name, alone or with one of these.
constexpr std::array<std::string_view, 3> IndexSuffixes{"_index", " index", "指数"};

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(TrimBlanks(a), TrimBlanks(b));
}

// Does not trim, so the caller must. The size test keeps the subtraction from wrapping around when
// the text is shorter than the suffix.
bool EndsWithName(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string DelimiterName(char c) {
    return c == '\t' ? "tab" : std::string("'") + c + "'";
}

} // namespace

std::string ColumnKey(halvent::Pollutant p) {
    return AsciiLowered(PollutantName(p));
}

// The choices are kept by reference and must outlive this object; the names are owned.
HeaderColumns::HeaderColumns(std::vector<std::string> names, const ColumnChoices& choices,
                             char delimiter)
    : names_(std::move(names)), choices_(choices), delimiter_(delimiter) {}

// When a key is given more than once the last choice wins, but each one is checked, so an earlier
// choice that names no column still throws.
std::size_t HeaderColumns::Chosen(std::string_view key, std::string_view what) const {
    std::size_t found = NoColumn;
    for (const auto& [k, name] : choices_) {
        if (!SameName(k, key)) {
            continue;
        }
        const std::string option = "--column " + k + "=" + name;
        // Starts afresh for each choice; a column left from an earlier one would look like a
        // second match below.
        found = NoColumn;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            // Trimmed but compared with case, unlike the key: "so2=raw" does not find a column
            // "RAW".
            if (TrimBlanks(names_[i]) != TrimBlanks(name)) {
                continue;
            }
            if (found != NoColumn) {
                // Indices count from 0, the message from 1.
                throw UsageError(option + ": the header has two columns '" + name + "' (" +
                                 std::to_string(found + 1) + " and " + std::to_string(i + 1) +
                                 "), so the " + std::string(what) +
                                 " column is not clear: rename one of them");
            }
            found = i;
        }
        if (found == NoColumn) {
            throw UsageError(option + ": the header has no column '" + name + "' for " +
                             std::string(what) + DelimiterHint());
        }
    }
    return found;
}

void HeaderColumns::TwoColumns(std::string_view what, std::string_view key, std::size_t a,
                               std::size_t b) const {
    throw UsageError("the header has two " + std::string(what) + " columns, '" + names_[a] +
                     "' and '" + names_[b] + "': choose one with --column " + std::string(key) +
                     "=NAME");
}

std::size_t HeaderColumns::Named(std::string_view key, std::string_view what,
                                 const std::vector<std::string_view>& names) const {
    if (const std::size_t chosen = Chosen(key, what); chosen != NoColumn) {
        return chosen;
    }
    return FindOne(what, key, [&](std::string_view header) {
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view n) { return SameName(header, n); });
    });
}

std::size_t HeaderColumns::Pollutant(halvent::Pollutant p, bool indexColumn) const {
    const std::string key = ColumnKey(p);
    const std::string_view what = PollutantName(p);
    if (const std::size_t chosen = Chosen(key, what); chosen != NoColumn) {
        return chosen;
    }
    if (indexColumn) {
        // The suffixed names get a search of their own. In a single search a header with both
        // "SO2" and "SO2_index" would count as two matches and throw; this way "SO2_index" is
        // taken and the bare name is tried only when no suffixed one exists. Two suffixed columns
        // of one pollutant still throw.
        const std::size_t suffixed = FindOne(what, key, [&](std::string_view name) {
            name = TrimBlanks(name);
            return std::any_of(IndexSuffixes.begin(), IndexSuffixes.end(), [&](std::string_view s) {
                // What is left after the suffix must name the pollutant itself: "SO2_index" has 9
                // characters, less 6 leaves "SO2".
                return EndsWithName(name, s) &&
                       FindPollutant(name.substr(0, name.size() - s.size())) == p;
            });
        });
        if (suffixed != NoColumn) {
            return suffixed;
        }
    }
    return FindOne(what, key, [&](std::string_view name) { return FindPollutant(name) == p; });
}

std::string HeaderColumns::DelimiterHint() const {
    // One column that holds another usual delimiter: the file was split at the wrong one.
    for (char c : {',', ';', '\t'}) {
        // For example "time;so2" split at "," is one name that holds ";", so the hint offers
        // --delimiter ; and mentions --decimal-comma. The current delimiter is passed over because
        // a quoted name may hold it rightly. With several candidates in the name, the first in the
        // loop's order is offered.
        if (names_.size() == 1 && c != delimiter_ && names_[0].find(c) != std::string::npos) {
            return "; the header was split at " + DelimiterName(delimiter_) + " but holds " +
                   DelimiterName(c) + ": give --delimiter " +
                   (c == '\t' ? "tab" : std::string(1, c)) +
                   (c == ';'   ? " (and --decimal-comma for numbers like 0,15)"
                    : c == ',' ? " (and no --decimal-comma)"
                               : "");
        }
    }
    // Reached when the header has several columns, or one that holds no other candidate: nothing
    // shows a wrong split, so both options are only mentioned.
    return "; fields split at " + DelimiterName(delimiter_) +
           ": another separator takes --delimiter, numbers like 0,15 --decimal-comma";
}

void HeaderColumns::Missing(std::string_view what, std::string_view looked,
                            std::string_view key) const {
    // The hint begins with its own ";" and so continues the text inside the parentheses.
    throw UsageError("the header has no " + std::string(what) + " column (looked for " +
                     std::string(looked) + "; name another with --column " + std::string(key) +
                     "=NAME" + DelimiterHint() + ")");
}

void HeaderColumns::MissingPollutant(halvent::Pollutant p, bool indexColumn) const {
    const std::string name(PollutantName(p));
    std::string looked = ColumnKey(p) + ", " + name + " or " + std::string(PollutantChineseName(p));
    if (indexColumn) {
        looked += ", alone or followed by _index";
    }
    Missing(name, looked, ColumnKey(p));
}

// Gives the names as spelled in `results`, in that order, and each entry once even if several
// header columns match it. An empty list means no clash, which is what OnHeader needs to go on.
std::vector<std::string> HeaderColumns::Present(const std::vector<std::string>& results) const {
    std::vector<std::string> present;
    for (const std::string& result : results) {
        if (std::any_of(names_.begin(), names_.end(),
                        [&](const std::string& n) { return SameName(n, result); })) {
            present.push_back(result);
        }
    }
    return present;
}

} // namespace halvent::cli
