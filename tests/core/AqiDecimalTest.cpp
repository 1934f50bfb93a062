#include "AqiDecimal.h"

#include "NumberText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace halvent {
namespace {

struct ReadCase {
    std::string text;
    std::string separator;
    bool negative;
    std::string digits;
    std::int64_t exponent;
};

// Named in test names by its text, not as bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.text;
}

class ReadExactDecimalCases : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadExactDecimalCases, KeepsEveryDigit) {
    const ReadCase& c = GetParam();
    const ExactDecimal value = ReadExactDecimal(c.text, c.separator);
    EXPECT_EQ(value.negative, c.negative);
    EXPECT_EQ(value.digits, c.digits);
    EXPECT_EQ(value.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadExactDecimalCases,
    testing::Values(ReadCase{"135.3", ".", false, "1353", -1},
                    ReadCase{"  +0035.000 ", ".", false, "35", 0},
                    ReadCase{"2,2", ",", false, "22", -1}, ReadCase{"1600", ".", false, "16", 2},
                    ReadCase{".25", ".", false, "25", -2}, ReadCase{"3.", ".", false, "3", 0},
                    ReadCase{".", ".", false, "", 0}, ReadCase{"-0", ".", false, "", 0},
                    ReadCase{"-0.5", ".", true, "5", -1}, ReadCase{"1e", ".", false, "1", 0},
                    ReadCase{"1E+", ".", false, "1", 0}, ReadCase{"12.5e-3", ".", false, "125", -4},
                    ReadCase{"7e99999999999999999999", ".", false, "7", 1'000'000'000},
                    ReadCase{"7e-99999999999999999999", ".", false, "7", -1'000'000'000},
                    ReadCase{"1::5", "::", false, "15", -1},
                    ReadCase{"35.000000000000000000000000000001", ".", false,
                             "35000000000000000000000000000001", -30}));

// Every text here is refused by StrToFloat too, with the same message.
class ReadExactDecimalRefuses : public testing::TestWithParam<std::string> {};

TEST_P(ReadExactDecimalRefuses, AsStrToFloatDoes) {
    const std::string text = GetParam();
    EXPECT_THROW(StrToFloat(text, "."), ConvertError);
    try {
        ReadExactDecimal(text, ".");
        FAIL() << text;
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), "'" + text + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadExactDecimalRefuses,
                         testing::Values("", " ", "-", "+-1", "e5", "1.2.3", "1,5", "1 5", "\t1",
                                         "0x10", "inf", "nan", "1e5x", std::string("1\0", 2), "- 1",
                                         "１"));

struct CompareCase {
    std::string text;
    std::int64_t bound;
    int expected;
};

TEST(CompareExact, AgainstIntegerBounds) {
    const std::vector<CompareCase> cases{
        {"35", 35, 0},
        {"35.0000000000000000000000001", 35, 1},
        {"34.99999999999999999999999999", 35, -1},
        {"3.5e1", 35, 0},
        {"350e-1", 35, 0},
        {"0", 0, 0},
        {"1e-1000000000", 0, 1},
        {"1e1000000000", 3840, 1},
        {"99999999999999999999999999999", 3840, 1},
        {"-0.1", 0, -1},
        {"3840", 3840, 0},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareExact(ReadExactDecimal(c.text, "."), c.bound), c.expected) << c.text;
    }
}

struct CeilCase {
    std::string text;
    std::int64_t base, numerator, denominator;
    std::int64_t expected;
};

// ceil(numerator × (value − base) / denominator), worked by hand.
TEST(CeilScaledExcess, RoundsOnlyARealExcessUp) {
    const std::vector<CeilCase> cases{
        {"135.3", 115, 50, 35, 29}, // exactly 29: 20.3 × 50 = 1015 = 35 × 29
        {"60", 35, 50, 40, 32},     // 31.25
        {"35", 0, 50, 35, 50},      // exactly 50
        {"2.2", 2, 50, 2, 5},       // exactly 5
        {"2.2000000000000000000000001", 2, 50, 2, 6},
        {"115", 115, 50, 35, 0},
        {"115.001", 115, 50, 35, 1},
        {"115.0001", 115, 50, 35, 1},
        {"1e-1000000000", 0, 50, 35, 1},
        {"0.02", 0, 50, 1, 1},  // exactly 1
        {"0.021", 0, 50, 1, 2}, // 1.05
        {"0.019", 0, 50, 1, 1}, // 0.95
        {"249.99", 150, 100, 100, 100},
        {"250", 150, 100, 100, 100},
    };
    for (const CeilCase& c : cases) {
        EXPECT_EQ(
            CeilScaledExcess(ReadExactDecimal(c.text, "."), c.base, c.numerator, c.denominator),
            c.expected)
            << c.text;
    }
}

// Against plain integer arithmetic: every hundredth from 0 to 20 over a few bands.
TEST(CeilScaledExcess, MatchesIntegerArithmeticOnHundredths) {
    for (std::int64_t denominator : {1, 2, 7, 35, 40, 100, 285}) {
        for (std::int64_t numerator : {50, 100}) {
            for (std::int64_t n = 0; n <= 2000; ++n) {
                const std::string text = std::to_string(n / 100) + "." +
                                         std::to_string(n / 10 % 10) + std::to_string(n % 10);
                const std::int64_t expected =
                    (numerator * n + 100 * denominator - 1) / (100 * denominator);
                ASSERT_EQ(CeilScaledExcess(ReadExactDecimal(text, "."), 0, numerator, denominator),
                          expected)
                    << text << " × " << numerator << " / " << denominator;
            }
        }
    }
}

TEST(ExactDecimalText, ShortestExactTexts) {
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(358, 10), "."), "35.8");
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(2, 50), "."), "0.04");
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(0, 50), "."), "0");
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(160000, 100), ","), "1600");
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(5985, 100), ","), "59,85");
    EXPECT_EQ(ExactDecimalText(DecimalOfFraction(-3, 4), "."), "-0.75");
    for (const char* text : {"135.3", "0.0001", "2620", "0.35"}) {
        EXPECT_EQ(ExactDecimalText(ReadExactDecimal(text, "."), "."), text);
    }
}

} // namespace
} // namespace halvent
