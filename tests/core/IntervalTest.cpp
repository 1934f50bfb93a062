#include "Interval.h"

#include "IndexTable.h"
#include "NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace halvent {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

std::string Name(Pollutant p) {
    return std::string(PollutantName(p));
}

std::vector<std::int32_t> GivenIndices() {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i <= 500; ++i) {
        indices.push_back(i);
    }
    indices.push_back(OverIndexMarker);
    return indices;
}

// The conversion the ranges rely on never falls: a dense sweep over each table and a run of
// neighbouring doubles on both sides of every breakpoint.
TEST(ConcentrationToIndex, NeverFallsAsTheConcentrationGrows) {
    for (Pollutant p : EveryPollutant) {
        const auto& row = ConcentrationLimits[static_cast<std::size_t>(p)];
        const double top = row[5] * 1.01;
        std::int32_t previous = 0;
        for (std::int32_t step = 0; step <= 1'000'000; ++step) {
            const double c = top * step / 1'000'000;
            const std::int32_t index = ConcentrationToIndex(p, c);
            ASSERT_GE(index, previous) << Name(p) << " at " << c;
            previous = index;
        }
        for (double breakpoint : row) {
            double c = breakpoint;
            for (int k = 0; k < 1000; ++k) {
                c = std::nextafter(c, 0.0);
            }
            previous = ConcentrationToIndex(p, c);
            for (int k = 0; k < 2000; ++k) {
                c = std::nextafter(c, Infinity);
                const std::int32_t index = ConcentrationToIndex(p, c);
                ASSERT_GE(index, previous) << Name(p) << " at " << c;
                previous = index;
            }
        }
    }
}

// Every index the conversion gives has a range whose ends give it and whose outer neighbours
// do not; the ranges of consecutive indices meet without a gap.
TEST(ConcentrationRangeOf, EndsGiveTheIndexAndTheirNeighboursDoNot) {
    for (Pollutant p : EveryPollutant) {
        double previousHigh = -1;
        for (std::int32_t index : GivenIndices()) {
            SCOPED_TRACE(Name(p) + " " + std::to_string(index));
            const auto range = ConcentrationRangeOf(p, index);
            ASSERT_TRUE(range.has_value());
            EXPECT_LE(range->low, range->high);
            EXPECT_EQ(ConcentrationToIndex(p, range->low), index);
            EXPECT_EQ(ConcentrationToIndex(p, range->high), index);
            if (index > 0) {
                EXPECT_NE(ConcentrationToIndex(p, std::nextafter(range->low, -Infinity)), index);
                EXPECT_EQ(range->low, std::nextafter(previousHigh, Infinity));
            }
            if (index < OverIndexMarker) {
                EXPECT_NE(ConcentrationToIndex(p, std::nextafter(range->high, Infinity)), index);
            }
            previousHigh = range->high;
        }
    }
}

TEST(ConcentrationRangeOf, ZeroStartsAtZeroAndTheMarkerEndsAtTheLargestDouble) {
    for (Pollutant p : EveryPollutant) {
        const double top = ConcentrationLimits[static_cast<std::size_t>(p)][5];
        const auto zero = ConcentrationRangeOf(p, 0);
        ASSERT_TRUE(zero.has_value());
        EXPECT_EQ(zero->low, 0.0);
        EXPECT_FALSE(std::signbit(zero->low));
        EXPECT_GT(zero->high, 0.0);
        EXPECT_EQ(ConcentrationRangeOf(p, 500)->high, top) << Name(p);
        const auto over = ConcentrationRangeOf(p, OverIndexMarker);
        ASSERT_TRUE(over.has_value());
        EXPECT_EQ(over->low, std::nextafter(top, Infinity));
        EXPECT_EQ(over->high, DBL_MAX);
        for (std::int32_t never : {-1, 501, 998, 1000, INT32_MIN, INT32_MAX}) {
            EXPECT_FALSE(ConcentrationRangeOf(p, never).has_value()) << Name(p) << " " << never;
        }
    }
}

// What a reader of the ranges sees. The ends sit on the rounding traps: 0.001001 is the
// highest SO2 concentration still read as 1, and 0.050002 lands on 50.5 exactly, which rounds
// to the even 50.
TEST(ConcentrationRangeOf, WrittenExactly) {
    struct Case {
        Pollutant pollutant;
        std::int32_t index;
        const char* low;
        const char* high;
    };
    const Case cases[] = {
        {Pollutant::SO2, 0, "0", "1E-6"},
        {Pollutant::SO2, 1, "1.0000000000000002E-6", "0.001001"},
        {Pollutant::PM10, 50, "0.049001", "0.050002"},
        {Pollutant::PM10, 51, "0.050002000000000005", "0.052002"},
        {Pollutant::TSP, 500, "0.9987512500000001", "1"},
        {Pollutant::NO2, 999, "0.9400000000000001", "1.7976931348623157E308"},
    };
    for (const auto& c : cases) {
        const auto range = ConcentrationRangeOf(c.pollutant, c.index);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(ExactText(range->low, "."), c.low) << Name(c.pollutant) << " " << c.index;
        EXPECT_EQ(ExactText(range->high, "."), c.high) << Name(c.pollutant) << " " << c.index;
    }
}

TEST(ExactText, WritesTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {0.1, ".", "0.1"},
        {0.15, ",", "0,15"},
        {-2.62, ".", "-2.62"},
        {500, ".", "500"},
        {0.0, ".", "0"},
        {-0.0, ".", "-0"},
        {1.0 / 3, ".", "0.3333333333333333"},
        {1e-5, ".", "1E-5"},
        {DBL_MAX, ".", "1.7976931348623157E308"},
        {5e-324, ".", "5E-324"},
        {123456789012345680.0, ".", "1.2345678901234568E17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExactText(c.value, c.separator), c.text) << c.text;
    }
    EXPECT_EQ(ExactText(Infinity, "."), "INF");
}

// Significant digits of a text laid out as FloatToStr does.
std::size_t Significant(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'E') {
            break;
        }
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.find_last_not_of('0') - first + 1;
}

// Reads back to the same double, with no more digits than the shortest text that reads back to
// it directly, unless that text is lost in the reading through 80 bits.
void ExpectExact(double value, const char* separator) {
    const std::string text = ExactText(value, separator);
    ASSERT_EQ(NarrowToDouble(StrToFloat(text, separator)), value) << text;
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string shortest(buffer, end);
    const std::size_t e = shortest.find('e');
    shortest[e] = 'E';
    if (shortest[1] == '.') {
        shortest.replace(1, 1, separator);
    }
    bool shortestReadsBack = false;
    try {
        shortestReadsBack = NarrowToDouble(StrToFloat(shortest, separator)) == value;
    } catch (const ConvertError&) {
    }
    if (shortestReadsBack) {
        ASSERT_LE(Significant(text), Significant(shortest)) << text << " " << shortest;
    }
}

TEST(ExactText, EveryRangeBoundAndRandomDoublesReadBack) {
    for (Pollutant p : EveryPollutant) {
        for (std::int32_t index : GivenIndices()) {
            const auto range = ConcentrationRangeOf(p, index);
            ExpectExact(range->low, ".");
            ExpectExact(range->high, ",");
        }
    }
    std::mt19937_64 random(14);
    for (int n = 0; n < 100000; ++n) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) {
            ExpectExact(value, n % 2 ? "." : ",");
        }
    }
    // Concentrations as typed, a few thousandths apart.
    for (int n = 1; n < 30000; ++n) {
        ExpectExact(n / 10000.0, ".");
    }
    for (double edge : {DBL_MIN, DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, std::nextafter(DBL_MIN, 0.0)}) {
        ExpectExact(edge, ".");
    }
}

} // namespace
} // namespace halvent
