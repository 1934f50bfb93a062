#include "NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace halvent {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

[[noreturn]] void FailFloat(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void FailInt(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

// Far beyond any exponent that can still matter, small enough that sums cannot overflow.
constexpr std::int64_t ExponentCap = 1'000'000'000;

// Beyond these decimal magnitudes an extended value is certainly infinite or certainly zero.
constexpr std::int64_t OverflowMagnitude = 4933;
constexpr std::int64_t UnderflowMagnitude = -4952;

} // namespace

long double StrToFloat(std::string_view text, std::string_view separator) {
    std::size_t pos = SkipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // Significant digits without leading zeros; `scale` is the power of ten of the last one.
    std::string digits;
    std::int64_t scale = 0;
    bool sawMantissa = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        sawMantissa = true;
        if (!digits.empty() || text[pos] != '0') {
            digits += text[pos];
        }
        ++pos;
    }
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        sawMantissa = true;
        pos += separator.size();
        while (pos < text.size() && IsDigit(text[pos])) {
            if (!digits.empty() || text[pos] != '0') {
                digits += text[pos];
            }
            --scale;
            ++pos;
        }
    }
    if (!sawMantissa) {
        FailFloat(text);
    }

    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        while (pos < text.size() && IsDigit(text[pos])) {
            exponent = std::min(exponent * 10 + (text[pos] - '0'), ExponentCap);
            ++pos;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (SkipBlanks(text, pos) != text.size()) {
        FailFloat(text);
    }

    const long double zero = negative ? -0.0L : 0.0L;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    if (digits.empty()) {
        return zero;
    }
    // A fraction of a hundred thousand digits still fits: the scale stays far from the cap.
    const std::int64_t last = std::clamp(scale + exponent, -2 * ExponentCap, 2 * ExponentCap);
    const std::int64_t magnitude = last + static_cast<std::int64_t>(digits.size()) - 1;
    if (magnitude > OverflowMagnitude) {
        FailFloat(text);
    }
    if (magnitude < UnderflowMagnitude) {
        return zero;
    }

    // Plain digits and an exponent: no decimal point, so no locale can change how it reads.
    std::string canonical = digits + 'e' + std::to_string(last);
    long double value = 0;
    const auto [end, ec] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) {
            FailFloat(text);
        }
        // Subnormal results: from_chars refuses them, strtold rounds them correctly.
        errno = 0;
        value = std::strtold(canonical.c_str(), nullptr);
    } else if (ec != std::errc{} || end != canonical.data() + canonical.size()) {
        FailFloat(text);
    }
    return negative ? -value : value;
}

double NarrowToDouble(long double value) {
    const double narrowed = static_cast<double>(value);
    if (std::isinf(narrowed) && !std::isinf(value)) {
        throw ConvertError("Floating point overflow");
    }
    return narrowed;
}

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = SkipBlanks(text, 0);
    const std::string_view rest = text.substr(pos);

    std::size_t prefix = 0;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        prefix = 2;
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        prefix = 1;
    }
    if (prefix != 0) {
        const std::string_view hex = rest.substr(prefix);
        if (hex.empty() || hex.size() > 8 || !std::all_of(hex.begin(), hex.end(), IsHexDigit)) {
            FailInt(text);
        }
        std::uint32_t pattern = 0;
        for (char c : hex) {
            pattern = pattern << 4 | static_cast<std::uint32_t>(HexValue(c));
        }
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view decimal = text.substr(pos);
    if (decimal.empty() || !std::all_of(decimal.begin(), decimal.end(), IsDigit)) {
        FailInt(text);
    }
    constexpr std::int64_t limit = std::int64_t{1} << 31; // 2147483648, allowed only negated
    std::int64_t value = 0;
    for (char c : decimal) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            FailInt(text);
        }
    }
    if (!negative && value == limit) {
        FailInt(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string FloatToStr(long double value, std::string_view separator) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    if (value == 0) {
        return "0";
    }

    // Exactly rounded to 15 significant digits: d.dddddddddddddde±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    digits += scientific[0];
    digits += scientific.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), result.ptr, exponent);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string text = value < 0 ? "-" : "";
    const int integerDigits = exponent + 1;
    if (integerDigits > 15 || integerDigits < -3) {
        text += digits[0];
        if (digits.size() > 1) {
            text.append(separator).append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (integerDigits <= 0) {
        text += '0';
        text.append(separator).append(static_cast<std::size_t>(-integerDigits), '0').append(digits);
    } else {
        const auto whole = static_cast<std::size_t>(integerDigits);
        if (digits.size() <= whole) {
            text.append(digits).append(whole - digits.size(), '0');
        } else {
            text.append(digits, 0, whole).append(separator).append(digits, whole);
        }
    }
    return text;
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

} // namespace halvent
