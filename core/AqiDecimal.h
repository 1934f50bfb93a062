#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvent {

// A decimal number held exactly: digits × 10^exponent. The digits have no leading and no
// trailing zeros, so each value has one form; zero has no digits (and exponent 0).
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;

    bool IsZero() const { return digits.empty(); }
    friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
};

// Reads a text of the real grammar StrToFloat reads (NumberText.h), with the caller's
// separator, without rounding: every typed digit is kept, and no value is too large or too
// small. Exponents beyond a billion are held there, as StrToFloat holds them. "-0" is zero.
// Throws ConvertError "'<text>' is not a valid floating point value", with the text as typed.
ExactDecimal ReadExactDecimal(std::string_view text, std::string_view separator);

// -1, 0 or 1 as value is below, equal to or above the integer `bound` (bound >= 0).
int CompareExact(const ExactDecimal& value, std::int64_t bound);

// ceil(numerator × (value − base) / denominator) for base <= value <= base + 10^15, with
// 0 < numerator < 1000 and 0 < denominator < 10^15: the interpolation step of an index table,
// without any rounding before the ceiling.
std::int64_t CeilScaledExcess(const ExactDecimal& value, std::int64_t base, std::int64_t numerator,
                              std::int64_t denominator);

// A non-negative value rounded to `decimals` places after the point, half to even (GB/T 8170,
// 四舍六入五成双) on the exact digits: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, and to one place 1.25 -> 1.2,
// 1.35 -> 1.4. 0 <= decimals <= 18.
ExactDecimal RoundHalfEven(const ExactDecimal& value, std::int32_t decimals);

// The exact decimal of numerator / denominator, for a positive denominator that divides 10^6
// and a numerator of magnitude below 10^12.
ExactDecimal DecimalOfFraction(std::int64_t numerator, std::int64_t denominator);

// The shortest text that reads back to exactly `value`, laid out as FloatToStr lays out its
// texts (positional for magnitudes 1e-4 ... 1e15): "35.8", "0.04", "0".
std::string ExactDecimalText(const ExactDecimal& value, std::string_view separator);

} // namespace halvent
