// Reads the input as one concentration with both separators and checks the exact reading against
// the independent grammar and the C library's reading, each IAQI against an extended-precision
// estimate, and the range of the IAQI found against the IAQI again. Then splits the input at '|'
// into the texts of a report and checks that the assessment either fails with a message or
// gives a consistent result, and reads it as a primary pollutant column.

#include "Aqi.h"
#include "Oracles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace fuzzcheck;
using namespace halvent;

// How far the extended estimate may be from the exact interpolation.
constexpr long double Slack = 1e-9L;

void CheckIaqi(AqiEdition edition, AqiInput input, const ExactDecimal& value, long double estimate,
               std::string_view text) {
    const AqiIaqi iaqi = IaqiOf(edition, input, value);
    if (const auto decimals = AqiRoundingDecimals(edition, AqiPollutantOf(input))) {
        // The edition rounds first: the rounded value lies within half a unit and gives the
        // same IAQI; the rest of the checks hold for it.
        Expect(iaqi.rounded.has_value(), "an edition that rounds kept no rounded value", text);
        const auto rounded = ReadReal(ExactDecimalText(*iaqi.rounded, "."));
        Expect(rounded.has_value(), "a rounded value that does not read", text);
        const long double half = std::pow(10.0L, -*decimals) / 2;
        Expect(std::fabs(*rounded - estimate) <= half * (1 + Slack) + estimate * Slack,
               "a value rounded further than half a unit", text);
        Expect(IaqiOf(edition, input, *iaqi.rounded) == iaqi, "rounding again changes the IAQI",
               text);
        estimate = *rounded;
    }
    const auto points = AqiBreakpoints(edition, input);
    const auto top = static_cast<long double>(points.back().concentration);
    if (estimate > top * (1 + Slack)) {
        const bool holdsTop = AqiAboveTopOf(edition, input) == AqiAboveTop::TopIaqi;
        Expect(holdsTop ? iaqi.iaqi == points.back().iaqi && !iaqi.beyondScale
                        : !iaqi.iaqi || (*iaqi.iaqi == 500 && iaqi.beyondScale),
               "a value above the table got another IAQI", text);
        return;
    }
    if (estimate < top * (1 - Slack)) {
        Expect(iaqi.iaqi && !iaqi.beyondScale, "a value inside the table got no IAQI", text);
        std::size_t k = 1;
        while (k + 1 < points.size() && estimate > points[k].concentration) {
            ++k;
        }
        const long double lowC = points[k - 1].concentration;
        const long double step = points[k].iaqi - points[k - 1].iaqi;
        const long double width = points[k].concentration - lowC;
        const long double exact = points[k - 1].iaqi + step * (estimate - lowC) / width;
        Expect(*iaqi.iaqi >= exact - Slack * 1000 && *iaqi.iaqi < exact + 1 + Slack * 1000,
               "an IAQI is not the ceiling of its interpolation", text);
        if (std::fabs(exact - std::round(exact)) > Slack * 1000) {
            Expect(*iaqi.iaqi == static_cast<std::int32_t>(std::ceil(exact)),
                   "an IAQI away from a whole number is not its ceiling", text);
        }
    }
    if (iaqi.iaqi && !iaqi.beyondScale) {
        const auto range = AqiConcentrationRange(edition, input, *iaqi.iaqi);
        Expect(range.has_value(), "an IAQI given has no range", text);
        Expect((IaqiOf(edition, input, range->high).iaqi == iaqi.iaqi) == range->highIncluded,
               "the top of an IAQI's range against its end", text);
        Expect((IaqiOf(edition, input, range->low).iaqi == iaqi.iaqi) == range->lowIncluded,
               "the bottom of an IAQI's range against its end", text);
    }
}

void CheckReading(std::string_view text, char separator) {
    const std::optional<std::string> cText = RealText(text, separator);
    ExactDecimal value;
    try {
        value = ReadExactDecimal(text, std::string_view(&separator, 1));
    } catch (const ConvertError& e) {
        Expect(!cText, "a text of the grammar was refused", text);
        Expect(e.message() == FloatMessage(text), "a refusal with another message", text);
        return;
    }
    Expect(cText.has_value(), "a text outside the grammar was read", text);
    const std::optional<long double> reading = ReadReal(*cText);
    if (!reading || *reading == 0) {
        return; // beyond the extended range, or below it: nothing to compare with
    }
    Expect(!value.IsZero() && value.negative == (*reading < 0),
           "the exact reading has another sign", text);
    if (value.negative) {
        return;
    }
    for (AqiEdition edition : AqiEditions) {
        for (AqiInput input : AqiInputs) {
            CheckIaqi(edition, input, value, *reading, text);
        }
    }
}

void CheckReport(std::string_view data) {
    if (data.empty()) {
        return;
    }
    const AqiReport report = (data[0] & 1) != 0 ? AqiReport::Hourly : AqiReport::Daily;
    const AqiEdition edition = AqiEditions[static_cast<std::size_t>(data[0] >> 1 & 1)];
    data.remove_prefix(1);
    AqiTexts texts;
    for (std::size_t k = 0; k < AqiInputCount && !data.empty(); ++k) {
        const std::size_t bar = data.find('|');
        const std::string_view field = data.substr(0, bar);
        if (!field.empty() && AqiReportTakes(edition, report, static_cast<AqiInput>(k))) {
            texts[k] = field;
        }
        data = bar == std::string_view::npos ? std::string_view{} : data.substr(bar + 1);
    }
    try {
        const AqiResult result = AssessAqi(edition, report, texts, ".");
        Expect(result.aqi >= 0 && result.aqi <= 500, "an AQI outside 0 ... 500", data);
        // An AQI of 0 lies below 2026's first level, which it takes.
        Expect((result.aqi >= result.level->low || result.level == AqiLevels(edition).data()) &&
                   result.aqi <= result.level->high,
               "an AQI outside its level", data);
        Expect(!result.withheld || (result.aqi <= 100 && !result.missing.empty()),
               "an AQI withheld above 100 or with nothing missing", data);
        Expect(result.primary.empty() == (result.aqi <= 50), "primary pollutants against 50", data);
        bool reached = false;
        for (const AqiSubIndex& sub : result.subIndices) {
            Expect(!sub.iaqi || *sub.iaqi <= result.aqi, "an IAQI above the AQI", data);
            reached = reached || sub.iaqi == result.aqi;
        }
        Expect(reached, "no IAQI is the AQI", data);
    } catch (const ConvertError& e) {
        Expect(!e.message().empty(), "a failure without a message", data);
    }
}

// The primary pollutant column: each value a report takes, once, in the edition's order.
void CheckPrimary(std::string_view text) {
    for (AqiEdition edition : AqiEditions) {
        const auto order = AqiPollutantsOf(edition);
        const auto rank = [&](AqiInput input) {
            return std::find(order.begin(), order.end(), AqiPollutantOf(input)) - order.begin();
        };
        for (AqiReport report : {AqiReport::Daily, AqiReport::Hourly}) {
            try {
                const std::vector<AqiInput> inputs = ParseAqiPrimary(edition, report, text);
                for (std::size_t k = 0; k < inputs.size(); ++k) {
                    Expect(AqiReportTakes(edition, report, inputs[k]),
                           "a primary value the report lacks", text);
                    Expect(
                        k == 0 || rank(inputs[k - 1]) < rank(inputs[k]) ||
                            (rank(inputs[k - 1]) == rank(inputs[k]) && inputs[k - 1] < inputs[k]),
                        "primary values out of order", text);
                }
            } catch (const ConvertError& e) {
                Expect(
                    e.message().starts_with("'" + std::string(text) + "' is not a valid primary"),
                    "a refused list without its text", text);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckReading(text, '.');
    CheckReading(text, ',');
    CheckReport(text);
    CheckPrimary(text);
    return 0;
}
