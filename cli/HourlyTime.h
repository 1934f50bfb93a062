#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Hour labels: hours since 1970-01-01T00:00 read from the files' dates and times, and written.
namespace halvent::cli::hourly {

constexpr std::int64_t NoHour = std::numeric_limits<std::int64_t>::min();

std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

// "2022-01-04" for days since 1970-01-01.
std::string DateText(std::int64_t days);

// "2022-01-04T16:00" for an hour label.
std::string HourText(std::int64_t hour);

// An hour label: a date, then "T" or a blank and the hour as "16", "16:00", "16:00:00" or
// "1600"; 24:00 is the next day's 00:00. nullopt for another text.
std::optional<std::int64_t> ReadTimepoint(std::string_view text);

// A station-column file's date ("20220104" or "2022-01-04") and hour ("0" ... "23", or 24).
std::optional<std::int64_t> ReadDateHour(std::string_view date, std::string_view hour);

} // namespace halvent::cli::hourly
