#include "Interval.h"

#include "IndexScale.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace halvent {

namespace {

// Non-negative doubles sort as their bit patterns do.
std::uint64_t Bits(double c) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double c = 0;
    std::memcpy(&c, &bits, sizeof c);
    return c;
}

// The bit pattern of the smallest non-negative finite concentration whose index is at least
// `target`; none when even the largest finite double stays below it. ConcentrationToIndex does
// not fall as the concentration grows, which makes this a bisection.
std::optional<std::uint64_t> FirstAtLeast(Pollutant p, std::int64_t target) {
    std::uint64_t low = 0;
    std::uint64_t high = Bits(DBL_MAX);
    if (ConcentrationToIndex(p, DBL_MAX) < target) {
        return std::nullopt;
    }
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (ConcentrationToIndex(p, FromBits(middle)) >= target) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The range of one index, by two bisections.
std::optional<ConcentrationRange> Search(Pollutant p, std::int32_t index) {
    const auto low = FirstAtLeast(p, index);
    if (!low || ConcentrationToIndex(p, FromBits(*low)) != index) {
        return std::nullopt;
    }
    const auto above = FirstAtLeast(p, std::int64_t{index} + 1);
    return ConcentrationRange{FromBits(*low), above ? FromBits(*above - 1) : DBL_MAX};
}

} // namespace

std::optional<ConcentrationRange> ConcentrationRangeOf(Pollutant p, std::int32_t index) {
    // The conversion gives 0 ... 500 and the marker, nothing else; a series asks for the same
    // few hundred ranges again and again, so all of them are found once, on first use.
    constexpr std::size_t Slots = IndexScaleTop + 2; // 0 ... 500, then the marker
    using Table =
        std::array<std::array<std::optional<ConcentrationRange>, Slots>, EveryPollutant.size()>;
    static const Table table = [] {
        Table t;
        for (Pollutant q : EveryPollutant) {
            for (std::size_t slot = 0; slot < Slots; ++slot) {
                const std::int32_t i =
                    slot + 1 == Slots ? OverIndexMarker : static_cast<std::int32_t>(slot);
                t[static_cast<std::size_t>(q)][slot] = Search(q, i);
            }
        }
        return t;
    }();
    const auto& row = table[static_cast<std::size_t>(p)];
    if (index == OverIndexMarker) {
        return row.back();
    }
    if (index < 0 || index > IndexScaleTop) {
        return std::nullopt;
    }
    return row[static_cast<std::size_t>(index)];
}

} // namespace halvent
