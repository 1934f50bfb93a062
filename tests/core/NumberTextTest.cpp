#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace halvent {
namespace {

std::string FloatError(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

std::string IntError(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

template <class F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const ConvertError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST(StrToFloat, AcceptsTheGrammar) {
    struct Case {
        const char* text;
        const char* separator;
        long double value;
    };
    const Case cases[] = {
        {"0.5", ".", 0.5L},
        {"  0.5  ", ".", 0.5L},
        {"+2", ".", 2.0L},
        {"-1", ".", -1.0L},
        {".", ".", 0.0L},
        {"-.", ".", 0.0L},
        {".25", ".", 0.25L},
        {"3.", ".", 3.0L},
        {"1e", ".", 1.0L},
        {"1E+", ".", 1.0L},
        {"1e-3", ".", 0.001L},
        {"2.5E2", ".", 250.0L},
        {"0,5", ",", 0.5L},
        {"-,5e1", ",", -5.0L},
        {"007", ".", 7.0L},
        {"1e-400", ".", 1e-400L},
        {"1e400", ".", 1e400L},
        {"0e99999999999999999999", ".", 0.0L},
        {"1e-99999999999999999999", ".", 0.0L},
        // The largest finite extended value still reads.
        {"1.18973149535723176502e4932", ".", LDBL_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloat(c.text, c.separator), c.value) << c.text;
    }
}

TEST(StrToFloat, RoundsCorrectlyToExtended) {
    // Halfway between two extended neighbours of 1 rounds to even; a digit beyond the halfway
    // point rounds up, however far out it stands.
    EXPECT_EQ(StrToFloat("1.0000000000000000000542101086242752217003726400434970855712890625", "."),
              1.0L);
    EXPECT_EQ(
        StrToFloat("1.00000000000000000005421010862427522170037264004349708557128906251", "."),
        1.0L + LDBL_EPSILON);
    EXPECT_EQ(StrToFloat("0.1", "."), 0.1L);
    EXPECT_NE(StrToFloat("0.1", ".").ToDouble() - 0.1L, 0.0L);
    // Subnormal extended values are kept, not flushed.
    EXPECT_GT(StrToFloat("1e-4940", "."), 0.0L);
    EXPECT_TRUE(StrToFloat("-0", ".").SignBit());
}

std::string WithExponent(const std::string& digits, int exponent) {
    return digits + "e" + std::to_string(exponent);
}

// The standard library's correctly rounded reading of digits times 10^exponent.
long double LibraryReading(const std::string& digits, int exponent) {
    const std::string text = WithExponent(digits, exponent);
    long double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc{} && end == text.data() + text.size()) << text;
    return value;
}

// Up to 21 significant digits with the last one at 10^-40 ... 10^40, so that texts on both sides
// of 19 digits and of a power of ten of 27 are read; typed with a sign, leading zeros, either
// separator, trailing zeros and an exponent that moves the point.
TEST(StrToFloat, ReadsRandomTextsAsTheStandardLibrary) {
    std::mt19937 random(19);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int n = 0; n < 50000; ++n) {
        std::string digits(1, static_cast<char>('1' + pick(0, 8)));
        for (int k = pick(0, 20); k > 0; --k) {
            digits += static_cast<char>('0' + pick(0, 9));
        }
        const int exponent = pick(-40, 40);
        const bool negative = pick(0, 1) == 1;
        const std::string separator = pick(0, 1) == 1 ? "," : ".";

        const int fractionDigits = pick(0, static_cast<int>(digits.size()) + 3);
        const std::string padded =
            std::string(static_cast<std::size_t>(
                            std::max(fractionDigits - static_cast<int>(digits.size()), 0)),
                        '0') +
            digits;
        const std::size_t split = padded.size() - static_cast<std::size_t>(fractionDigits);
        std::string text = negative ? "-" : pick(0, 1) == 1 ? "+" : "";
        text.append(static_cast<std::size_t>(pick(0, 2)), '0').append(padded.substr(0, split));
        if (fractionDigits > 0 || pick(0, 1) == 1) {
            text.append(separator).append(padded.substr(split));
            text.append(static_cast<std::size_t>(pick(0, 2)), '0');
        }
        const int typedExponent = exponent + fractionDigits;
        if (typedExponent != 0 || pick(0, 1) == 1) {
            text.append(pick(0, 1) == 1 ? "e" : "E").append(std::to_string(typedExponent));
        }

        const long double magnitude = LibraryReading(digits, exponent);
        const long double expected = negative ? -magnitude : magnitude;
        const Extended value = StrToFloat(text, separator);
        ASSERT_EQ(value, expected) << text;
        ASSERT_EQ(value.SignBit(), std::signbit(expected)) << text;
    }
}

// Decimal digits, most significant first, times `factor` plus `addend`, in place.
void MultiplyAdd(std::string& digits, int factor, int addend) {
    int carry = addend;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        const int product = (*digit - '0') * factor + carry;
        *digit = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    for (; carry > 0; carry /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    }
}

struct TieCase {
    std::string text;
    long double expected;
};

// The digits of the value halfway between the neighbouring extended values half * 2^scale and
// (half + 1) * 2^scale (the top bit of `half` set), and texts just beside it.

void AddTieCases(std::vector<TieCase>& cases, std::string tie, int exponent, std::uint64_t half,
                 int scale) {
    const long double below = std::ldexp(static_cast<long double>(half), scale);
    const long double above = std::ldexp(static_cast<long double>(half) + 1, scale);
    cases.push_back({WithExponent(tie, exponent), half % 2 == 0 ? below : above});
    // Twenty more digits move the text by far less than half a step, on either side.
    const std::string zeros(19, '0');
    const std::string nines(20, '9');
    cases.push_back({WithExponent(tie + zeros + "1", exponent - 20), above});
    std::string less = tie;
    std::size_t borrow = less.size() - 1;
    for (; less[borrow] == '0'; --borrow) {
        less[borrow] = '9';
    }
    --less[borrow];
    cases.push_back({WithExponent(less + nines, exponent - 20), below});
}

TEST(StrToFloat, RoundsTiesToEvenOnEitherPath) {
    std::mt19937_64 random(64);
    const auto pick = [&](std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
    };
    std::vector<TieCase> cases;
    // (2 half + 1) * 2^-s written out takes more than 19 digits.
    for (int n = 0; n < 600; ++n) {
        const std::uint64_t half = pick(std::uint64_t{1} << 63, UINT64_MAX);
        const int s = static_cast<int>(pick(1, 120));
        std::string tie = std::to_string(half);
        MultiplyAdd(tie, 2, 1);
        for (int k = 0; k < s; ++k) {
            MultiplyAdd(tie, 5, 0);
        }
        AddTieCases(cases, tie, -s, half, 1 - s);
        // Its first 19 digits, cut and rounded up, lie near the tie; while the last one stands
        // for 10^-27 or more they are read by one exact division.
        const std::string cut = tie.substr(0, 19);
        const int cutExponent = static_cast<int>(tie.size()) - 19 - s;
        const std::string up = std::to_string(std::stoull(cut) + 1);
        cases.push_back({WithExponent(cut, cutExponent), LibraryReading(cut, cutExponent)});
        cases.push_back({WithExponent(up, cutExponent), LibraryReading(up, cutExponent)});
    }
    // 19 digits or fewer: q 2^t 10^e with q 5^e odd and between 2^64 and 2^65 is a tie, read by
    // one exact multiplication.
    for (int e = 1; e <= 27; ++e) {
        std::uint64_t power = 1;
        for (int k = 0; k < e; ++k) {
            power *= 5;
        }
        const std::uint64_t lowest = UINT64_MAX / power + 1; // 2^64 / 5^e, rounded up
        for (int n = 0; n < 40; ++n) {
            const std::uint64_t q = pick(lowest, 2 * lowest - 3) | 1;
            int t = 0;
            while ((q << t) < 5'000'000'000'000'000'000U && pick(0, 3) != 0) {
                ++t;
            }
            // q 5^e = 2 half + 1, without overflowing.
            const std::uint64_t half = q * ((power - 1) / 2) + (q - 1) / 2;
            AddTieCases(cases, std::to_string(q << t), e, half, t + e + 1);
        }
    }
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloat(c.text, "."), c.expected) << c.text;
    }
}

TEST(StrToFloat, RejectsWithTheTextAsTyped) {
    struct Case {
        const char* text;
        const char* separator;
    };
    const Case cases[] = {
        {"", "."},     {" ", "."},     {"+", "."},     {"-", "."},        {"e5", "."},
        {"inf", "."},  {"nan", "."},   {"1,5", "."},   {"1.5", ","},      {"0x10", "."},
        {"1e5.", "."}, {"1 2", "."},   {"1.2.3", "."}, {"--1", "."},      {"1e--1", "."},
        {"\t1", "."},  {"1\t", "."},   {"abc", "."},   {"1.2e4932", "."}, {"1e99999", "."},
        {"１", "."},   {"1_000", "."}, {".e1x", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { StrToFloat(c.text, c.separator); }), FloatError(c.text)) << c.text;
    }
    const std::string withNul("1\0"
                              "2",
                              3);
    EXPECT_EQ(ErrorOf([&] { StrToFloat(withNul, "."); }), FloatError(withNul));
}

TEST(StrToFloat, LongTextsReadWithoutLoss) {
    const std::string longFraction = std::string("0.").append(100000, '0').append("1");
    EXPECT_EQ(StrToFloat(longFraction, "."), 0.0L);
    const std::string longNumber = std::string("1").append(4000, '0');
    EXPECT_EQ(StrToFloat(longNumber, "."), 1e4000L);
    const std::string tooLong = std::string("1").append(5000, '0');
    EXPECT_EQ(ErrorOf([&] { StrToFloat(tooLong, "."); }), FloatError(tooLong));
}

TEST(NarrowToDouble, OverflowFailsUnderflowGoesToZero) {
    EXPECT_EQ(ErrorOf([] { NarrowToDouble(StrToFloat("1e400", ".")); }), "Floating point overflow");
    EXPECT_EQ(ErrorOf([] { NarrowToDouble(StrToFloat("-1e400", ".")); }),
              "Floating point overflow");
    EXPECT_EQ(NarrowToDouble(StrToFloat("1e-400", ".")), 0.0);
    EXPECT_EQ(NarrowToDouble(StrToFloat("1.7976931348623157e308", ".")), DBL_MAX);
}

TEST(StrToInt, AcceptsDecimalAndHex) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"  42", 42},
        {"+7", 7},
        {"-5", -5},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$64", 100},
        {"$FFFFFFFF", -1},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0XaB", 171},
        {"$80000000", INT32_MIN},
        {" $7fffffff", INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
}

TEST(StrToInt, RejectsWithTheTextAsTyped) {
    const char* cases[] = {
        "",           " ",           "1.5",
        "1 ",         "+",           "-",
        "2147483648", "-2147483649", "99999999999999999999",
        "-$10",       "+$10",        "$",
        "x",          "0x",          "$123456789",
        "$G",         "1e2",         "abc",
        "\t1",        "１",          "- 1",
        "0x-1",
    };
    for (const char* text : cases) {
        EXPECT_EQ(ErrorOf([&] { StrToInt(text); }), IntError(text)) << text;
    }
}

TEST(FloatToStr, FifteenDigitsGeneralFormat) {
    struct Case {
        long double value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {0.0L, ".", "0"},
        {-0.0L, ".", "0"},
        {1.0L / 1000, ".", "0.001"},
        {2620.0L / 1000, ".", "2.62"},
        {1.0L, ".", "1"},
        {999.0L, ".", "999"},
        {0.56685, ".", "0.56685"},
        {150.0L / 1000, ",", "0,15"},
        {-2.5L, ".", "-2.5"},
        {1.0L / 3, ".", "0.333333333333333"},
        {2.0L / 3, ".", "0.666666666666667"},
        {0.0001L, ".", "0.0001"},
        {0.00001L, ".", "1E-5"},
        {0.000012345L, ",", "1,2345E-5"},
        {999999999999999.0L, ".", "999999999999999"},
        {1e15L, ".", "1E15"},
        {9999999999999999.0L, ".", "1E16"},
        {123456.789L, ".", "123456.789"},
        {INFINITY, ".", "INF"},
        {-INFINITY, ".", "-INF"},
        {NAN, ".", "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.value, c.separator), c.text) << c.text;
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(999), "999");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

// The program runs with the C locale taken from the environment; a comma locale there must
// change nothing about texts read or written with the "." separator.
TEST(NumberTexts, IgnoreTheCLibraryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_NE(german, nullptr) << "the de_DE.UTF-8 locale is not installed";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(StrToFloat("0.5", "."), 0.5L);
    EXPECT_EQ(FloatToStr(StrToFloat("0.5", "."), "."), "0.5");
    EXPECT_EQ(StrToFloat("1e-4940", "."), [] {
        std::setlocale(LC_NUMERIC, "C");
        const Extended v = StrToFloat("1e-4940", ".");
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        return v;
    }());
    EXPECT_EQ(ErrorOf([] { StrToFloat("0,5", "."); }), FloatError("0,5"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ShiftDecimalPoint, MovesThePointInTheText) {
    struct Case {
        const char* text;
        int places;
        const char* separator;
        const char* shifted;
    };
    const Case cases[] = {
        {"120", -3, ".", "0.12"},
        {"1.6", 3, ".", "1600"},
        {"0.12", 3, ".", "120"},
        {" +0.050 ", 3, ".", "50"},
        {"-1.5", -1, ".", "-0.15"},
        {"007", 1, ".", "70"},
        {".", 3, ".", "0"},
        {"-.", 3, ".", "-0"},
        {"3.", -1, ".", "0.3"},
        {"12.5", 0, ".", "12.5"},
        {"0,12", 3, ",", "120"},
        {"1.2e2", -3, ".", "1.2e-1"},
        {"1.2E+5", 2, ".", "1.2E7"},
        {"1e", -3, ".", "1e-3"},
        {" -,5e01 ", -3, ",", "-,5e-2"},
        {"5", 20, ".", "500000000000000000000"},
        {"5", 21, ".", "5e21"},
        {"0.5", -21, ".", "0.0000000000000000000005"},
        {"0.5", -22, ".", "0.5e-22"},
        {"12", -1, "", "12e-1"},
        {"1", INT_MAX, ".", "1e2147483647"},
        {"1.5", INT_MIN, ".", "1.5e-2147483648"},
        {"2e-999999999999999999", INT_MAX, ".", "2e-999999997852516352"},
        // The value is zero whatever the shift.
        {"1e-99999999999999999999", 5, ".", "1e-99999999999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftDecimalPoint(c.text, c.places, c.separator), c.shifted)
            << c.text << " by " << c.places;
    }
}

TEST(ShiftDecimalPoint, RejectedTextsComeBackAsTyped) {
    for (const char* text : {"", " ", "abc", "1,5", "1.2.3", "1e99999", "0x10", "- 1", "1e5."}) {
        EXPECT_EQ(ShiftDecimalPoint(text, -3, "."), text);
    }
}

TEST(ShiftDecimalPoint, MicrogramsReadExactlyAsMilligrams) {
    EXPECT_EQ(StrToFloat(ShiftDecimalPoint("120", -3, "."), "."), StrToFloat("0.12", "."));
    EXPECT_EQ(StrToFloat(ShiftDecimalPoint("0.12", 3, "."), "."), StrToFloat("120", "."));
    // Dividing would not do: 0.12 ug/m3 read and divided by 1000 misses the reading of
    // "0.00012" by a bit.
    EXPECT_EQ(ShiftDecimalPoint("0.12", -3, "."), "0.00012");
    EXPECT_NE(NarrowToDouble(StrToFloat("0.12", ".")) / 1000,
              NarrowToDouble(StrToFloat("0.00012", ".")));
}

// Random texts, shifted, read to exactly what the same digits read with the point moved by
// writing the exponent: digits D with f fraction digits and exponent x stand for D e(x - f).
TEST(ShiftDecimalPoint, ReadsToTheScaledValueOverRandomTexts) {
    std::mt19937 random(14);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int n = 0; n < 20000; ++n) {
        std::string whole, fraction;
        for (int k = pick(0, 12); k > 0; --k) {
            whole += static_cast<char>('0' + pick(0, 9));
        }
        for (int k = pick(whole.empty() ? 1 : 0, 12); k > 0; --k) {
            fraction += static_cast<char>('0' + pick(0, 9));
        }
        const bool negative = pick(0, 1) == 1;
        const bool point = !fraction.empty() || pick(0, 1) == 1;
        const bool hasExponent = pick(0, 3) == 0;
        const int exponent = hasExponent ? pick(-400, 400) : 0;
        const int places = pick(-40, 40);
        const char* separator = pick(0, 1) == 1 ? "," : ".";

        std::string text = negative ? "-" : "";
        text += whole;
        if (point) {
            text.append(separator).append(fraction);
        }
        if (hasExponent) {
            text.append("e").append(std::to_string(exponent));
        }
        std::string scaled = negative ? "-" : "";
        scaled.append(whole).append(fraction).append("e").append(
            std::to_string(exponent - static_cast<int>(fraction.size()) + places));
        const std::string shifted = ShiftDecimalPoint(text, places, separator);
        const Extended expected = StrToFloat(scaled, separator);
        const Extended value = StrToFloat(shifted, separator);
        ASSERT_EQ(value, expected) << text << " by " << places << " gave " << shifted;
        ASSERT_EQ(value.SignBit(), expected.SignBit()) << text;
    }
}

} // namespace
} // namespace halvent
