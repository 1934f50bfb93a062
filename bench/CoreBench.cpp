// The index core beside the bare cost of reading its three input texts, so the ratio of an
// assessment to a parse can be read off one run: ./core_bench
#include "Assessment.h"
#include "DialogTexts.h"
#include "Extended.h"
#include "IndexTable.h"
#include "Interval.h"
#include "NumberText.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 3> Texts{"0.12", "0.12", "0.3"};
constexpr std::array<std::string_view, 3> IndexTexts{"150", "$64", "499"};

void BareParse(benchmark::State& state) {
    for (auto _ : state) {
        for (std::string_view text : Texts) {
            long double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BareParse);

// One reading per iteration, of texts as they are typed.
void StrToFloat(benchmark::State& state) {
    constexpr std::array<std::string_view, 4> Typed{"0.12", "0.3", "87.5", "1.2e2"};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(halvent::StrToFloat(Typed[k], "."));
        k = (k + 1) % Typed.size();
    }
}
BENCHMARK(StrToFloat);

void Assess(benchmark::State& state) {
    halvent::IndexReport report;
    for (auto _ : state) {
        halvent::AssessIndex(Texts[0], Texts[1], Texts[2], ".", report);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(Assess);

void RequestConcentrations(benchmark::State& state) {
    halvent::ConcentrationReport report;
    for (auto _ : state) {
        halvent::RequestConcentrations(IndexTexts[0], IndexTexts[1], IndexTexts[2], ".", report);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(RequestConcentrations);

template <std::int32_t (*ToIndex)(double)> void ConcentrationToIndex(benchmark::State& state) {
    double c = 0.0005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToIndex(c));
        c = c > 2.7 ? 0.0005 : c + 0.0137;
    }
}
BENCHMARK(ConcentrationToIndex<halvent::SO2ToIndex>)->Name("SO2ToIndex");
BENCHMARK(ConcentrationToIndex<halvent::NO2ToIndex>)->Name("NO2ToIndex");
BENCHMARK(ConcentrationToIndex<halvent::TSPToIndex>)->Name("TSPToIndex");

template <double (*ToConcentration)(std::int32_t)>
void IndexToConcentration(benchmark::State& state) {
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToConcentration(i));
        i = i > 510 ? 0 : i + 7;
    }
}
BENCHMARK(IndexToConcentration<halvent::IndexToSO2>)->Name("IndexToSO2");
BENCHMARK(IndexToConcentration<halvent::IndexToNO2>)->Name("IndexToNO2");
BENCHMARK(IndexToConcentration<halvent::IndexToTSP>)->Name("IndexToTSP");

// The bounds the command line writes beside each concentration: two bisections and two texts.
void ConcentrationRangeOf(benchmark::State& state) {
    std::int32_t i = 0;
    for (auto _ : state) {
        const auto range = halvent::ConcentrationRangeOf(halvent::Pollutant::PM10, i);
        benchmark::DoNotOptimize(range);
        i = i >= 500 ? 0 : i + 7;
    }
}
BENCHMARK(ConcentrationRangeOf);

void ExactText(benchmark::State& state) {
    double c = 0.0005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(halvent::ExactText(c, "."));
        c = c > 2.7 ? 0.0005 : c + 0.0137;
    }
}
BENCHMARK(ExactText);

// Micrograms to milligrams, as typed and with an exponent.
void ShiftDecimalPoint(benchmark::State& state) {
    constexpr std::array<std::string_view, 3> Micrograms{"120", "87.5", "1.2e2"};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(halvent::ShiftDecimalPoint(Micrograms[k], -3, "."));
        k = (k + 1) % Micrograms.size();
    }
}
BENCHMARK(ShiftDecimalPoint);

// The extended arithmetic alone, on the hardware's long double and on the portable type that
// other machines compute with: one ConcentrationToIndex formula per iteration.
template <typename E> void ExtendedFormula(benchmark::State& state) {
    double c = 0.0005;
    for (auto _ : state) {
        const E v = (E(c) - 0.05) * (E(100.0) - 50.0) / (E(0.15) - 0.05) + 50.0 + 0.499;
        benchmark::DoNotOptimize(v.RoundToInteger());
        c = c > 2.7 ? 0.0005 : c + 0.0137;
    }
}
BENCHMARK(ExtendedFormula<halvent::NativeExtended>)->Name("ExtendedFormula/native");
BENCHMARK(ExtendedFormula<halvent::SoftExtended>)->Name("ExtendedFormula/portable");

} // namespace
