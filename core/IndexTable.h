#pragma once

#include "AsciiText.h"
#include "Extended.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace halvent {

enum class Pollutant { SO2, NO2, TSP, PM10 };
// The windows' three.
inline constexpr std::array<Pollutant, 3> AllPollutants{Pollutant::SO2, Pollutant::NO2,
                                                        Pollutant::TSP};
// Every row of the table.
inline constexpr std::array<Pollutant, 4> TabledPollutants{Pollutant::SO2, Pollutant::NO2,
                                                           Pollutant::TSP, Pollutant::PM10};

// Which particulate table an assessment uses: the windows' TSP or the later PM10.
enum class Particulate { TSP, PM10 };

constexpr Pollutant ParticulatePollutant(Particulate particulate) {
    return particulate == Particulate::PM10 ? Pollutant::PM10 : Pollutant::TSP;
}

// The three pollutants a report gives, in the order every list of them keeps.
constexpr std::array<Pollutant, 3> ReportedPollutants(Particulate particulate) {
    return {Pollutant::SO2, Pollutant::NO2, ParticulatePollutant(particulate)};
}

// "SO2", "NO2", "TSP", "PM10".
std::string_view PollutantName(Pollutant p);
// "二氧化硫", "二氧化氮", "总悬浮颗粒物", "可吸入颗粒物".
std::string_view PollutantChineseName(Pollutant p);
// Either name; the English one in any ASCII case. Blanks (space, tab) around it are ignored.
std::optional<Pollutant> FindPollutant(std::string_view name);

// The breakpoint table: the only numeric copy of the standard. The lower end (0, 0) is not
// stored; the conversions write it as a literal zero.
extern const std::array<double, 6> IndexLimits;
extern const std::array<std::array<double, 6>, 4> ConcentrationLimits; // indexed by Pollutant

inline constexpr std::int32_t OverIndexMarker = 999;
// The extended value nearest 0.499 (0x3FFD:FF7CED916872B021); a double here would shift which
// fractions round up.
inline const Extended RoundingOffset = Extended::FromBits({0x3FFD, 0xFF7CED916872B021});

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
