#include "NumberText.h"

#include "BigInt.h"
#include "ExtendedRounding.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The most zeros a shifted text is padded with before it is written with an exponent.
constexpr std::int64_t MaxShiftPadding = 20;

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

// A finite, non-zero value as significand * 2^exponent, the significand's top bit set.
void Decompose(Extended value, std::uint64_t& significand, std::int64_t& exponent) {
    const ExtendedBits bits = value.Bits();
    const int biased = bits.signExponent & 0x7FFF;
    significand = bits.significand;
    exponent = (biased == 0 ? 1 : biased) - ExtendedFormat.bias;
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent -= shift;
}

U128 TimesTen(U128 x) {
    U128 product = U128::Product(x.lo, 10);
    product.hi += x.hi * 10;
    return product;
}

U128 PowerOfTen128(int exponent) {
    U128 power{0, 1};
    for (int k = 0; k < exponent; ++k) {
        power = TimesTen(power);
    }
    return power;
}

// The decimal digits of x, most significant first.
std::string DigitsOf(U128 x) {
    constexpr std::uint32_t Billion = 1'000'000'000;
    std::string digits; // least significant first
    do {
        // x / 10^9 in four 32-bit steps; the remainder is the next nine digits.
        std::uint32_t parts[4] = {
            static_cast<std::uint32_t>(x.hi >> 32), static_cast<std::uint32_t>(x.hi),
            static_cast<std::uint32_t>(x.lo >> 32), static_cast<std::uint32_t>(x.lo)};
        std::uint64_t remainder = 0;
        for (std::uint32_t& part : parts) {
            const std::uint64_t current = remainder << 32 | part;
            part = static_cast<std::uint32_t>(current / Billion);
            remainder = current % Billion;
        }
        x = {std::uint64_t{parts[0]} << 32 | parts[1], std::uint64_t{parts[2]} << 32 | parts[3]};
        for (int k = 0; k < 9 && (remainder != 0 || !x.IsZero()); ++k, remainder /= 10) {
            digits += static_cast<char>('0' + remainder % 10);
        }
    } while (!x.IsZero());
    return {digits.rbegin(), digits.rend()};
}

// A 192-bit unsigned integer, least significant word first: a significand times a power of five.
struct U192 {
    std::array<std::uint64_t, 3> words{};

    static U192 Product(std::uint64_t a, U128 b) {
        const U128 low = U128::Product(a, b.lo);
        const U128 high = U128::Product(a, b.hi);
        const std::uint64_t middle = low.hi + high.lo;
        return {{low.lo, middle, high.hi + (middle < low.hi ? 1 : 0)}};
    }
    std::uint64_t Word(int k) const { return k < 3 ? words[static_cast<std::size_t>(k)] : 0; }
    // Bits n ... n + 63, 0 <= n.
    std::uint64_t BitsFrom(int n) const {
        const int word = n / 64;
        const int bit = n % 64;
        return bit == 0 ? Word(word) : Word(word) >> bit | Word(word + 1) << (64 - bit);
    }
    bool Bit(int n) const { return (Word(n / 64) >> (n % 64) & 1) != 0; }
    // Whether any of bits 0 ... n - 1 is set.
    bool AnyBelow(int n) const {
        for (int k = 0; k < n / 64; ++k) {
            if (Word(k) != 0) {
                return true;
            }
        }
        return n % 64 != 0 && (Word(n / 64) & ((std::uint64_t{1} << (n % 64)) - 1)) != 0;
    }
};

// 5^k for k <= 55 (5^55 < 2^128).
U128 PowerOfFive128(int k) {
    U128 power{0, 1};
    for (int n = 0; n < k; ++n) {
        power = power + power.ShiftLeft(2);
    }
    return power;
}

// RoundedDigits in fixed-size integers where they suffice: up to 36 digits of a value whose
// scaling to them multiplies by at most 10^55 and never divides. Nullopt elsewhere.
std::optional<DecimalDigits> RoundedDigitsQuickly(std::uint64_t significand, std::int64_t exponent,
                                                  int precision) {
    const std::int64_t top = exponent + 63; // the value lies in [2^top, 2^(top + 1))
    if (precision > 36 || top < -200 || top > 200) {
        return std::nullopt;
    }
    // floor(top * log10(2)), possibly one too small; corrected below.
    std::int64_t decimalExponent = (top * 78913) >> 18;
    const U128 lowest = PowerOfTen128(precision - 1);
    const U128 limit = TimesTen(lowest);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::int64_t k =
            precision - 1 - decimalExponent; // value * 10^k has `precision` digits
        const std::int64_t shift = -(exponent + k);
        if (k < 0 || k > 55 || shift <= 0 || shift >= 192) {
            return std::nullopt;
        }
        const U192 scaled = U192::Product(significand, PowerOfFive128(static_cast<int>(k)));
        const int s = static_cast<int>(shift);
        const U128 whole{scaled.BitsFrom(s + 64), scaled.BitsFrom(s)};
        if (scaled.BitsFrom(s + 128) != 0 || !(whole < limit)) {
            ++decimalExponent;
            continue;
        }
        if (whole < lowest) {
            --decimalExponent;
            continue;
        }
        U128 q = whole;
        if (scaled.Bit(s - 1) && (scaled.AnyBelow(s - 1) || (q.lo & 1) != 0)) {
            q = q + U128{0, 1};
        }
        if (q == limit) {
            q = lowest;
            ++decimalExponent;
        }
        return DecimalDigits{DigitsOf(q), static_cast<int>(decimalExponent)};
    }
    return std::nullopt;
}

// RoundedDigits for up to 36 digits anywhere in the range: twice the value scaled to about
// `precision` digits, divided out exactly, gives the digits, the rounding bit and whether
// anything lies below it.
std::optional<DecimalDigits> RoundedDigitsByDivision(std::uint64_t significand,
                                                     std::int64_t exponent, int precision) {
    if (precision > 36) {
        return std::nullopt;
    }
    std::int64_t decimalExponent = ((exponent + 63) * 78913) >> 18; // may be one off; corrected
    const U128 lowest = PowerOfTen128(precision - 1);
    const U128 limit = TimesTen(lowest);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::int64_t k =
            precision - 1 - decimalExponent; // value * 10^k has `precision` digits
        BigInt numerator(significand);
        BigInt denominator(1);
        numerator.ShiftLeft(1);
        if (k >= 0) {
            numerator.MultiplyPowerOfFive(k);
        } else {
            denominator.MultiplyPowerOfFive(-k);
        }
        if (exponent + k >= 0) {
            numerator.ShiftLeft(exponent + k);
        } else {
            denominator.ShiftLeft(-(exponent + k));
        }
        if (numerator.BitLength() - denominator.BitLength() > 126) {
            ++decimalExponent;
            continue;
        }
        bool inexact = false;
        const U128 twice = BigInt::Quotient(std::move(numerator), denominator, inexact);
        U128 q = twice.ShiftRight(1);
        if (!(q < limit)) {
            ++decimalExponent;
            continue;
        }
        if (q < lowest) {
            --decimalExponent;
            continue;
        }
        if ((twice.lo & 1) != 0 && (inexact || (q.lo & 1) != 0)) {
            q = q + U128{0, 1};
        }
        if (q == limit) {
            q = lowest;
            ++decimalExponent;
        }
        return DecimalDigits{DigitsOf(q), static_cast<int>(decimalExponent)};
    }
    return std::nullopt;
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

DecimalDigits RoundedDigits(Extended value, int precision) {
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
    Decompose(value, significand, exponent);
    if (auto quick = RoundedDigitsQuickly(significand, exponent, precision)) {
        return *quick;
    }
    // Far out, every digit would be thousands of them: divide out only the ones asked for.
    if (exponent < -200 || exponent > 400) {
        if (auto divided = RoundedDigitsByDivision(significand, exponent, precision)) {
            return *divided;
        }
    }
    // Every digit: significand * 2^exponent as an integer times a power of ten.
    BigInt exact(significand);
    std::int64_t scale = 0;
    if (exponent >= 0) {
        exact.ShiftLeft(exponent);
    } else {
        exact.MultiplyPowerOfFive(-exponent);
        scale = exponent;
    }
    std::string digits = exact.ToDigits();
    DecimalDigits result{{},
                         static_cast<int>(static_cast<std::int64_t>(digits.size()) - 1 + scale)};
    const auto count = static_cast<std::size_t>(precision);
    if (digits.size() <= count) {
        digits.append(count - digits.size(), '0');
        result.digits = std::move(digits);
        return result;
    }
    const char next = digits[count];
    const bool beyond = digits.find_first_not_of('0', count + 1) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (beyond || (digits[count - 1] - '0') % 2 != 0));
    digits.resize(count);
    if (up) {
        std::size_t k = count;
        while (k > 0 && digits[k - 1] == '9') {
            digits[--k] = '0';
        }
        if (k == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++result.exponent;
        } else {
            ++digits[k - 1];
        }
    }
    result.digits = std::move(digits);
    return result;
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

std::string FloatToStr(Extended value, std::string_view separator) {
    if (value.IsNan()) {
        return "NAN";
    }
    if (value.IsInf()) {
        return value.SignBit() ? "-INF" : "INF";
    }
    if (value == 0.0) {
        return "0";
    }
    const DecimalDigits d = RoundedDigits(value, 15);
    return DecimalText(value.SignBit(), d.digits, d.exponent, separator);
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

    if (!parts->letter.empty()) {
        // Beyond 18 digits the value read is zero whatever the shift (larger ones overflow and
        // were rejected above), and so is the value meant.
        if (parts->hugeExponent) {
            return std::string(text);
        }
        return withExponent(parts->exponent + places, parts->letter);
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
    integer = WithoutLeadingZeros(integer);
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
