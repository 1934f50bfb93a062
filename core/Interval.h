#pragma once

#include "IndexTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvent {

// The concentrations, in mg/m3, that give one sub-index: every double c with
// low <= c <= high gives it, and no other non-negative double does.
struct ConcentrationRange {
    double low;
    double high;
};

// Found exactly by bisection over the ordered doubles, on ConcentrationToIndex itself.
// - Index 0: low is 0. A concentration is never negative, though every c <= 0 gives 0 as well;
//   high is the largest concentration still rounded to 0.
// - Index 999: low is the first double above the table's top; high is the largest finite double
//   (a text above it overflows on reading).
// - An index the conversion never gives (negative, 501 ... 998, above 999): nullopt.
std::optional<ConcentrationRange> ConcentrationRangeOf(Pollutant p, std::int32_t index);

} // namespace halvent
