// Answers a fixed table of questions to the core, one line each, on standard output: every
// machine the core is built for must write the same bytes as x86-64 (scripts/cross.sh compares
// them). Plain C++ without a test framework, so that it builds wherever the core does.
#include "Aqi.h"
#include "AqiTexts.h"
#include "Assessment.h"
#include "DialogTexts.h"
#include "Extended.h"
#include "IndexTable.h"
#include "Interval.h"
#include "NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace halvent;

// The same numbers on every machine: xorshift64*, not the standard library's distributions.
class Random {
public:
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    // lowest ... highest, both included.
    std::int64_t Between(std::int64_t lowest, std::int64_t highest) {
        return lowest +
               static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(highest - lowest + 1));
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

std::string Hex(std::uint64_t value, int digits) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int k = digits - 1; k >= 0; --k, value >>= 4) {
        text[static_cast<std::size_t>(k)] = Digits[value & 15];
    }
    return text;
}

std::string BitsText(Extended x) {
    const ExtendedBits b = x.Bits();
    return Hex(b.signExponent, 4) + ":" + Hex(b.significand, 16);
}

std::string BitsText(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return Hex(bits, 16);
}

// The text as it can stand on one line.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    if (text.size() > 200) {
        quoted.append(text.substr(0, 60)).append("...(").append(std::to_string(text.size()));
        return quoted.append(" bytes)\"");
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
            quoted.append("\\x").append(Hex(static_cast<unsigned char>(c), 2));
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Appends the parts; one call instead of a chain of string sums.
template <typename... Parts> void Put(std::string& line, const Parts&... parts) {
    (line.append(std::string_view(parts)), ...);
}

void Line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// What the core makes of one concentration text: its reading, narrowing, writing and indices.
void AnswerText(std::string_view text, std::string_view separator) {
    std::string line;
    Put(line, "text ", Quoted(text), " sep ", Quoted(separator), ":");
    try {
        const Extended value = StrToFloat(text, separator);
        Put(line, " read ", BitsText(value), " ", FloatToStr(value, separator));
        const double narrowed = NarrowToDouble(value);
        Put(line, " double ", BitsText(narrowed), " exact ", ExactText(narrowed, separator));
        Put(line, " indices");
        for (Pollutant p : EveryPollutant) {
            Put(line, " ", std::to_string(ConcentrationToIndex(p, narrowed)));
        }
    } catch (const ConvertError& e) {
        Put(line, " error ", Quoted(e.message()));
    }
    Line(line);
}

// The number-text grammar, the texts that once went wrong, and the edges of the range.
const std::vector<std::string> GrammarTexts = {
    "",
    " ",
    ".",
    "-.",
    "+.",
    "3.",
    ".25",
    "1e",
    "1E+",
    "1e-",
    "-0",
    "+0",
    "0",
    "00.000e99",
    " 0.12 ",
    "0.12 ",
    "\t0.12",
    "0 .12",
    "0. 12",
    "1 e5",
    "+-1",
    "--1",
    "1..2",
    "1,5",
    "1.5.",
    "0x10",
    "$10",
    "inf",
    "-inf",
    "nan",
    "NAN",
    "1e+",
    "e5",
    ".e5",
    "1e5e5",
    "１",
    "0.1\x00",
    "0.001001",
    "0.0032016",
    "0.0024024",
    "0.004001000000000000649674758435025978542398",
    "0.072002",
    "0.116002",
    "0.3612007",
    "0.531001",
    "386.348039",
    "-910.28421657099460159875418",
    "0.0100005",
    "2.62",
    "2.621",
    "2.6200000000000001",
    "0.94",
    "0.941",
    "1.001",
    "0.601",
    "1e300",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.797693134862315807e308",
    "1.8e308",
    "1e400",
    "-1e400",
    "4.9406564584124654e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "1e-4940",
    "1e-4951",
    "3.6e-4951",
    "3.64519953188247460253e-4951",
    "1.82259976594123730126e-4951",
    "1.8225997659412373012e-4951",
    "1e-4952",
    "1e-5000",
    "1.18973149535723176502e4932",
    "1.18973149535723176508e4932",
    "1.2e4932",
    "1e4933",
    "1e4932",
    "9.99e4932",
    "1e1000000000000",
    "1e-1000000000000",
    "0e1000000000000",
    "1.0000000000000000000542101086242752217003726400434970855712890625",
    "1.00000000000000000005421010862427522170037264004349708557128906251",
    "12345678901234567890",
    "1234567890123456789",
    "9223372036854775807",
    "18446744073709551615",
    "18446744073709551616",
    "1e27",
    "1e28",
    "1e-27",
    "1e-28",
    "123456789012345678901234567890e-40",
    "0.1",
    "0.2",
    "0.3",
    "0.7",
    "87.5",
    "1.2e2",
};

void AnswerTexts() {
    for (const std::string& text : GrammarTexts) {
        AnswerText(text, ".");
        AnswerText(text, ",");
    }
    // Long texts: every digit counts however many there are.
    AnswerText("0." + std::string(100'000, '0') + "1", ".");
    AnswerText("1" + std::string(4000, '0'), ".");
    AnswerText("1." + std::string(100'000, '0') + "1", ".");
    AnswerText(std::string(5000, '9') + "e-5000", ".");
    AnswerText("1.0000000000000000000542101086242752217003726400434970855712890625" +
                   std::string(30'000, '0') + "1",
               ".");
    // Every breakpoint of the table, written as the program writes it and as the shortest text of
    // the double, with its two neighbours.
    for (Pollutant p : EveryPollutant) {
        for (double limit : ConcentrationLimits[static_cast<std::size_t>(p)]) {
            for (double c : {std::nextafter(limit, 0.0), limit, std::nextafter(limit, 10.0)}) {
                AnswerText(FloatToStr(c, "."), ".");
                AnswerText(ExactText(c, "."), ".");
            }
        }
    }
    // Random texts: up to 25 digits, the point anywhere, exponents near and far.
    Random random;
    for (int k = 0; k < 20'000; ++k) {
        std::string text = random.Between(0, 9) == 0 ? "-" : "";
        const auto digits = random.Between(1, 25);
        const auto point = random.Between(0, digits);
        for (std::int64_t d = 0; d < digits; ++d) {
            if (d == point && d != 0) {
                text += '.';
            }
            text += static_cast<char>('0' + random.Between(0, 9));
        }
        const auto form = random.Between(0, 9);
        if (form >= 6) {
            Put(text, "e", std::to_string(random.Between(-30, 30)));
        } else if (form == 5) {
            Put(text, "e", std::to_string(random.Between(-4960, 4940)));
        } else if (form == 4) {
            Put(text, "e", std::to_string(random.Between(-330, 310)));
        }
        AnswerText(text, ".");
    }
    // Thousandths as typed, over the whole table.
    for (int k = 0; k <= 3000; ++k) {
        AnswerText(FloatToStr(Extended(k) / Extended(1000), "."), ".");
    }
}

void AnswerIndices() {
    for (Pollutant p : EveryPollutant) {
        for (std::int32_t i = -2; i <= 1001; ++i) {
            std::string line;
            Put(line, "index ", PollutantName(p), " ", std::to_string(i), ":");
            const double c = IndexToConcentration(p, i);
            Put(line, " ", BitsText(c), " ", FloatToStr(c, "."));
            if (const auto range = ConcentrationRangeOf(p, i)) {
                Put(line, " range ", ExactText(range->low, "."), " ", ExactText(range->high, ","));
            }
            Line(line);
        }
    }
}

void AnswerDialogs() {
    Random random;
    const auto concentration = [&] {
        return FloatToStr(Extended(random.Between(0, 3000)) / Extended(1000), ".");
    };
    for (int k = 0; k < 3000; ++k) {
        const Particulate particulate = k % 2 == 0 ? Particulate::TSP : Particulate::PM10;
        const std::string so2 = concentration(), no2 = concentration(), dust = concentration();
        IndexReport r;
        std::string line;
        Put(line, "assess ", so2, " ", no2, " ", dust, ":");
        try {
            AssessIndexFor(particulate, so2, no2, dust, ".", r);
        } catch (const ConvertError& e) {
            Put(line, " error ", e.message());
        }
        for (const std::string* label :
             {&r.Label9, &r.Label10, &r.Label11, &r.Label12, &r.Label13, &r.Label14, &r.Label16}) {
            Put(line, " | ", *label);
        }
        Line(line);

        ConcentrationReport c;
        const std::string i1 = std::to_string(random.Between(-5, 520));
        const std::string i2 = std::to_string(random.Between(-5, 520));
        std::string i3 = "$";
        Put(i3, Hex(static_cast<std::uint64_t>(random.Between(0, 520)), 3));
        RequestConcentrationsFor(particulate, i1, i2, i3, ",", c);
        line.clear();
        Put(line, "concentrations ", i1, " ", i2, " ", i3, ": ", c.Label9, " | ", c.Label10, " | ",
            c.Label11);
        Line(line);
    }
    for (std::int32_t position = 0; position <= 3000; position += 7) {
        std::string line;
        Put(line, "scroll ", std::to_string(position), ": ",
            ScrollPositionText(position, 1000, "."), " ", ScrollPositionText(position, 100, ","));
        Line(line);
    }
}

// The AQI: each value's IAQI from random texts with up to three decimals (and the texts that
// need every digit), whole reports with their texts, and each IAQI's range read back.
void AnswerAqi(AqiEdition edition) {
    Random random;
    Line("edition " + std::string(AqiEditionName(edition)));
    for (AqiInput input : AqiInputs) {
        const std::int64_t top = AqiBreakpoints(edition, input).back().concentration;
        std::vector<std::string> texts{"35.000000000000000000001",
                                       "1e-7",
                                       "-0",
                                       "-0.001",
                                       "0.5",
                                       "1.5",
                                       "2.5",
                                       "1.25",
                                       "1.35"};
        for (int k = 0; k < 400; ++k) {
            texts.push_back(
                FloatToStr(Extended(random.Between(0, top * 1100)) / Extended(1000), "."));
        }
        for (const std::string& text : texts) {
            std::string line;
            Put(line, "iaqi ", AqiInputKey(input), " ", Quoted(text), ":");
            try {
                const AqiIaqi iaqi = IaqiOfText(edition, input, text, ".");
                Put(line, " ", iaqi.iaqi ? std::to_string(*iaqi.iaqi) : "none",
                    iaqi.beyondScale ? " beyond" : "",
                    iaqi.rounded ? " rounded " + ExactDecimalText(*iaqi.rounded, ".") : "");
            } catch (const ConvertError& e) {
                Put(line, " error ", Quoted(e.message()));
            }
            Line(line);
        }
        for (std::int32_t iaqi = -1; iaqi <= 501; ++iaqi) {
            std::string line;
            Put(line, "iaqi range ", AqiInputKey(input), " ", std::to_string(iaqi), ":");
            if (const auto range = AqiConcentrationRange(edition, input, iaqi)) {
                Put(line, range->lowIncluded ? " [" : " (", ExactDecimalText(range->low, "."), " ",
                    ExactDecimalText(range->high, ","), range->highIncluded ? "]" : ")",
                    range->aboveTopToo ? " and above" : "");
            }
            Line(line);
        }
    }
    for (AqiReport report : {AqiReport::Daily, AqiReport::Hourly}) {
        for (int k = 0; k < 1000; ++k) {
            // The texts live in `values` while `given` views them.
            std::vector<std::string> values;
            values.reserve(AqiInputCount);
            AqiTexts given;
            std::string line;
            Put(line, "aqi ", AqiReportName(report));
            for (AqiInput input : AqiReportInputs(edition, report)) {
                if (random.Between(0, 5) == 0) {
                    continue; // not measured
                }
                const std::int64_t top = AqiBreakpoints(edition, input).back().concentration;
                values.push_back(
                    FloatToStr(Extended(random.Between(0, top * 1050)) / Extended(1000), "."));
                given[static_cast<std::size_t>(input)] = values.back();
                Put(line, " ", AqiInputKey(input), "=", values.back());
            }
            Put(line, ":");
            try {
                const AqiResultTexts t = AqiResultTextsOf(AssessAqi(edition, report, given, "."));
                for (const AqiSubIndexTexts& row : t.rows) {
                    Put(line, " ", row.rounded, " ", row.iaqi);
                }
                Put(line, " | ", t.aqi, " | ", t.level, " | ", t.category, " | ", t.primary, " | ",
                    t.exceeding, " | ", t.withheld);
                for (const std::string& group : t.sensitive) {
                    Put(line, " | ", group);
                }
            } catch (const ConvertError& e) {
                Put(line, " error ", Quoted(e.message()));
            }
            Line(line);
        }
    }
}

// An extended value of any kind: ordinary, tiny, huge, subnormal, zero, infinite or NaN.
Extended AnyExtended(Random& random) {
    const auto kind = random.Between(0, 15);
    const bool negative = random.Between(0, 1) == 1;
    std::uint16_t exponent = 0;
    std::uint64_t significand = random.Next() | std::uint64_t{1} << 63;
    if (kind == 0) {
        significand >>= random.Between(1, 63); // subnormal
    } else if (kind == 1) {
        significand = 0;
    } else if (kind == 2) {
        exponent = 0x7FFF;
        significand = std::uint64_t{1} << 63 | (random.Between(0, 1) == 1 ? random.Next() >> 1 : 0);
    } else if (kind == 3) {
        exponent = static_cast<std::uint16_t>(random.Between(1, 200));
    } else if (kind == 4) {
        exponent = static_cast<std::uint16_t>(random.Between(0x7FFE - 200, 0x7FFE));
    } else {
        exponent = static_cast<std::uint16_t>(random.Between(16383 - 80, 16383 + 80));
    }
    return Extended::FromBits(
        {static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0)), significand});
}

void AnswerArithmetic() {
    Random random;
    for (int k = 0; k < 40'000; ++k) {
        const Extended a = AnyExtended(random);
        const Extended b = AnyExtended(random);
        std::string line;
        Put(line, "arith ", BitsText(a), " ", BitsText(b), ":");
        for (const Extended r : {a + b, a - b, a * b, a / b, -a}) {
            Put(line, " ", BitsText(r));
        }
        Put(line, " ");
        for (bool c : {a == b, a != b, a<b, a <= b, a> b, a >= b}) {
            line += c ? '1' : '0';
        }
        Put(line, " ", BitsText(a.ToDouble()), " ", std::to_string(a.RoundToInteger()));
        double d = 0;
        const std::uint64_t pattern = random.Next();
        std::memcpy(&d, &pattern, sizeof d);
        const auto integer = static_cast<std::int64_t>(random.Next() >> random.Between(0, 63));
        Put(line, " ", BitsText(Extended(d)), " ", BitsText(Extended(integer)), " ",
            BitsText(Extended(static_cast<std::uint64_t>(integer) * 3)));
        Line(line);
    }
}

} // namespace

int main() {
    AnswerTexts();
    AnswerIndices();
    AnswerDialogs();
    for (AqiEdition edition : AqiEditions) {
        AnswerAqi(edition);
    }
    AnswerArithmetic();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
