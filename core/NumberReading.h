#pragma once

#include "ConvertError.h"
#include "Extended.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace halvent {

// Reading number texts. Texts are bytes (UTF-8); the decimal separator is the caller's (the user's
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

} // namespace halvent
