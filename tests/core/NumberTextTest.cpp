#include "NumberText.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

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
    EXPECT_NE(static_cast<double>(StrToFloat("0.1", ".")) - 0.1L, 0.0L);
    // Subnormal extended values are kept, not flushed.
    EXPECT_GT(StrToFloat("1e-4940", "."), 0.0L);
    EXPECT_TRUE(std::signbit(StrToFloat("-0", ".")));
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
    const std::string longFraction = "0." + std::string(100000, '0') + "1";
    EXPECT_EQ(StrToFloat(longFraction, "."), 0.0L);
    const std::string longNumber = "1" + std::string(4000, '0');
    EXPECT_EQ(StrToFloat(longNumber, "."), 1e4000L);
    const std::string tooLong = "1" + std::string(5000, '0');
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
        const long double v = StrToFloat("1e-4940", ".");
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        return v;
    }());
    EXPECT_EQ(ErrorOf([] { StrToFloat("0,5", "."); }), FloatError("0,5"));
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace halvent
