#pragma once

#include "Extended.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace halvent {

// A text that does not convert. message() is what the error box shows (before the full stop
// rule of ErrorBoxText); unlike what(), it keeps a NUL typed into the text.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string message)
        : std::runtime_error(message), message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// The number texts. Texts are bytes (UTF-8); the decimal separator is the caller's (the user's
// locale, or "." for scripts) and nothing here depends on the process's C locale. Only the ASCII
// space counts as a blank.
//
// Real, as StrToFloat reads it:
//     blank* [+-]? ( digit+ [sep digit*] | sep digit* ) [ (e|E) [+-]? digit* ] blank*
//   - sep is the caller's separator, of any length; the other one is not a separator.
//   - digits are ASCII 0-9; there must be a digit or the separator: "." and "-." read 0,
//     "3." and ".25" are fine. The exponent's digits may be missing: "1e" and "1E+" read 1.
//   - nothing between the sign and the digits, nothing inside the number, no "inf" or "nan",
//     no hex, no group separators, no other blanks (tab, no-break space) and no other digits.
//   - any number of digits, read exactly to the nearest 80-bit value (ties to even); exponents
//     beyond a billion are held there. A value beyond the 80-bit range (about 1.19e4932) is an
//     error; below it the value is zero, subnormals are kept; "-0" reads as negative zero.
//   - errors: "'<text>' is not a valid floating point value", with the text as typed.
// Integer, as StrToInt reads it:
//     blank* [+-]? digit+            within -2147483648 ... 2147483647
//     blank* ($|x|X|0x|0X) hex{1,8}  either case, taken as a 32-bit pattern ("$FFFFFFFF" is -1)
//   - no blank after the number, no sign before a hex prefix.
//   - errors: "'<text>' is not a valid integer value", with the text as typed.

// A text of the real grammar taken apart, once, for every reader of it; views into the text.
struct RealParts {
    bool negative = false;
    std::string_view whole;    // digits before the separator
    bool point = false;        // the separator was typed
    std::string_view fraction; // digits after it
    std::string_view letter;   // "e" or "E" as typed, empty when no exponent was typed
    std::int64_t exponent = 0; // its value, exact unless hugeExponent
    bool hugeExponent = false; // more than 18 digits, leading zeros aside; sign as exponent's
};

// Splits a text of the real grammar; nullopt when the text is not of it.
std::optional<RealParts> SplitReal(std::string_view text, std::string_view separator);

// Readers hold exponents beyond a billion there: far beyond any exponent that can still matter,
// small enough that sums cannot overflow.
inline constexpr std::int64_t RealExponentCap = 1'000'000'000;

// The typed exponent, held within -RealExponentCap ... RealExponentCap.
std::int64_t CappedExponent(const RealParts& parts);

// Reads the real grammar to the nearest 80-bit value.
// Throws ConvertError "'<text>' is not a valid floating point value".
Extended StrToFloat(std::string_view text, std::string_view separator);

// Rounds to double; a finite value beyond the double range throws "Floating point overflow".
double NarrowToDouble(Extended value);

// Reads the integer grammar. Throws ConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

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

} // namespace halvent
