// Runs the assessment and the concentration request on three texts from one input and checks
// what they leave in the reports, on success and on failure, and that each concentration lies in
// the range of its sub-index.
//
// Input: the first byte picks the separator ("," for a comma, "." for anything else); the rest
// is split at its first two line feeds into the SO2, NO2 and particulate texts (missing ones are
// empty), which run through the TSP table and the PM10 table.

#include "Assessment.h"
#include "DialogTexts.h"
#include "IndexTable.h"
#include "Interval.h"
#include "NumberText.h"
#include "Oracles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace fuzzcheck;
using halvent::ConcentrationLimits;
using halvent::ConcentrationReport;
using halvent::ConvertError;
using halvent::IndexReport;
using halvent::OverIndexMarker;
using halvent::Particulate;
using halvent::Rgb;

using Texts = std::array<std::string_view, 3>;

// Written into every field first, so a field the request did not write is recognised.
const std::string Untouched = "\x7funtouched";
constexpr Rgb UntouchedColour{1, 2, 3};

struct Failure {
    std::size_t at = 3; // the pollutant whose text failed; 3 when none did
    std::string message;
};

std::optional<std::string> ErrorOf(auto&& request) {
    try {
        request();
    } catch (const ConvertError& e) {
        return e.message();
    }
    return std::nullopt;
}

void CheckFailure(const Failure& expected, const std::optional<std::string>& message,
                  std::string_view input) {
    if (expected.at == 3) {
        Expect(!message, "a request failed on valid texts", input);
    } else {
        Expect(message.has_value(), "a request succeeded on an invalid text", input);
        Expect(*message == expected.message, "a request failed with the wrong message", input);
    }
}

// The top of a pollutant's table.
double TopOf(halvent::Pollutant p) {
    return ConcentrationLimits[static_cast<std::size_t>(p)][5];
}

// The windows' TSP table through the windows' own call, PM10 through the general one.
void CheckAssessment(const Texts& texts, char separator, Particulate particulate,
                     std::string_view input) {
    const auto pollutants = halvent::ReportedPollutants(particulate);
    Failure expected;
    std::array<double, 3> values{};
    for (std::size_t k = 0; k < 3 && expected.at == 3; ++k) {
        const auto cText = RealText(texts[k], separator);
        const auto value = cText ? ReadReal(*cText) : std::nullopt;
        if (!value) {
            expected = {k, FloatMessage(texts[k])};
        } else if (std::fabs(*value) >= DoubleOverflowEdge) {
            expected = {k, "Floating point overflow"};
        } else {
            values[k] = static_cast<double>(*value);
        }
    }

    IndexReport report;
    for (std::string* field : {&report.Label6, &report.Label7, &report.Label8, &report.Label9,
                               &report.Label10, &report.Label11, &report.Label12, &report.Label13,
                               &report.Label14, &report.Label16, &report.Label17}) {
        *field = Untouched;
    }
    report.Label15 = UntouchedColour;
    const auto message = ErrorOf([&] {
        const std::string separatorText(1, separator);
        if (particulate == Particulate::TSP) {
            halvent::AssessIndex(texts[0], texts[1], texts[2], separatorText, report);
        } else {
            halvent::AssessIndexFor(particulate, texts[0], texts[1], texts[2], separatorText,
                                    report);
        }
    });
    CheckFailure(expected, message, input);

    Expect(report.Label6 == texts[0] && report.Label7 == texts[1] && report.Label8 == texts[2],
           "the concentration texts are not shown as typed", input);
    const std::array<const std::string*, 3> subFields{&report.Label9, &report.Label10,
                                                      &report.Label11};
    std::array<std::int32_t, 3> sub{};
    for (std::size_t k = 0; k < 3; ++k) {
        if (k >= expected.at) {
            Expect(*subFields[k] == Untouched, "a sub-index after the failure was written", input);
            continue;
        }
        Expect(*subFields[k] != Untouched, "a sub-index before the failure was not written", input);
        sub[k] = halvent::StrToInt(*subFields[k]);
        Expect((sub[k] >= 0 && sub[k] <= 500) || sub[k] == OverIndexMarker,
               "a sub-index outside 0 ... 500 and not 999", input);
        Expect((sub[k] == OverIndexMarker) == (values[k] > TopOf(pollutants[k])),
               "999 does not mark exactly the concentrations above the table", input);
        Expect(values[k] > 0 || sub[k] == 0, "a concentration at or below zero is not 0", input);
        const auto range = halvent::ConcentrationRangeOf(pollutants[k], sub[k]);
        Expect(range.has_value() && values[k] <= range->high &&
                   (values[k] >= range->low || values[k] < 0),
               "a concentration outside the range of its sub-index", input);
    }
    if (expected.at != 3) {
        Expect(report.Label12 == Untouched && report.Label13 == Untouched &&
                   report.Label14 == Untouched && report.Label15 == UntouchedColour &&
                   report.Label16 == Untouched && report.Label17 == Untouched,
               "an assessment field was written after a failure", input);
        return;
    }

    const std::int32_t overall = *std::max_element(sub.begin(), sub.end());
    Expect(report.Label12 == "空气污染指数为" + std::to_string(overall),
           "the index line is not the largest sub-index", input);
    std::string primary;
    for (std::size_t k = 0; k < 3; ++k) {
        if (sub[k] == overall) {
            primary.append(primary.empty() ? "" : "、")
                .append(halvent::PollutantName(pollutants[k]));
        }
    }
    Expect(report.Label14 == (overall > 50 ? "首要污染物为" + primary : ""),
           "the primary pollutant line does not name those at the overall index", input);
    Expect(report.Label13 != Untouched && report.Label15 && report.Label15 != UntouchedColour &&
               report.Label16 != Untouched && report.Label17 != Untouched,
           "a grade field was left unwritten", input);
}

void CheckConcentrations(const Texts& texts, char separator, Particulate particulate,
                         std::string_view input) {
    const auto pollutants = halvent::ReportedPollutants(particulate);
    Failure expected;
    std::array<std::int32_t, 3> indices{};
    for (std::size_t k = 0; k < 3 && expected.at == 3; ++k) {
        bool outOfRange = false;
        const auto index = ReadInteger(texts[k], outOfRange);
        if (!index) {
            expected = {k, IntMessage(texts[k])};
        } else {
            indices[k] = *index;
        }
    }

    ConcentrationReport report;
    for (std::string* field : {&report.Label6, &report.Label7, &report.Label8, &report.Label9,
                               &report.Label10, &report.Label11}) {
        *field = Untouched;
    }
    const std::string separatorText(1, separator);
    const auto message = ErrorOf([&] {
        if (particulate == Particulate::TSP) {
            halvent::RequestConcentrations(texts[0], texts[1], texts[2], separatorText, report);
        } else {
            halvent::RequestConcentrationsFor(particulate, texts[0], texts[1], texts[2],
                                              separatorText, report);
        }
    });
    CheckFailure(expected, message, input);

    Expect(report.Label6 == texts[0] && report.Label7 == texts[1] && report.Label8 == texts[2],
           "the index texts are not shown as typed", input);
    const std::array<const std::string*, 3> fields{&report.Label9, &report.Label10,
                                                   &report.Label11};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& text = *fields[k];
        if (k >= expected.at) {
            Expect(text == Untouched, "a concentration after the failure was written", input);
            continue;
        }
        Expect(text != Untouched, "a concentration before the failure was not written", input);
        Expect(text.find('E') == std::string::npos, "a concentration in exponent form", input);
        const double c = halvent::NarrowToDouble(halvent::StrToFloat(text, separatorText));
        if (indices[k] <= 0) {
            Expect(text == "0", "an index at or below zero does not give 0", input);
        } else if (indices[k] > 500) {
            Expect(text == "999", "an index above 500 does not give 999", input);
        } else {
            Expect(c > 0 && c <= TopOf(pollutants[k]),
                   "a concentration outside the pollutant's table", input);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const char separator = input[0] == ',' ? ',' : '.';
    Texts texts;
    std::string_view rest = input.substr(1);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto end = std::min(rest.find('\n'), rest.size());
        texts[k] = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    texts[2] = rest;

    for (Particulate particulate : {Particulate::TSP, Particulate::PM10}) {
        CheckAssessment(texts, separator, particulate, input);
        CheckConcentrations(texts, separator, particulate, input);
    }
    return 0;
}
