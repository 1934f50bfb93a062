#pragma once

#include "AsciiText.h"
#include "Hourly.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An hourly file's cells: the markers for no value, the names a pollutant's column goes by, and
// the units values are held in.
namespace halvent::cli::hourly {

constexpr std::int64_t Micro = 1'000'000; // values are held in micro-units, exactly
constexpr std::size_t PollutantCount = AqiPollutants.size();

inline std::size_t Slot(AqiPollutant p) {
    return static_cast<std::size_t>(p);
}

std::string_view Trim(std::string_view text); // blanks, tabs and a carriage return

// A cell's state: a value, a missing one, or a pollutant the station does not monitor ("/").
enum class CellState : std::uint8_t { Missing, Value, NotMonitored };

struct Cell {
    std::int64_t micro = 0;
    CellState state = CellState::Missing;
};

// Empty, NA, "—" and "/" (not monitored) are no value; nullopt: the cell must be a concentration.
std::optional<CellState> MarkerState(std::string_view cell);

// The pollutant whose 1-hour values a column or a type of that name holds: symbols, the
// platform's own spellings and the Chinese names, with or without units.
std::optional<AqiPollutant> PollutantOfName(std::string_view name);

} // namespace halvent::cli::hourly
