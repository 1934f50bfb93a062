#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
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

// The most zeros a shifted text is padded with before it is written with an exponent.
constexpr std::int64_t MaxShiftPadding = 20;

// A text of the real grammar taken apart; views into the text.
struct RealParts {
    bool negative = false;
    std::string_view whole;    // digits before the separator
    bool point = false;        // the separator was typed
    std::string_view fraction; // digits after it
    std::string_view exponent; // from the letter on ("e-12"), empty when none was typed
};

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

std::optional<RealParts> SplitReal(std::string_view text, std::string_view separator) {
    RealParts parts;
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    std::size_t end = SkipDigits(text, pos);
    parts.whole = text.substr(pos, end - pos);
    pos = end;
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        parts.point = true;
        pos += separator.size();
        end = SkipDigits(text, pos);
        parts.fraction = text.substr(pos, end - pos);
        pos = end;
    }
    if (parts.whole.empty() && !parts.point) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        const std::size_t letter = pos++;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        pos = SkipDigits(text, pos);
        parts.exponent = text.substr(letter, pos - letter);
    }
    if (SkipBlanks(text, pos) != text.size()) {
        return std::nullopt;
    }
    return parts;
}

// The typed digits of the whole part and the fraction as one run without leading and trailing
// zeros; `scale` is the power of ten of its last digit.
struct Significand {
    std::string_view whole;
    std::string_view fraction;
    std::int64_t scale = 0;

    std::size_t size() const { return whole.size() + fraction.size(); }

    // The digits as an integer; only for at most MaxExactDigits of them.
    std::uint64_t Value() const {
        std::uint64_t value = 0;
        for (std::string_view part : {whole, fraction}) {
            for (char c : part) {
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
            }
        }
        return value;
    }
};

std::string_view WithoutLeadingZeros(std::string_view digits) {
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// Each trailing zero dropped raises `scale` by one.
std::string_view WithoutTrailingZeros(std::string_view digits, std::int64_t& scale) {
    const std::size_t last = digits.find_last_not_of('0');
    const std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
    scale += static_cast<std::int64_t>(digits.size() - kept);
    return digits.substr(0, kept);
}

Significand SignificandOf(const RealParts& parts) {
    Significand digits;
    digits.scale = -static_cast<std::int64_t>(parts.fraction.size());
    digits.whole = WithoutLeadingZeros(parts.whole);
    digits.fraction = digits.whole.empty() ? WithoutLeadingZeros(parts.fraction) : parts.fraction;
    digits.fraction = WithoutTrailingZeros(digits.fraction, digits.scale);
    if (digits.fraction.empty()) {
        digits.whole = WithoutTrailingZeros(digits.whole, digits.scale);
    }
    return digits;
}

// With a 64-bit significand an extended value holds any 19 digits (10^19 < 2^64) and every
// power of ten up to 10^27 (5^27 < 2^64) exactly.
constexpr bool ExactOperands = std::numeric_limits<long double>::digits == 64;
constexpr std::size_t MaxExactDigits = 19;
constexpr std::int64_t MaxExactPower = 27;

constexpr std::array<long double, MaxExactPower + 1> PowersOfTen = [] {
    std::array<long double, MaxExactPower + 1> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

} // namespace

long double StrToFloat(std::string_view text, std::string_view separator) {
    const std::optional<RealParts> parts = SplitReal(text, separator);
    if (!parts) {
        FailFloat(text);
    }
    const bool negative = parts->negative;
    const Significand digits = SignificandOf(*parts);

    std::int64_t exponent = 0;
    if (!parts->exponent.empty()) {
        std::string_view rest = parts->exponent.substr(1);
        const bool negativeExponent = rest.starts_with('-');
        if (rest.starts_with('+') || rest.starts_with('-')) {
            rest.remove_prefix(1);
        }
        for (char c : rest) {
            exponent = std::min(exponent * 10 + (c - '0'), ExponentCap);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }

    const long double zero = negative ? -0.0L : 0.0L;
    if (digits.size() == 0) {
        return zero;
    }
    // A fraction of a hundred thousand digits still fits: the scale stays far from the cap.
    const std::int64_t last =
        std::clamp(digits.scale + exponent, -2 * ExponentCap, 2 * ExponentCap);
    const std::int64_t magnitude = last + static_cast<std::int64_t>(digits.size()) - 1;
    if (magnitude > OverflowMagnitude) {
        FailFloat(text);
    }
    if (magnitude < UnderflowMagnitude) {
        return zero;
    }

    long double value = 0;
    if (ExactOperands && digits.size() <= MaxExactDigits && last >= -MaxExactPower &&
        last <= MaxExactPower) {
        // Both operands are exact, so the one rounding of the product or quotient is the
        // correctly rounded reading (ties to even).
        const auto digitValue = static_cast<long double>(digits.Value());
        value = last >= 0 ? digitValue * PowersOfTen[static_cast<std::size_t>(last)]
                          : digitValue / PowersOfTen[static_cast<std::size_t>(-last)];
    } else {
        // Plain digits and an exponent: no decimal point, so no locale can change how it reads.
        std::string canonical;
        canonical.append(digits.whole).append(digits.fraction).append(1, 'e');
        canonical += std::to_string(last);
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
    return DecimalText(value < 0, digits, exponent, separator);
}

std::string DecimalText(bool negative, std::string_view digits, int exponent,
                        std::string_view separator) {
    while (digits.size() > 1 && digits.back() == '0') {
        digits.remove_suffix(1);
    }
    std::string text = negative ? "-" : "";
    const int integerDigits = exponent + 1;
    if (integerDigits > 15 || integerDigits < -3) {
        text += digits[0];
        if (digits.size() > 1) {
            text.append(separator).append(digits.substr(1));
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
            text.append(digits.substr(0, whole)).append(separator).append(digits.substr(whole));
        }
    }
    return text;
}

std::string ShiftDecimalPoint(std::string_view text, int places, std::string_view separator) {
    const std::optional<RealParts> parts = SplitReal(text, separator);
    if (!parts) {
        return std::string(text);
    }
    try {
        StrToFloat(text, separator);
    } catch (const ConvertError&) {
        return std::string(text);
    }

    std::string shifted = parts->negative ? "-" : "";
    // The mantissa as typed, for the exponent form.
    const auto withExponent = [&](std::int64_t exponent, std::string_view letter) {
        shifted.append(parts->whole);
        if (parts->point) {
            shifted.append(separator).append(parts->fraction);
        }
        return shifted.append(letter).append(std::to_string(exponent));
    };

    if (!parts->exponent.empty()) {
        std::string_view digits = parts->exponent.substr(1);
        const bool negativeExponent = digits.starts_with('-');
        if (digits.starts_with('+') || digits.starts_with('-')) {
            digits.remove_prefix(1);
        }
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        // Beyond 18 digits the value read is zero whatever the shift (larger ones overflow and
        // were rejected above), and so is the value meant.
        if (digits.size() > 18) {
            return std::string(text);
        }
        std::int64_t exponent = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        return withExponent((negativeExponent ? -exponent : exponent) + places,
                            parts->exponent.substr(0, 1));
    }

    // Move the point inside the digits, padding with zeros; a long run of zeros is written as an
    // exponent instead.
    const std::string_view whole = parts->whole;
    const std::string_view fraction = parts->fraction;
    const std::int64_t point = static_cast<std::int64_t>(whole.size()) + places;
    const std::int64_t count = static_cast<std::int64_t>(whole.size() + fraction.size());
    const std::int64_t padding = point < 0 ? -point : std::max<std::int64_t>(point - count, 0);
    // Without a separator there is no point to move.
    if (padding > MaxShiftPadding || separator.empty()) {
        return withExponent(places, "e");
    }
    std::string digits(static_cast<std::size_t>(point < 0 ? padding : 0), '0');
    digits.append(whole).append(fraction).append(static_cast<std::size_t>(point < 0 ? 0 : padding),
                                                 '0');
    const std::size_t split = static_cast<std::size_t>(std::max<std::int64_t>(point, 0));
    std::string_view integer = std::string_view(digits).substr(0, split);
    std::string_view decimals = std::string_view(digits).substr(split);
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    decimals.remove_suffix(decimals.size() -
                           std::min(decimals.find_last_not_of('0') + 1, decimals.size()));
    if (integer.empty()) {
        shifted += '0';
    }
    shifted.append(integer);
    if (!decimals.empty()) {
        shifted.append(separator).append(decimals);
    }
    return shifted;
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

} // namespace halvent
