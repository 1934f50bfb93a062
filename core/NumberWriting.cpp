#include "NumberWriting.h"

#include "BigInt.h"
#include "ExtendedRounding.h"
#include "NumberReading.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace halvent {

namespace {

// The most zeros a shifted text is padded with before it is written with an exponent.
constexpr std::int64_t MaxShiftPadding = 20;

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

} // namespace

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
    integer = integer.substr(std::min(integer.find_first_not_of('0'), integer.size()));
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
