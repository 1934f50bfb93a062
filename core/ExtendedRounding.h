#pragma once

// The one rounding step behind SoftExtended and the core's decimal reading: an exact (or exact
// but for a sticky remainder) binary value rounded into a binary format.

#include "Extended.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace halvent {

// An unsigned 128-bit integer, as portable code has to spell it.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    bool IsZero() const { return hi == 0 && lo == 0; }
    int BitLength() const {
        return hi != 0 ? 128 - std::countl_zero(hi) : 64 - std::countl_zero(lo);
    }
    // 0 <= n < 128 throughout: a shift by 128 or more is undefined in the halves' arithmetic.
    U128 ShiftLeft(int n) const {
        assert(n >= 0 && n < 128);
        if (n == 0) {
            return *this;
        }
        if (n >= 64) {
            return {lo << (n - 64), 0};
        }
        return {hi << n | lo >> (64 - n), lo << n};
    }
    U128 ShiftRight(int n) const {
        assert(n >= 0 && n < 128);
        if (n == 0) {
            return *this;
        }
        if (n >= 64) {
            return {0, hi >> (n - 64)};
        }
        return {hi >> n, lo >> n | hi << (64 - n)};
    }
    // Whether the lowest n bits are all zero.
    bool LowBitsZero(int n) const {
        if (n >= 128) {
            return IsZero();
        }
        if (n >= 64) {
            return lo == 0 && (n == 64 || (hi << (128 - n)) == 0);
        }
        return n == 0 || (lo << (64 - n)) == 0;
    }
    friend U128 operator+(U128 a, U128 b) {
        const std::uint64_t lo = a.lo + b.lo;
        return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
    }
    friend U128 operator-(U128 a, U128 b) {
        return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
    }
    friend bool operator==(U128, U128) = default;
    friend bool operator<(U128 a, U128 b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }

    static U128 Product(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
        const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                (middle << 32) | (p00 & 0xFFFFFFFF)};
    }
};

// A binary format: `precision` significand bits, values m * 2^q with q from minQ (subnormals
// there) to maxQ. The biased exponent of m * 2^q with m normal is q - minQ + 1.
struct BinaryFormat {
    int precision;
    std::int64_t minQ;
    std::int64_t maxQ;
    int bias; // the biased exponent less this is the power of two of the significand's last bit
};

inline constexpr BinaryFormat ExtendedFormat{64, -16445, 16320, 16383 + 63};
inline constexpr BinaryFormat DoubleFormat{53, -1074, 971, 1023 + 52};

// (significand + sticky) * 2^exponent, where sticky stands for a positive amount below the
// significand's last bit, rounded to nearest with ties to even; infinite beyond the format. The
// significand is not zero, and when sticky is set it has at least precision + 2 bits. The result
// is the format's bits in ExtendedBits: the biased exponent with the sign, and the significand
// as the format stores it (for the extended format with its integer bit, for double the 52-bit
// fraction with the hidden bit still set).
inline ExtendedBits RoundToFormat(const BinaryFormat& f, bool negative, std::int64_t exponent,
                                  U128 significand, bool sticky) {
    const std::uint16_t sign = negative ? 0x8000 : 0;
    const int length = significand.BitLength();
    std::int64_t q = exponent + length - f.precision;
    if (q < f.minQ) {
        q = f.minQ;
    }
    const std::int64_t shift = q - exponent;
    std::uint64_t m = 0;
    if (shift <= 0) {
        m = significand.ShiftLeft(static_cast<int>(-shift)).lo;
    } else {
        const U128 kept = shift >= 128 ? U128{} : significand.ShiftRight(static_cast<int>(shift));
        m = kept.lo;
        // The dropped bits against half of the last kept one.
        int cmp = 0; // -1 below half, 0 exactly half, 1 above
        if (shift > 128) {
            cmp = -1;
        } else {
            const U128 half = U128{0, 1}.ShiftLeft(static_cast<int>(shift - 1));
            const U128 dropped =
                shift == 128 ? significand : significand - kept.ShiftLeft(static_cast<int>(shift));
            cmp = dropped < half ? -1 : (dropped == half ? (sticky ? 1 : 0) : 1);
        }
        if (cmp > 0 || (cmp == 0 && (m & 1) != 0)) {
            ++m;
            if (f.precision < 64 ? m >> f.precision != 0 : m == 0) {
                m = std::uint64_t{1} << (f.precision - 1);
                ++q;
            }
        }
    }
    if (q > f.maxQ) {
        return {static_cast<std::uint16_t>(sign | (f.precision == 64 ? 0x7FFF : 0x7FF)),
                f.precision == 64 ? std::uint64_t{1} << 63 : 0};
    }
    const bool normal = (m >> (f.precision - 1)) != 0;
    const std::int64_t biased = normal ? q - f.minQ + 1 : 0;
    return {static_cast<std::uint16_t>(sign | biased), m};
}

} // namespace halvent
