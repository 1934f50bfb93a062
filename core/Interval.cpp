#include "Interval.h"

#include "IndexScale.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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

// Whether the text reads back to exactly `value`.
bool ReadsBackTo(const std::string& text, std::string_view separator, double value) {
    try {
        return NarrowToDouble(StrToFloat(text, separator)) == value;
    } catch (const ConvertError&) {
        return false;
    }
}

using Decimal = DecimalDigits;

// The first `count` digits of `d` rounded down (up = false) or up to the next value at that
// length; rounding up may carry into one more digit.
Decimal Cut(const Decimal& d, std::size_t count, bool up) {
    Decimal cut{d.digits.substr(0, count), d.exponent};
    if (up) {
        std::size_t k = count;
        while (k > 0 && cut.digits[k - 1] == '9') {
            cut.digits[--k] = '0';
        }
        if (k == 0) {
            cut.digits.insert(cut.digits.begin(), '1');
            ++cut.exponent;
        } else {
            ++cut.digits[k - 1];
        }
    }
    return cut;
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

std::string ExactText(double value, std::string_view separator) {
    if (!std::isfinite(value)) {
        return FloatToStr(value, separator);
    }
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);

    // A text can read back only if it lies within about half the gap between the double and its
    // neighbours. Thirty-two digits of the value tell, for each length, how far its two nearest
    // texts lie, so the slow reading back is tried only on texts that can pass it. Seventeen
    // digits always identify a double; fewer often do, and the reading through 80 bits may take
    // a text the nearer rounding would not, so both sides are tried.
    const Decimal fine = RoundedDigits(magnitude, 32);
    const double below = std::nextafter(magnitude, 0.0);
    const double above = std::nextafter(magnitude, HUGE_VAL);
    const Extended gap = std::isinf(above)
                             ? Extended{magnitude} - below
                             : std::max(Extended{above} - magnitude, Extended{magnitude} - below);
    std::uint64_t leadingDigits = 0;
    std::from_chars(fine.digits.data(), fine.digits.data() + 19, leadingDigits);
    // The gap in units of the first digit's place.
    const Extended reach = gap / magnitude * (Extended(leadingDigits) / 1e18) * 0.75;

    Extended spacing = 1.0; // of texts with `count` digits, in the same units
    for (std::size_t count = 1; count <= 17; ++count, spacing /= 10.0) {
        std::uint64_t tail = 0;
        std::from_chars(fine.digits.data() + count, fine.digits.data() + count + 15, tail);
        const Extended fraction = Extended(tail) / 1e15;
        const bool upFirst = fraction > 0.5;
        for (bool up : {upFirst, !upFirst}) {
            const Extended distance = (up ? Extended(1.0) - fraction : fraction) * spacing;
            if (distance > reach) {
                continue;
            }
            const Decimal candidate = Cut(fine, count, up);
            std::string text =
                DecimalText(negative, candidate.digits, candidate.exponent, separator);
            if (ReadsBackTo(text, separator, value)) {
                return text;
            }
        }
    }
    // Not reached for any double known; the exact decimal expansion reads back in any case.
    const Decimal exact = RoundedDigits(value, 767);
    return DecimalText(negative, exact.digits, exact.exponent, separator);
}

} // namespace halvent
