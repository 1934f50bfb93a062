#pragma once

#include <cstdint>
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

// Texts are UTF-8. The decimal separator is the caller's (the user's locale); nothing here
// depends on the process's C locale.

// Reads the full grammar (blanks, sign, digits, separator, exponent) to the nearest 80-bit value.
// Throws ConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(std::string_view text, std::string_view separator);

// Rounds to double; a finite value beyond the double range throws "Floating point overflow".
double NarrowToDouble(long double value);

// Signed decimal or unsigned 1..8 hex digits ($, x, X, 0x, 0X) as a 32-bit pattern.
// Throws ConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// 15 significant digits, general format: positional for exponents -4..15, else d.dddE[-]x.
std::string FloatToStr(long double value, std::string_view separator);

std::string IntToStr(std::int32_t value);

} // namespace halvent
