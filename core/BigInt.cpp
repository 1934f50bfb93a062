#include "BigInt.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace halvent {

BigInt::BigInt(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

BigInt BigInt::FromDigits(std::string_view first, std::string_view second) {
    BigInt result;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (std::string_view part : {first, second}) {
        for (char c : part) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(c - '0');
            scale *= 10;
            if (scale == 1'000'000'000) {
                result.MultiplySmall(scale);
                result.AddSmall(chunk);
                chunk = 0;
                scale = 1;
            }
        }
    }
    if (scale != 1) {
        result.MultiplySmall(scale);
        result.AddSmall(chunk);
    }
    return result;
}

void BigInt::AddSmall(std::uint32_t value) {
    std::uint64_t carry = value;
    for (std::size_t k = 0; carry != 0 && k < limbs_.size(); ++k) {
        carry += limbs_[k];
        limbs_[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
}

std::int64_t BigInt::BitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    return static_cast<std::int64_t>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
}

U128 BigInt::TopBits(int count, bool& rest) const {
    const std::int64_t length = BitLength();
    const std::int64_t from = std::max<std::int64_t>(length - count, 0); // lowest bit taken
    U128 top;
    for (std::int64_t bit = length - 1; bit >= from; --bit) {
        const bool set = (limbs_[static_cast<std::size_t>(bit / 32)] >> (bit % 32) & 1) != 0;
        top = top.ShiftLeft(1);
        top.lo |= set ? 1 : 0;
    }
    rest = false;
    const auto limb = static_cast<std::size_t>(from / 32);
    for (std::size_t k = 0; k < limb && !rest; ++k) {
        rest = limbs_[k] != 0;
    }
    if (!rest && from % 32 != 0) {
        rest = (limbs_[limb] & ((std::uint32_t{1} << (from % 32)) - 1)) != 0;
    }
    return top;
}

void BigInt::MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        carry += std::uint64_t{limb} * factor;
        limb = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    Trim();
}

void BigInt::MultiplyPowerOfFive(std::int64_t exponent) {
    constexpr std::uint32_t FiveTo13 = 1'220'703'125;
    // 5^13 < 2^31: at most 31 bits per 13 fives, one limb more for the rest.
    limbs_.reserve(limbs_.size() + static_cast<std::size_t>(exponent / 13 + 1) * 31 / 32 + 2);
    for (; exponent >= 13; exponent -= 13) {
        MultiplySmall(FiveTo13);
    }
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) {
        rest *= 5;
    }
    MultiplySmall(rest);
}

void BigInt::ShiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = limb << part | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0);
}

void BigInt::Subtract(const BigInt& other) {
    // Unsigned: a larger `other` would leave a wrapped-around number that looks valid.
    assert(Compare(other, *this) <= 0);
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < limbs_.size(); ++k) {
        std::int64_t d = std::int64_t{limbs_[k]} - borrow -
                         (k < other.limbs_.size() ? std::int64_t{other.limbs_[k]} : 0);
        borrow = d < 0 ? 1 : 0;
        limbs_[k] = static_cast<std::uint32_t>(d + (borrow << 32));
        if (k >= other.limbs_.size() && borrow == 0) {
            break;
        }
    }
    Trim();
}

std::uint32_t BigInt::DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t k = limbs_.size(); k-- > 0;) {
        remainder = remainder << 32 | limbs_[k];
        limbs_[k] = static_cast<std::uint32_t>(remainder / divisor);
        remainder %= divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

std::string BigInt::ToDigits() const {
    if (limbs_.empty()) {
        return "0";
    }
    BigInt rest = *this;
    std::vector<std::uint32_t> chunks; // of nine digits, least significant first
    chunks.reserve(limbs_.size() * 32 / 29 + 1);
    while (!rest.IsZero()) {
        chunks.push_back(rest.DivideSmall(1'000'000'000));
    }
    std::string digits(chunks.size() * 9, '0');
    std::size_t end = digits.size();
    for (std::uint32_t chunk : chunks) {
        for (std::size_t k = 0; k < 9; ++k, chunk /= 10) {
            digits[end - 1 - k] = static_cast<char>('0' + chunk % 10);
        }
        end -= 9;
    }
    return digits.substr(digits.find_first_not_of('0'));
}

int Compare(const BigInt& a, const BigInt& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t k = a.limbs_.size(); k-- > 0;) {
        if (a.limbs_[k] != b.limbs_[k]) {
            return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
        }
    }
    return 0;
}

U128 BigInt::Quotient(BigInt numerator, const BigInt& divisor, bool& inexact) {
    U128 quotient;
    const std::int64_t top = numerator.BitLength() - divisor.BitLength();
    if (top >= 0) {
        // divisor * 2^bit for bit = top ... 0, halved in place as the quotient's bits are found.
        BigInt shifted = divisor;
        shifted.ShiftLeft(top);
        for (std::int64_t bit = top; bit >= 0; --bit) {
            // A quotient of 2^128 or more would lose its top bits here without a trace.
            assert(quotient.hi >> 63 == 0);
            quotient = quotient.ShiftLeft(1);
            if (Compare(numerator, shifted) >= 0) {
                numerator.Subtract(shifted);
                quotient.lo |= 1;
            }
            shifted.HalveInPlace();
        }
    }
    inexact = !numerator.IsZero();
    return quotient;
}

void BigInt::HalveInPlace() {
    std::uint32_t carry = 0;
    for (std::size_t k = limbs_.size(); k-- > 0;) {
        const std::uint32_t next = limbs_[k] << 31;
        limbs_[k] = limbs_[k] >> 1 | carry;
        carry = next;
    }
    Trim();
}

void BigInt::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

} // namespace halvent
