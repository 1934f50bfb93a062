#pragma once

// Unsigned integers of any size, for exact decimal reading and writing of binary values.

#include "ExtendedRounding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvent {

class BigInt {
public:
    BigInt() = default;
    explicit BigInt(std::uint64_t value);
    // ASCII digits, most significant first.
    static BigInt FromDigits(std::string_view first, std::string_view second = {});

    bool IsZero() const { return limbs_.empty(); }
    std::int64_t BitLength() const;
    // The `count` bits (at most 128) below the top one's position, as an integer, and whether
    // any bit below them is set; with fewer bits than `count`, all of them.
    U128 TopBits(int count, bool& rest) const;

    void MultiplySmall(std::uint32_t factor);
    void AddSmall(std::uint32_t value);
    void MultiplyPowerOfFive(std::int64_t exponent);
    void ShiftLeft(std::int64_t bits);
    void HalveInPlace();
    // *this -= other, where other <= *this.
    void Subtract(const BigInt& other);
    // The decimal digits, most significant first; "0" for zero.
    std::string ToDigits() const;

    friend int Compare(const BigInt& a, const BigInt& b);

    // numerator / divisor rounded down, for a quotient below 2^128; `inexact` tells whether a
    // remainder was left.
    static U128 Quotient(BigInt numerator, const BigInt& divisor, bool& inexact);

private:
    void Trim();
    // Divides by `divisor`, giving the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor);

    std::vector<std::uint32_t> limbs_; // least significant first, no leading zero limbs
};

} // namespace halvent
