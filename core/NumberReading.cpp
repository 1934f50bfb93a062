#include "NumberReading.h"

#include "BigInt.h"
#include "ExtendedRounding.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// Beyond these decimal magnitudes an extended value is certainly infinite or certainly zero.
constexpr std::int64_t OverflowMagnitude = 4933;
constexpr std::int64_t UnderflowMagnitude = -4952;

// Exponents of up to this many digits are kept exactly; longer ones only matter as "huge".
constexpr std::size_t MaxExponentDigits = 18;

std::string_view WithoutLeadingZeros(std::string_view digits) {
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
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

// An extended value holds any 19 digits (10^19 < 2^64) and every power of ten up to 10^27
// (5^27 < 2^64) exactly.
constexpr std::size_t MaxExactDigits = 19;
constexpr std::int64_t MaxExactPower = 27;

// 10^k, 0 <= k <= MaxExactPower; made on first use, whenever that is.
Extended PowerOfTen(std::int64_t k) {
    static const std::array<Extended, MaxExactPower + 1> powers = [] {
        std::array<Extended, MaxExactPower + 1> p{};
        p[0] = Extended(std::int32_t{1});
        for (std::size_t n = 1; n < p.size(); ++n) {
            p[n] = p[n - 1] * Extended(std::int32_t{10});
        }
        return p;
    }();
    return powers[static_cast<std::size_t>(k)];
}

// Beyond this many significant digits the rest of a text only tells that something follows: a
// value halfway between two extended values, the only kind whose reading needs every digit, has
// fewer (at most 64 + 16446 bits after the point, about 11,520 significant digits).
constexpr std::size_t MaxReadDigits = 12'000;

// digits * 10^last read to the nearest extended value, ties to even; infinite beyond the range.
ExtendedBits ReadExactly(bool negative, const Significand& digits, std::int64_t last) {
    std::string_view whole = digits.whole;
    std::string_view fraction = digits.fraction;
    bool sticky = false;
    if (digits.size() > MaxReadDigits) {
        // Trailing zeros are gone, so what is cut off is not zero.
        sticky = true;
        last += static_cast<std::int64_t>(digits.size() - MaxReadDigits);
        if (whole.size() >= MaxReadDigits) {
            whole = whole.substr(0, MaxReadDigits);
            fraction = {};
        } else {
            fraction = fraction.substr(0, MaxReadDigits - whole.size());
        }
    }
    BigInt value = BigInt::FromDigits(whole, fraction);
    if (last >= 0) {
        // digits * 5^last * 2^last
        value.MultiplyPowerOfFive(last);
        bool rest = false;
        const U128 top = value.TopBits(128, rest);
        const std::int64_t dropped = std::max<std::int64_t>(value.BitLength() - 128, 0);
        return RoundToFormat(ExtendedFormat, negative, last + dropped, top, sticky || rest);
    }
    // digits / (5^t * 2^t), with a quotient of 67 or 68 bits.
    const std::int64_t t = -last;
    BigInt divisor(1);
    divisor.MultiplyPowerOfFive(t);
    const std::int64_t shift = divisor.BitLength() - value.BitLength() + 67;
    value.ShiftLeft(std::max<std::int64_t>(shift, 0));
    divisor.ShiftLeft(std::max<std::int64_t>(-shift, 0));
    bool inexact = false;
    const U128 quotient = BigInt::Quotient(std::move(value), divisor, inexact);
    return RoundToFormat(ExtendedFormat, negative, -shift - t, quotient, sticky || inexact);
}

} // namespace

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
        parts.letter = text.substr(pos++, 1);
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        end = SkipDigits(text, pos);
        const std::string_view digits = WithoutLeadingZeros(text.substr(pos, end - pos));
        pos = end;
        parts.hugeExponent = digits.size() > MaxExponentDigits;
        for (char c : digits.substr(0, MaxExponentDigits)) {
            parts.exponent = parts.exponent * 10 + (c - '0');
        }
        if (negativeExponent) {
            parts.exponent = -parts.exponent;
        }
    }
    if (SkipBlanks(text, pos) != text.size()) {
        return std::nullopt;
    }
    return parts;
}

std::int64_t CappedExponent(const RealParts& parts) {
    if (parts.hugeExponent) {
        return parts.exponent < 0 ? -RealExponentCap : RealExponentCap;
    }
    return std::clamp(parts.exponent, -RealExponentCap, RealExponentCap);
}

Extended StrToFloat(std::string_view text, std::string_view separator) {
    const std::optional<RealParts> parts = SplitReal(text, separator);
    if (!parts) {
        FailFloat(text);
    }
    const bool negative = parts->negative;
    const Significand digits = SignificandOf(*parts);
    const std::int64_t exponent = CappedExponent(*parts);

    const Extended zero = negative ? -0.0 : 0.0;
    if (digits.size() == 0) {
        return zero;
    }
    // A fraction of a hundred thousand digits still fits: the scale stays far from the cap.
    const std::int64_t last =
        std::clamp(digits.scale + exponent, -2 * RealExponentCap, 2 * RealExponentCap);
    const std::int64_t magnitude = last + static_cast<std::int64_t>(digits.size()) - 1;
    if (magnitude > OverflowMagnitude) {
        FailFloat(text);
    }
    if (magnitude < UnderflowMagnitude) {
        return zero;
    }

    if (digits.size() <= MaxExactDigits && last >= -MaxExactPower && last <= MaxExactPower) {
        // Both operands are exact, so the one rounding of the product or quotient is the
        // correctly rounded reading (ties to even).
        const Extended digitValue(digits.Value());
        const Extended value =
            last >= 0 ? digitValue * PowerOfTen(last) : digitValue / PowerOfTen(-last);
        return negative ? -value : value;
    }
    const Extended value = Extended::FromBits(ReadExactly(negative, digits, last));
    if (value.IsInf()) {
        FailFloat(text);
    }
    return value;
}

double NarrowToDouble(Extended value) {
    const double narrowed = value.ToDouble();
    if (narrowed - narrowed != 0 && value.IsFinite()) {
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

} // namespace halvent
