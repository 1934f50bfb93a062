// Reads the input with both separators and checks the core against the independent grammar and
// the C library's correctly rounded reading, then checks that formatted values read back, that
// the exact text of the value reads back to it, and that shifting the decimal point gives the
// scaled value.

#include "Interval.h"
#include "NumberText.h"
#include "Oracles.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace fuzzcheck;
using halvent::ConvertError;
using halvent::FloatToStr;
using halvent::NarrowToDouble;
using halvent::ShiftDecimalPoint;
using halvent::StrToFloat;

bool SameValue(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// The core's reading as the hardware's long double: the same 80-bit format, bit for bit.
long double Read(std::string_view text, std::string_view separator) {
    return static_cast<long double>(StrToFloat(text, separator));
}

// FloatToStr keeps 15 significant digits, fewer than a double holds, so a formatted value need
// not read back to itself. What does hold, and is checked here: the formatted text, read back
// and narrowed, formats to the same text again. The one exception is the top of the double
// range: above 1.797693134862315E308 the text rounds to 1.79769313486232E308, which lies beyond
// the largest double, so reading it back must overflow.
void CheckFormattedDoubleReadsBack(double value, std::string_view separator,
                                   std::string_view input) {
    const std::string text = FloatToStr(value, separator);
    long double back = 0;
    try {
        back = Read(text, separator);
    } catch (const ConvertError&) {
        Fail("a formatted double does not read back", input);
    }
    try {
        const double narrowed = NarrowToDouble(back);
        Expect(FloatToStr(narrowed, separator) == text,
               "a formatted double reads back to a different text", input);
    } catch (const ConvertError& e) {
        Expect(e.message() == "Floating point overflow" &&
                   std::fabs(value) >= 1.797693134862315e308,
               "a formatted double overflows on reading back", input);
    }
}

// The oracle's "[-]I.FeX" with X moved by `places`; none when X is too long to move here.
std::optional<std::string> ScaledCText(const std::string& cText, int places) {
    const std::size_t e = cText.find('e');
    long long exponent = 0;
    const char* first = cText.data() + e + 1 + (cText[e + 1] == '+');
    const auto [end, ec] = std::from_chars(first, cText.data() + cText.size(), exponent);
    if (ec != std::errc{} || std::llabs(exponent) > 1'000'000'000'000LL) {
        return std::nullopt;
    }
    return cText.substr(0, e + 1) + std::to_string(exponent + places);
}

// A shifted text reads to the value the original means scaled by 10^places, or fails to read
// exactly when that value is beyond the extended range; a rejected text comes back as typed.
void CheckShift(std::string_view input, const std::string& separator, int places,
                const std::optional<std::string>& cText, bool accepted) {
    const std::string shifted = ShiftDecimalPoint(input, places, separator);
    if (!accepted) {
        Expect(shifted == input, "a rejected text was shifted", input);
        return;
    }
    const auto scaled = ScaledCText(*cText, places);
    if (!scaled) {
        return;
    }
    const std::optional<long double> expected = ReadReal(*scaled);
    try {
        const long double value = Read(shifted, separator);
        Expect(expected && SameValue(value, *expected),
               "a shifted text does not read to the scaled value", input);
    } catch (const ConvertError&) {
        Expect(!expected, "a shifted text in range does not read", input);
    }
}

// ExactText reads back to the very double, sign of zero included.
void CheckExactText(double value, const std::string& separator, std::string_view input) {
    const std::string text = halvent::ExactText(value, separator);
    Expect(SameValue(NarrowToDouble(StrToFloat(text, separator)), value),
           "an exact text does not read back to its double", input);
}

void CheckSeparator(std::string_view input, char separatorChar) {
    const std::string separator(1, separatorChar);
    const std::optional<std::string> cText = RealText(input, separatorChar);
    const std::optional<long double> expected = cText ? ReadReal(*cText) : std::nullopt;

    // Both units' shifts, and one that depends on the input.
    const auto checkShifts = [&](bool accepted) {
        for (int places : {-3, 3, static_cast<int>(input.size() % 61) - 30}) {
            CheckShift(input, separator, places, cText, accepted);
        }
    };
    long double value = 0;
    try {
        value = Read(input, separator);
    } catch (const ConvertError& e) {
        Expect(e.message() == FloatMessage(input), "wrong message for a rejected real", input);
        // Either the grammar rejects it too, or the value is beyond the extended range.
        Expect(!expected, "a text of the grammar in range was rejected", input);
        checkShifts(false);
        return;
    }
    checkShifts(true);
    Expect(cText.has_value(), "a text outside the grammar was accepted", input);
    Expect(expected.has_value(), "a value beyond the extended range was accepted", input);
    Expect(SameValue(value, *expected), "not the correctly rounded extended value", input);

    double narrowed = 0;
    try {
        narrowed = NarrowToDouble(value);
    } catch (const ConvertError& e) {
        Expect(e.message() == "Floating point overflow", "wrong message for a double overflow",
               input);
        Expect(std::fabs(value) >= DoubleOverflowEdge, "narrowing failed on a double value", input);
        // Beyond double, the extended value's own text must still read back to itself.
        const std::string text = FloatToStr(value, separator);
        Expect(FloatToStr(StrToFloat(text, separator), separator) == text,
               "a formatted extended value reads back to a different text", input);
        return;
    }
    Expect(std::fabs(value) < DoubleOverflowEdge, "narrowing let an overflow through", input);
    Expect(SameValue(narrowed, static_cast<double>(value)), "narrowing changed the value", input);

    CheckFormattedDoubleReadsBack(narrowed, separator, input);
    CheckExactText(narrowed, separator, input);
    // With no more digits than FloatToStr keeps, nothing is lost on the way round.
    if (SignificantDigits(*cText) <= 15 && std::fpclassify(narrowed) == FP_NORMAL) {
        Expect(NarrowToDouble(StrToFloat(FloatToStr(narrowed, separator), separator)) == narrowed,
               "a short text's double does not survive formatting", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckSeparator(input, '.');
    CheckSeparator(input, ',');
    return 0;
}
