#include "Extended.h"

#include "ExtendedRounding.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace halvent {

namespace {

constexpr std::uint16_t SignBitOf = 0x8000;
constexpr std::uint16_t ExponentMask = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

// The x87 unit's "real indefinite", the NaN an invalid operation gives.
constexpr ExtendedBits DefaultNan{0xFFFF, 0xC000000000000000};

bool IsNanBits(ExtendedBits b) {
    return (b.signExponent & ExponentMask) == ExponentMask && (b.significand << 1) != 0;
}

bool IsInfBits(ExtendedBits b) {
    return (b.signExponent & ExponentMask) == ExponentMask && (b.significand << 1) == 0;
}

bool IsZeroBits(ExtendedBits b) {
    return (b.signExponent & ExponentMask) == 0 && b.significand == 0;
}

bool Negative(ExtendedBits b) {
    return (b.signExponent & SignBitOf) != 0;
}

ExtendedBits Infinity(bool negative) {
    return {static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), IntegerBit};
}

ExtendedBits Zero(bool negative) {
    return {static_cast<std::uint16_t>(negative ? SignBitOf : 0), 0};
}

ExtendedBits Quiet(ExtendedBits b) {
    b.significand |= QuietBit;
    return b;
}

bool IsQuiet(ExtendedBits b) {
    return (b.significand & QuietBit) != 0;
}

// A NaN operand decides the result as the x87 unit decides it: the one NaN made quiet; of a
// quiet and a signalling one the quiet one; of two alike the one with the larger significand.
ExtendedBits PropagateNan(ExtendedBits a, ExtendedBits b) {
    if (!IsNanBits(b)) {
        return Quiet(a);
    }
    if (!IsNanBits(a)) {
        return Quiet(b);
    }
    if (IsQuiet(a) != IsQuiet(b)) {
        return IsQuiet(a) ? a : b;
    }
    const ExtendedBits qa = Quiet(a);
    const ExtendedBits qb = Quiet(b);
    if (qa.significand != qb.significand) {
        return qa.significand > qb.significand ? qa : qb;
    }
    // Equal payloads: the positive one.
    return Negative(qa) ? qb : qa;
}

// A finite, non-zero value as significand * 2^exponent with the significand's top bit set.
struct Unpacked {
    bool negative;
    std::int64_t exponent;
    std::uint64_t significand;
};

Unpacked Unpack(ExtendedBits b) {
    const int biased = b.signExponent & ExponentMask;
    Unpacked u{Negative(b), (biased == 0 ? 1 : biased) - ExtendedFormat.bias, b.significand};
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent -= shift;
    return u;
}

// Magnitude order of two finite or infinite values: -1, 0, 1.
int CompareMagnitude(ExtendedBits a, ExtendedBits b) {
    const int ea = a.signExponent & ExponentMask;
    const int eb = b.signExponent & ExponentMask;
    if (ea != eb) {
        return ea < eb ? -1 : 1;
    }
    if (a.significand != b.significand) {
        return a.significand < b.significand ? -1 : 1;
    }
    return 0;
}

ExtendedBits Add(ExtendedBits a, ExtendedBits b) {
    if (IsNanBits(a) || IsNanBits(b)) {
        return PropagateNan(a, b);
    }
    if (IsInfBits(a) || IsInfBits(b)) {
        if (IsInfBits(a) && IsInfBits(b) && Negative(a) != Negative(b)) {
            return DefaultNan;
        }
        return IsInfBits(a) ? a : b;
    }
    if (IsZeroBits(a) || IsZeroBits(b)) {
        if (IsZeroBits(a) && IsZeroBits(b)) {
            return Zero(Negative(a) && Negative(b));
        }
        return IsZeroBits(a) ? b : a;
    }
    if (CompareMagnitude(a, b) < 0) {
        std::swap(a, b);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // 62 spare bits below each significand; what the smaller loses in the shift is kept as a
    // sticky low bit, far below where the sum is rounded.
    constexpr int Spare = 62;
    const U128 big = U128{0, x.significand}.ShiftLeft(Spare);
    U128 small = U128{0, y.significand}.ShiftLeft(Spare);
    const std::int64_t distance = x.exponent - y.exponent;
    if (distance >= 128) {
        small = U128{0, 1};
    } else if (distance > 0) {
        const bool lost = !small.LowBitsZero(static_cast<int>(distance));
        small = small.ShiftRight(static_cast<int>(distance));
        small.lo |= lost ? 1 : 0;
    }
    if (x.negative == y.negative) {
        return RoundToFormat(ExtendedFormat, x.negative, x.exponent - Spare, big + small, false);
    }
    const U128 difference = big - small;
    if (difference.IsZero()) {
        return Zero(false);
    }
    return RoundToFormat(ExtendedFormat, x.negative, x.exponent - Spare, difference, false);
}

ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) {
    if (IsNanBits(a) || IsNanBits(b)) {
        return PropagateNan(a, b);
    }
    const bool negative = Negative(a) != Negative(b);
    if (IsInfBits(a) || IsInfBits(b)) {
        if (IsZeroBits(a) || IsZeroBits(b)) {
            return DefaultNan;
        }
        return Infinity(negative);
    }
    if (IsZeroBits(a) || IsZeroBits(b)) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    return RoundToFormat(ExtendedFormat, negative, x.exponent + y.exponent,
                         U128::Product(x.significand, y.significand), false);
}

ExtendedBits Divide(ExtendedBits a, ExtendedBits b) {
    if (IsNanBits(a) || IsNanBits(b)) {
        return PropagateNan(a, b);
    }
    const bool negative = Negative(a) != Negative(b);
    if (IsInfBits(a)) {
        return IsInfBits(b) ? DefaultNan : Infinity(negative);
    }
    if (IsInfBits(b)) {
        return Zero(negative);
    }
    if (IsZeroBits(b)) {
        return IsZeroBits(a) ? DefaultNan : Infinity(negative);
    }
    if (IsZeroBits(a)) {
        return Zero(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // 67 quotient bits, two more than the significand and its rounding bit; the remainder tells
    // whether anything lies below them.
    constexpr int QuotientBits = 66;
    std::uint64_t remainder = x.significand;
    U128 quotient;
    if (remainder >= y.significand) {
        remainder -= y.significand;
        quotient.lo = 1;
    }
    for (int k = 0; k < QuotientBits; ++k) {
        const bool carry = (remainder & IntegerBit) != 0;
        remainder <<= 1;
        quotient = quotient.ShiftLeft(1);
        if (carry || remainder >= y.significand) {
            remainder -= y.significand;
            quotient.lo |= 1;
        }
    }
    return RoundToFormat(ExtendedFormat, negative, x.exponent - y.exponent - QuotientBits, quotient,
                         remainder != 0);
}

ExtendedBits FromMagnitude(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) {
        return Zero(false);
    }
    return RoundToFormat(ExtendedFormat, negative, 0, U128{0, magnitude}, false);
}

} // namespace

int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
    const ExtendedBits x = a.Bits();
    const ExtendedBits y = b.Bits();
    if (IsNanBits(x) || IsNanBits(y)) {
        return 2;
    }
    if (IsZeroBits(x) && IsZeroBits(y)) {
        return 0;
    }
    if (Negative(x) != Negative(y)) {
        return Negative(x) ? -1 : 1;
    }
    const int magnitude = CompareMagnitude(x, y);
    return Negative(x) ? -magnitude : magnitude;
}

SoftExtended::SoftExtended(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    ExtendedBits result;
    if (biased == 0x7FF) {
        result = Infinity(negative);
        if (fraction != 0) {
            result.significand |= QuietBit | fraction << 11;
        }
    } else if (biased == 0 && fraction == 0) {
        result = Zero(negative);
    } else {
        const std::uint64_t significand =
            biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
        result = RoundToFormat(ExtendedFormat, negative, (biased == 0 ? 1 : biased) - 1075,
                               U128{0, significand}, false);
    }
    *this = FromBits(result);
}

SoftExtended::SoftExtended(std::int64_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    *this = FromBits(FromMagnitude(negative, magnitude));
}

SoftExtended::SoftExtended(std::uint64_t value) {
    *this = FromBits(FromMagnitude(false, value));
}

double SoftExtended::ToDouble() const {
    const ExtendedBits b = Bits();
    const bool negative = Negative(b);
    std::uint64_t bits = negative ? std::uint64_t{1} << 63 : 0;
    if (IsNanBits(b)) {
        bits |= std::uint64_t{0x7FF} << 52 | std::uint64_t{1} << 51 |
                (b.significand >> 11 & ((std::uint64_t{1} << 52) - 1));
    } else if (IsInfBits(b)) {
        bits |= std::uint64_t{0x7FF} << 52;
    } else if (!IsZeroBits(b)) {
        const Unpacked u = Unpack(b);
        const ExtendedBits d =
            RoundToFormat(DoubleFormat, negative, u.exponent, U128{0, u.significand}, false);
        bits |= static_cast<std::uint64_t>(d.signExponent & ExponentMask) << 52 |
                (d.significand & ((std::uint64_t{1} << 52) - 1));
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int64_t SoftExtended::RoundToInteger() const {
    const ExtendedBits b = Bits();
    if (!IsFinite()) {
        return IntegerIndefinite;
    }
    if (IsZeroBits(b)) {
        return 0;
    }
    const Unpacked u = Unpack(b);
    std::uint64_t magnitude = 0;
    if (u.exponent >= 0) {
        if (u.exponent > 0) {
            return IntegerIndefinite;
        }
        magnitude = u.significand;
    } else {
        // The significand's top bit is set, so the value has at most 64 - (-exponent) integer
        // bits; round the rest away, ties to even.
        const std::int64_t shift = -u.exponent;
        const U128 whole =
            U128{u.significand, 0}.ShiftRight(static_cast<int>(std::min<std::int64_t>(shift, 127)));
        magnitude = shift >= 128 ? 0 : whole.hi;
        const std::uint64_t rest = shift >= 128 ? 0 : whole.lo;
        constexpr std::uint64_t Half = IntegerBit;
        const bool nonzeroBelow = shift >= 128;
        if (rest > Half || (rest == Half && (magnitude & 1) != 0) ||
            (rest == Half && nonzeroBelow)) {
            ++magnitude;
        }
    }
    const std::uint64_t limit = std::uint64_t{1} << 63;
    if (magnitude > limit || (magnitude == limit && !u.negative)) {
        return IntegerIndefinite;
    }
    return u.negative ? static_cast<std::int64_t>(~magnitude + 1)
                      : static_cast<std::int64_t>(magnitude);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return SoftExtended::FromBits(Add(a.Bits(), b.Bits()));
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    // A NaN subtrahend comes out unchanged in sign, as the x87 unit's fsub gives it.
    if (b.IsNan()) {
        return SoftExtended::FromBits(Add(a.Bits(), b.Bits()));
    }
    return SoftExtended::FromBits(Add(a.Bits(), (-b).Bits()));
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return SoftExtended::FromBits(Multiply(a.Bits(), b.Bits()));
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return SoftExtended::FromBits(Divide(a.Bits(), b.Bits()));
}

} // namespace halvent
