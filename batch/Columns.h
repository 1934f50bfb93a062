#pragma once

#include "IndexTable.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvent::cli {

// A fault of the command line or of the file as a whole: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

// --column KEY=NAME, as given.
using ColumnChoices = std::vector<std::pair<std::string, std::string>>;

// The header row and the rules that find a subcommand's columns in it: names compare without
// the blanks around them, keys and English names in any ASCII case. Every fault is a UsageError
// that names what was looked for and the option that chooses another column.
class HeaderColumns {
public:
    HeaderColumns(std::vector<std::string> names, const ColumnChoices& choices, char delimiter);

    const std::vector<std::string>& names() const noexcept { return names_; }
    std::size_t size() const noexcept { return names_.size(); }
    const std::string& operator[](std::size_t i) const { return names_[i]; }

    // The column --column KEY=NAME chose for `key` (`what` in messages), or NoColumn when the
    // key was not given. A name no column has, or two columns have, is an error.
    std::size_t Chosen(std::string_view key, std::string_view what) const;

    // The one column whose name `matches`, or NoColumn; two are an error.
    template <typename Match>
    std::size_t FindOne(std::string_view what, std::string_view key, Match matches) const {
        std::size_t found = NoColumn;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (matches(std::string_view(names_[i]))) {
                if (found != NoColumn) {
                    TwoColumns(what, key, found, i);
                }
                found = i;
            }
        }
        return found;
    }

    // The chosen column of `key`, else the one whose name is one of `names`.
    std::size_t Named(std::string_view key, std::string_view what,
                      const std::vector<std::string_view>& names) const;

    // A pollutant's column: chosen, else by its English or Chinese name; an index column
    // (indexColumn) may also carry one of the suffixes "_index", " index", "指数", and such a
    // column wins over one with the bare name, which in assess's output holds the concentration.
    std::size_t Pollutant(halvent::Pollutant p, bool indexColumn) const;

    // Throws "the header has no WHAT column (looked for LOOKED; name another with --column
    // KEY=NAME)", with the delimiter and --decimal-comma named when the header looks split at
    // the wrong character.
    [[noreturn]] void Missing(std::string_view what, std::string_view looked,
                              std::string_view key) const;
    // Missing() for a pollutant's column.
    [[noreturn]] void MissingPollutant(halvent::Pollutant p, bool indexColumn) const;

    // The names among `results` (compared as Named compares) that the header already has.
    std::vector<std::string> Present(const std::vector<std::string>& results) const;

    // Appended to a message of a column not found: the way out when the split looks wrong.
    std::string DelimiterHint() const;

private:
    [[noreturn]] void TwoColumns(std::string_view what, std::string_view key, std::size_t a,
                                 std::size_t b) const;

    std::vector<std::string> names_;
    const ColumnChoices& choices_;
    char delimiter_;
};

// The key of a pollutant's --column: "so2", "no2", "tsp", "pm10".
std::string ColumnKey(halvent::Pollutant p);

} // namespace halvent::cli
