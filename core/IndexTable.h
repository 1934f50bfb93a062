#pragma once

#include <array>
#include <cstdint>

namespace halvent {

enum class Pollutant { SO2, NO2, TSP };
inline constexpr std::array<Pollutant, 3> AllPollutants{Pollutant::SO2, Pollutant::NO2,
                                                        Pollutant::TSP};

// The breakpoint table: the only numeric copy of the standard. The lower end (0, 0) is not
// stored; the conversions write it as a literal zero.
extern const std::array<double, 6> IndexLimits;
extern const std::array<std::array<double, 6>, 3> ConcentrationLimits; // indexed by Pollutant

inline constexpr std::int32_t OverIndexMarker = 999;
// The extended value nearest 0.499; a double literal here would shift which fractions round up.
inline constexpr long double RoundingOffset = 0.499L;

// Concentration in mg/m3 to sub-index, rounding any thousandth of a point upward.
std::int32_t ConcentrationToIndex(Pollutant p, double c);
std::int32_t SO2ToIndex(double c);
std::int32_t NO2ToIndex(double c);
std::int32_t TSPToIndex(double c);

// Index to the concentration at which the pollutant reaches it, without rounding.
double IndexToConcentration(Pollutant p, std::int32_t i);
double IndexToSO2(std::int32_t i);
double IndexToNO2(std::int32_t i);
double IndexToTSP(std::int32_t i);

} // namespace halvent
