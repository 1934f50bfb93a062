#include "Interval.h"

#include "NumberText.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace halvent {

namespace {

// Non-negative doubles sort as their bit patterns do.
std::uint64_t Bits(double c) {
    return std::bit_cast<std::uint64_t>(c);
}

double FromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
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

// Whether the text reads back to exactly `value`.
bool ReadsBackTo(const std::string& text, std::string_view separator, double value) {
    try {
        return NarrowToDouble(StrToFloat(text, separator)) == value;
    } catch (const ConvertError&) {
        return false;
    }
}

// `digits` (the first not zero) with the first standing for 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// `value` (finite, not zero) rounded to `precision` significant digits.
Decimal Rounded(double value, int precision) {
    char buffer[800];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Decimal d;
    d.digits += text[0];
    if (e > 1) {
        d.digits.append(text.substr(2, e - 2));
    }
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), result.ptr, d.exponent);
    return d;
}

// The neighbour of `d` one unit in its last digit up (+1) or down (-1), same number of digits
// unless a carry or borrow changes it.
std::optional<Decimal> Neighbour(Decimal d, int step) {
    std::uint64_t m = 0;
    std::from_chars(d.digits.data(), d.digits.data() + d.digits.size(), m);
    if (step < 0 && m <= 1) {
        return std::nullopt;
    }
    const std::string next = std::to_string(step < 0 ? m - 1 : m + 1);
    const int change = static_cast<int>(next.size()) - static_cast<int>(d.digits.size());
    return Decimal{next, d.exponent + change};
}

} // namespace

std::optional<ConcentrationRange> ConcentrationRangeOf(Pollutant p, std::int32_t index) {
    if (index < 0) {
        return std::nullopt;
    }
    const auto low = FirstAtLeast(p, index);
    if (!low || ConcentrationToIndex(p, FromBits(*low)) != index) {
        return std::nullopt;
    }
    const auto above = FirstAtLeast(p, std::int64_t{index} + 1);
    return ConcentrationRange{FromBits(*low), above ? FromBits(*above - 1) : DBL_MAX};
}

std::string ExactText(double value, std::string_view separator) {
    if (!std::isfinite(value)) {
        return FloatToStr(value, separator);
    }
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    const bool negative = value < 0;
    // Seventeen digits always identify a double; fewer often do. The nearest text of each length
    // is tried first, then its neighbours, since the two rounding steps of the reading need not
    // take the nearest.
    for (int precision = 1; precision <= 17; ++precision) {
        const Decimal nearest = Rounded(value, precision);
        for (const auto& candidate :
             {std::optional<Decimal>(nearest), Neighbour(nearest, -1), Neighbour(nearest, 1)}) {
            if (!candidate) {
                continue;
            }
            std::string text =
                DecimalText(negative, candidate->digits, candidate->exponent, separator);
            if (ReadsBackTo(text, separator, value)) {
                return text;
            }
        }
    }
    // Not reached for any double known; the exact decimal expansion reads back in any case.
    const Decimal exact = Rounded(value, 767);
    return DecimalText(negative, exact.digits, exact.exponent, separator);
}

} // namespace halvent
