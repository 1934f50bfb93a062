#pragma once

#include "IndexTable.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace halvent::cli::test {

using Texts = std::array<std::string, 3>;

inline constexpr std::array<Particulate, 2> Tables{Particulate::TSP, Particulate::PM10};

// The core's rounding traps, breakpoints, ties, the 999 marker and the reading's edge cases, as
// SO2, NO2 and particulate concentration texts.
inline const std::vector<std::pair<const char*, Texts>> ConcentrationReadings{
    {"SO2 10.0005 rounds down to 10", {"0.0100005", "0.001", "0.001"}},
    {"NO2 0.081 gives 52", {"0.001", "0.081", "0.001"}},
    {"first breakpoints", {"0.05", "0.08", "0.12"}},
    {"one past the first breakpoints", {"0.051", "0.081", "0.121"}},
    {"tie of NO2 and the particulate", {"0.12", "0.12", "0.3"}},
    {"three-way tie", {"0.15", "0.12", "0.3"}},
    {"top breakpoints", {"2.62", "0.94", "1"}},
    {"just above the table", {"2.621", "0.941", "1.001"}},
    {"two above the table", {"3", "1", "0.001"}},
    {"negative and zero", {"-1", "0", "0.001"}},
    {"negative without a leading digit", {"-.5", "0.2", "0.001"}},
    {"blanks kept as typed", {" 0.5 ", "0.001", "0.001"}},
    {"exponents and signs", {"1.5e-1", "+.12", "0.3E0"}},
    {"letters", {"0.1", "abc", "0.1"}},
    {"overflow on narrowing", {"1e400", "0.1", "0.1"}},
    {"empty text", {"", "0.1", "0.1"}},
    {"hexadecimal is no real", {"0.1", "0.1", "$10"}},
};

// Index texts for the way back.
inline const std::vector<std::pair<const char*, Texts>> IndexReadings{
    {"at or below zero", {"-5", "0", "1"}},
    {"first breakpoint and one past", {"50", "51", "75"}},
    {"inside the table", {"101", "150", "301"}},
    {"top and past it", {"499", "500", "501"}},
    {"hexadecimal and a blank before", {"$64", " 7", "0x1F4"}},
    {"32-bit limits", {"2147483647", "-2147483648", "999"}},
    {"a fraction", {"100", "1.5", "100"}},
    {"a blank after", {"100", "100", "7 "}},
    {"beyond 32 bits", {"2147483648", "100", "100"}},
};

} // namespace halvent::cli::test
