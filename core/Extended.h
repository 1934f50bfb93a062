#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace halvent {

// The arithmetic every figure is defined with: the 80-bit extended format (sign, 15-bit
// exponent biased by 16383, 64-bit significand with an explicit integer bit), rounded to nearest
// with ties to even after every operation, overflowing to infinity and keeping subnormals as the
// x87 unit does. Two implementations give the same bits: SoftExtended in plain integer
// arithmetic, which every C++20 compiler builds, and NativeExtended on the compiler's long
// double, used where that is this very format (x86-64), for speed.

// The format's bits as the x87 unit stores them in memory.
struct ExtendedBits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// Whether long double is the 80-bit format itself.
inline constexpr bool LongDoubleIsExtended =
    std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384;

// What RoundToInteger gives for a value without an int64 (NaN, infinite, too large): the x87
// unit's "integer indefinite".
inline constexpr std::int64_t IntegerIndefinite = std::numeric_limits<std::int64_t>::min();

class SoftExtended {
public:
    constexpr SoftExtended() = default;
    // Exact; a signalling NaN is made quiet.
    SoftExtended(double value); // NOLINT: a double is an extended value
    explicit SoftExtended(std::int32_t value) : SoftExtended(std::int64_t{value}) {}
    explicit SoftExtended(std::int64_t value);
    explicit SoftExtended(std::uint64_t value);
    // Only where long double is this format: its bits, taken over unchanged.
    template <std::same_as<long double> T>
    requires LongDoubleIsExtended SoftExtended(T value) { // NOLINT: the same value
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &value, sizeof value);
        std::memcpy(&significand_, bytes, 8);
        std::memcpy(&signExponent_, bytes + 8, 2);
    }
    template <std::same_as<long double> T>
    requires LongDoubleIsExtended explicit operator T() const {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand_, 8);
        std::memcpy(bytes + 8, &signExponent_, 2);
        long double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    static SoftExtended FromBits(ExtendedBits bits) {
        SoftExtended x;
        x.signExponent_ = bits.signExponent;
        x.significand_ = bits.significand;
        return x;
    }
    ExtendedBits Bits() const { return {signExponent_, significand_}; }

    // Rounded to nearest, ties to even; beyond the double range it is infinite.
    double ToDouble() const;
    // Rounded to nearest, ties to even, as lrint does; IntegerIndefinite when there is no such
    // int64.
    std::int64_t RoundToInteger() const;

    bool IsNan() const { return (signExponent_ & 0x7FFF) == 0x7FFF && (significand_ << 1) != 0; }
    bool IsInf() const { return (signExponent_ & 0x7FFF) == 0x7FFF && (significand_ << 1) == 0; }
    bool IsFinite() const { return (signExponent_ & 0x7FFF) != 0x7FFF; }
    bool SignBit() const { return (signExponent_ & 0x8000) != 0; }
    SoftExtended Abs() const {
        return FromBits({std::uint16_t(signExponent_ & 0x7FFF), significand_});
    }

    SoftExtended operator-() const {
        return FromBits({std::uint16_t(signExponent_ ^ 0x8000), significand_});
    }
    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparisons: NaN is unordered, -0 equals +0.
    friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
    friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
    friend bool operator<=(SoftExtended a, SoftExtended b) {
        const int c = Compare(a, b);
        return c == -1 || c == 0;
    }
    friend bool operator>=(SoftExtended a, SoftExtended b) {
        const int c = Compare(a, b);
        return c == 1 || c == 0;
    }

private:
    // -1, 0, 1, or 2 when unordered.
    static int Compare(SoftExtended a, SoftExtended b);

    std::uint16_t signExponent_ = 0;
    std::uint64_t significand_ = 0;
};

// The same interface on the hardware's long double; only meaningful where LongDoubleIsExtended.
class NativeExtended {
public:
    constexpr NativeExtended() = default;
    constexpr NativeExtended(double value) : value_(value) {} // NOLINT
    constexpr explicit NativeExtended(std::int32_t value) : value_(value) {}
    constexpr explicit NativeExtended(std::int64_t value)
        : value_(static_cast<long double>(value)) {}
    constexpr explicit NativeExtended(std::uint64_t value)
        : value_(static_cast<long double>(value)) {}
    template <std::same_as<long double> T>
    constexpr NativeExtended(T value) : value_(value) {} // NOLINT: the same value
    template <std::same_as<long double> T> constexpr explicit operator T() const { return value_; }

    static NativeExtended FromBits(ExtendedBits bits) {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &bits.significand, 8);
        std::memcpy(bytes + 8, &bits.signExponent, 2);
        NativeExtended x;
        std::memcpy(&x.value_, bytes, sizeof x.value_);
        return x;
    }
    ExtendedBits Bits() const {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &value_, sizeof value_);
        ExtendedBits bits;
        std::memcpy(&bits.significand, bytes, 8);
        std::memcpy(&bits.signExponent, bytes + 8, 2);
        return bits;
    }

    double ToDouble() const { return static_cast<double>(value_); }
    std::int64_t RoundToInteger() const {
        static_assert(sizeof(long long) == sizeof(std::int64_t));
        return std::llrint(value_);
    }

    bool IsNan() const { return std::isnan(value_); }
    bool IsInf() const { return std::isinf(value_); }
    bool IsFinite() const { return std::isfinite(value_); }
    bool SignBit() const { return std::signbit(value_); }
    NativeExtended Abs() const { return NativeExtended(std::fabs(value_)); }

    NativeExtended operator-() const { return NativeExtended(-value_); }
    friend NativeExtended operator+(NativeExtended a, NativeExtended b) {
        return NativeExtended(a.value_ + b.value_);
    }
    friend NativeExtended operator-(NativeExtended a, NativeExtended b) {
        return NativeExtended(a.value_ - b.value_);
    }
    friend NativeExtended operator*(NativeExtended a, NativeExtended b) {
        return NativeExtended(a.value_ * b.value_);
    }
    friend NativeExtended operator/(NativeExtended a, NativeExtended b) {
        return NativeExtended(a.value_ / b.value_);
    }
    NativeExtended& operator+=(NativeExtended b) { return *this = *this + b; }
    NativeExtended& operator-=(NativeExtended b) { return *this = *this - b; }
    NativeExtended& operator*=(NativeExtended b) { return *this = *this * b; }
    NativeExtended& operator/=(NativeExtended b) { return *this = *this / b; }

    friend bool operator==(NativeExtended a, NativeExtended b) { return a.value_ == b.value_; }
    friend bool operator!=(NativeExtended a, NativeExtended b) { return a.value_ != b.value_; }
    friend bool operator<(NativeExtended a, NativeExtended b) { return a.value_ < b.value_; }
    friend bool operator>(NativeExtended a, NativeExtended b) { return a.value_ > b.value_; }
    friend bool operator<=(NativeExtended a, NativeExtended b) { return a.value_ <= b.value_; }
    friend bool operator>=(NativeExtended a, NativeExtended b) { return a.value_ >= b.value_; }

private:
    long double value_ = 0;
};

// The core computes with the native type where it is the format and with the portable one
// elsewhere; HALVENT_SOFT_EXTENDED forces the portable one (to test and time it on x86-64).
#if defined(HALVENT_SOFT_EXTENDED)
using Extended = SoftExtended;
#else
using Extended = std::conditional_t<LongDoubleIsExtended, NativeExtended, SoftExtended>;
#endif

} // namespace halvent
