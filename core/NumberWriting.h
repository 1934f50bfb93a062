#pragma once

#include "Extended.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writing number texts: digits computed exactly from binary values, laid out with the caller's
// decimal separator, independent of the process's C locale.
namespace halvent {

// 15 significant digits, general format: positional for exponents -4..15, else d.dddE[-]x.
std::string FloatToStr(Extended value, std::string_view separator);

// Significant decimal digits (the first not zero) whose first digit stands for 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// `value` (finite, not zero; its sign is ignored) rounded to exactly `precision` significant
// digits, to nearest with ties to even, computed exactly: the one place that writes binary values
// as decimal digits.
DecimalDigits RoundedDigits(Extended value, int precision);

// Significant digits (at least one, the first not zero) whose first digit stands for
// 10^exponent, laid out as FloatToStr lays them out; trailing zeros are dropped.
std::string DecimalText(bool negative, std::string_view digits, int exponent,
                        std::string_view separator);

std::string IntToStr(std::int32_t value);

// Moves the decimal point of a real text by `places` (negative: to the left), rewriting the
// digits and never computing: "120", -3 gives "0.12", so it reads to exactly what "0.12" does.
// Blanks and a "+" are dropped, a "-" kept. Without an exponent the point moves inside the
// digits, leading zeros of the whole part and trailing zeros of the fraction go ("1.6", +3 gives
// "1600"); when more than 20 zeros would be added, the typed digits get an exponent instead
// ("5", 30 gives "5e30"). With an exponent only the exponent changes ("1.2e2", -3 gives
// "1.2e-1"). A text StrToFloat rejects comes back unchanged, so its error quotes it as typed;
// a shifted text may still overflow when read, and its error then quotes the shifted text.
std::string ShiftDecimalPoint(std::string_view text, int places, std::string_view separator);

// The shortest text that StrToFloat with `separator`, narrowed by NarrowToDouble, reads back to
// exactly `value` (checked by reading it back: the reading passes through 80 bits), laid out as
// FloatToStr lays out its texts. Zero is "0" or "-0"; values that are not finite have no such
// text and get FloatToStr's.
std::string ExactText(double value, std::string_view separator);

} // namespace halvent
