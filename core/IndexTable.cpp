#include "IndexTable.h"

#include "IndexScale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace halvent {

const std::array<double, 6> IndexLimits{50.0, 100.0, 200.0, 300.0, 400.0, 500.0};

const std::array<std::array<double, 6>, 4> ConcentrationLimits{{
    {0.05, 0.15, 0.8, 1.6, 2.1, 2.62},     // SO2
    {0.08, 0.12, 0.28, 0.565, 0.75, 0.94}, // NO2
    {0.12, 0.3, 0.5, 0.625, 0.875, 1.0},   // TSP
    {0.05, 0.15, 0.35, 0.42, 0.5, 0.6},    // PM10
}};

namespace {

const std::array<double, 6>& Row(Pollutant p) {
    return ConcentrationLimits[static_cast<std::size_t>(p)];
}

struct Names {
    std::string_view english;
    std::string_view chinese;
};

constexpr std::array<Names, 4> PollutantNames{{
    {"SO2", "二氧化硫"},
    {"NO2", "二氧化氮"},
    {"TSP", "总悬浮颗粒物"},
    {"PM10", "可吸入颗粒物"},
}};

const Names& NamesOf(Pollutant p) {
    return PollutantNames[static_cast<std::size_t>(p)];
}

} // namespace

std::string_view PollutantName(Pollutant p) {
    return NamesOf(p).english;
}

std::string_view PollutantChineseName(Pollutant p) {
    return NamesOf(p).chinese;
}

std::optional<Pollutant> FindPollutant(std::string_view name) {
    name = TrimBlanks(name);
    for (Pollutant p : EveryPollutant) {
        if (EqualIgnoringAsciiCase(name, NamesOf(p).english) || name == NamesOf(p).chinese) {
            return p;
        }
    }
    return std::nullopt;
}

std::int32_t ConcentrationToIndex(Pollutant p, double c) {
    const auto& C = Row(p);
    const auto& I = IndexLimits;
    std::int32_t r = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const double lowC = k == 0 ? 0.0 : C[k - 1];
        const double lowI = k == 0 ? 0.0 : I[k - 1];
        if (c > lowC && !(c > C[k])) {
            const Extended v =
                (Extended{c} - lowC) * (Extended{I[k]} - lowI) / (Extended{C[k]} - lowC) + lowI +
                RoundingOffset();
            // To nearest, ties to even, as lrint rounds in the default mode.
            r = static_cast<std::int32_t>(v.RoundToInteger());
        }
    }
    if (c > C[5]) {
        r = OverIndexMarker;
    }
    if (!(c > 0)) {
        r = 0;
    }
    return r;
}

std::int32_t SO2ToIndex(double c) {
    return ConcentrationToIndex(Pollutant::SO2, c);
}
std::int32_t NO2ToIndex(double c) {
    return ConcentrationToIndex(Pollutant::NO2, c);
}
std::int32_t TSPToIndex(double c) {
    return ConcentrationToIndex(Pollutant::TSP, c);
}

double IndexToConcentration(Pollutant p, std::int32_t i) {
    const auto& C = Row(p);
    const auto& I = IndexLimits;
    double r = 0.0;
    for (std::size_t k = 0; k < 6; ++k) {
        const double lowC = k == 0 ? 0.0 : C[k - 1];
        const double lowI = k == 0 ? 0.0 : I[k - 1];
        const bool above = k == 0 ? i > 0 : Extended(i) > lowI;
        if (above && !(Extended(i) > I[k])) {
            r = ((Extended{C[k]} - lowC) * (Extended(i) - lowI) / (Extended{I[k]} - lowI) + lowC)
                    .ToDouble();
        }
    }
    if (i > IndexScaleTop) {
        r = OverIndexMarker;
    }
    if (i <= 0) {
        r = 0.0;
    }
    return r;
}

double IndexToSO2(std::int32_t i) {
    return IndexToConcentration(Pollutant::SO2, i);
}
double IndexToNO2(std::int32_t i) {
    return IndexToConcentration(Pollutant::NO2, i);
}
double IndexToTSP(std::int32_t i) {
    return IndexToConcentration(Pollutant::TSP, i);
}

} // namespace halvent
