// The extended type: both implementations on the format's edges, each against the other on
// random operands, and the exact decimal writing against the standard library's.
#include "Extended.h"

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace halvent {
namespace {

static_assert(LongDoubleIsExtended, "these tests compare with the x87 long double");

ExtendedBits Bits(std::uint16_t signExponent, std::uint64_t significand) {
    return {signExponent, significand};
}

std::string Show(ExtendedBits b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", b.signExponent,
                  static_cast<unsigned long long>(b.significand));
    return text;
}

template <typename T> class ExtendedEdges : public testing::Test {};
using Implementations = testing::Types<NativeExtended, SoftExtended>;
TYPED_TEST_SUITE(ExtendedEdges, Implementations);

constexpr std::uint64_t Top = std::uint64_t{1} << 63;

TYPED_TEST(ExtendedEdges, RoundsToNearestEvenOverflowsAndKeepsSubnormals) {
    using E = TypeParam;
    const E one = E::FromBits(Bits(0x3FFF, Top));
    const E half = E::FromBits(Bits(0x3FFF - 64, Top));  // 2^-64, half an ulp of 1
    const E oddOne = E::FromBits(Bits(0x3FFF, Top | 1)); // 1 + 2^-63
    const E largest = E::FromBits(Bits(0x7FFE, ~std::uint64_t{0}));
    const E smallest = E::FromBits(Bits(0x0000, 1));         // 2^-16445
    const E smallestNormal = E::FromBits(Bits(0x0001, Top)); // 2^-16382
    const E two(std::int32_t{2});
    struct Case {
        const char* name;
        E value;
        ExtendedBits bits;
    };
    const Case cases[] = {
        {"1 + half an ulp: the tie stays even", one + half, Bits(0x3FFF, Top)},
        {"odd + half an ulp: the tie goes up", oddOne + half, Bits(0x3FFF, Top | 2)},
        {"1 - half an ulp is exact below 1", one - half, Bits(0x3FFE, ~std::uint64_t{0})},
        {"1/3", one / E(std::int32_t{3}), Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
        {"0.1 from double is exact", E(0.1), Bits(0x3FFB, 0xCCCCCCCCCCCCD000)},
        {"overflow gives infinity", largest * two, Bits(0x7FFF, Top)},
        {"negative overflow", -largest - largest, Bits(0xFFFF, Top)},
        {"a subnormal quotient", smallestNormal / E(std::uint64_t{Top}), Bits(0x0000, 1)},
        {"half the smallest rounds to even zero", smallest / two, Bits(0x0000, 0)},
        {"three halves of it round to two", (smallest + smallest + smallest) / two,
         Bits(0x0000, 2)},
        {"a subnormal sum becomes normal", E::FromBits(Bits(0x0000, Top - 1)) + smallest,
         Bits(0x0001, Top)},
        {"x - x is +0", oddOne - oddOne, Bits(0x0000, 0)},
        {"-0 + -0 is -0", E(-0.0) + E(-0.0), Bits(0x8000, 0)},
        {"-0 + 0 is +0", E(-0.0) + E(0.0), Bits(0x0000, 0)},
        {"0 times infinity is the default NaN", E(0.0) * E(HUGE_VAL),
         Bits(0xFFFF, 0xC000000000000000)},
        {"a quiet NaN wins over a signalling one",
         E::FromBits(Bits(0x7FFF, Top | 5)) + E::FromBits(Bits(0xFFFF, 0xC000000000000001)),
         Bits(0xFFFF, 0xC000000000000001)},
        {"int64 minimum", E(std::numeric_limits<std::int64_t>::min()), Bits(0xC03E, Top)},
        {"uint64 maximum", E(~std::uint64_t{0}), Bits(0x403E, ~std::uint64_t{0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.value.Bits()), Show(c.bits)) << c.name;
    }
}

TYPED_TEST(ExtendedEdges, ConvertsAndCompares) {
    using E = TypeParam;
    const E one(1.0);
    const E tieToEven = one + E(std::ldexp(1.0, -53)); // halfway above 1 in double
    const E tieUp = one + E(3 * std::ldexp(1.0, -53)); // halfway above 1 + 2^-52
    EXPECT_EQ(tieToEven.ToDouble(), 1.0);
    EXPECT_EQ(tieUp.ToDouble(), 1.0 + std::ldexp(1.0, -51));
    EXPECT_EQ(E::FromBits(Bits(0x43FF, Top)).ToDouble(), HUGE_VAL); // 2^1024
    EXPECT_EQ(E::FromBits(Bits(0x3BCD, Top)).ToDouble(), std::ldexp(1.0, -1074));
    EXPECT_EQ(E::FromBits(Bits(0x3BCC, Top)).ToDouble(), 0.0); // 2^-1075: the tie goes to zero

    const std::pair<double, std::int64_t> rounded[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {0.5000001, 1},
        {-0.7, -1},
        {1e19, IntegerIndefinite},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775808.0, IntegerIndefinite},
        {NAN, IntegerIndefinite},
    };
    for (const auto& [value, integer] : rounded) {
        EXPECT_EQ(E(value).RoundToInteger(), integer) << value;
    }

    const E nan(NAN);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < one || nan > one || nan <= one || nan >= one);
    EXPECT_TRUE(E(-0.0) == E(0.0));
    EXPECT_TRUE(E(-1.0) < E(-0.0) && E(-0.0) <= E(0.0) && one > E(-HUGE_VAL));
    EXPECT_TRUE(E::FromBits(Bits(0x0000, 1)) > E(0.0));
}

// A value of any kind: ordinary, far out, subnormal, zero, infinite or NaN.
ExtendedBits AnyBits(std::mt19937_64& random) {
    const std::uint64_t r = random();
    std::uint16_t exponent = 0;
    std::uint64_t significand = random() | Top;
    switch (r % 8) {
    case 0:
        significand >>= 1 + r / 8 % 63;
        break;
    case 1:
        exponent = 0x7FFF;
        significand = r % 3 == 0 ? Top : significand;
        break;
    case 2:
        exponent = static_cast<std::uint16_t>(1 + r / 8 % 200);
        break;
    case 3:
        exponent = static_cast<std::uint16_t>(0x7FFE - r / 8 % 200);
        break;
    default:
        exponent = static_cast<std::uint16_t>(0x3FFF - 70 + r / 8 % 140);
    }
    return {static_cast<std::uint16_t>(exponent | (r >> 63 != 0 ? 0x8000 : 0)), significand};
}

TEST(SoftExtended, GivesTheHardwaresBitsOnRandomOperands) {
    std::mt19937_64 random(20261215);
    for (int k = 0; k < 200'000; ++k) {
        const ExtendedBits x = AnyBits(random);
        const ExtendedBits y = AnyBits(random);
        const SoftExtended a = SoftExtended::FromBits(x), b = SoftExtended::FromBits(y);
        const NativeExtended p = NativeExtended::FromBits(x), q = NativeExtended::FromBits(y);
        const std::string operands = Show(x) + " " + Show(y);
        ASSERT_EQ(Show((a + b).Bits()), Show((p + q).Bits())) << operands;
        ASSERT_EQ(Show((a - b).Bits()), Show((p - q).Bits())) << operands;
        ASSERT_EQ(Show((a * b).Bits()), Show((p * q).Bits())) << operands;
        ASSERT_EQ(Show((a / b).Bits()), Show((p / q).Bits())) << operands;
        ASSERT_EQ(a < b, p < q) << operands;
        ASSERT_EQ(a == b, p == q) << operands;
        const double narrowedA = a.ToDouble(), narrowedP = p.ToDouble();
        ASSERT_EQ(std::memcmp(&narrowedA, &narrowedP, sizeof narrowedA), 0) << operands;
        ASSERT_EQ(a.RoundToInteger(), p.RoundToInteger()) << operands;
    }
}

// The digits to_chars writes in scientific form, as RoundedDigits gives them.
DecimalDigits LibraryDigits(long double value, int precision) {
    char buffer[16000];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    DecimalDigits d;
    d.digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : "");
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

TEST(RoundedDigits, ExactlyAsTheStandardLibraryRoundsThem) {
    const std::pair<long double, int> ties[] = {
        {0.125L, 2},       {0.375L, 2},
        {2.5L, 1},         {9.5L, 1},
        {1e23, 17},        {5e-324, 3},
        {0.1L, 32},        {5e-324, 767},
        {0x1p-16445L, 40}, {0x1.fffffffffffffffep16383L, 40},
    };
    for (const auto& [value, precision] : ties) {
        const DecimalDigits d = RoundedDigits(value, precision);
        const DecimalDigits library = LibraryDigits(value, precision);
        EXPECT_EQ(d.digits, library.digits) << static_cast<double>(value);
        EXPECT_EQ(d.exponent, library.exponent) << static_cast<double>(value);
    }
    std::mt19937_64 random(4932);
    for (int k = 0; k < 5'000; ++k) {
        ExtendedBits bits = AnyBits(random);
        if ((bits.signExponent & 0x7FFF) == 0x7FFF ||
            (bits.signExponent & 0x7FFF) + bits.significand == 0) {
            continue;
        }
        const Extended value = Extended::FromBits(bits);
        for (int precision : {15, 17, 32, 36}) {
            const DecimalDigits d = RoundedDigits(value, precision);
            const DecimalDigits library = LibraryDigits(static_cast<long double>(value), precision);
            ASSERT_EQ(d.digits, library.digits) << Show(bits) << " to " << precision;
            ASSERT_EQ(d.exponent, library.exponent) << Show(bits) << " to " << precision;
        }
    }
}

} // namespace
} // namespace halvent
