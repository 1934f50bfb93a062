// halvent-cli: the index core from the shell, for single readings and for CSV files.
#include "Conventions.h"
#include "NumberText.h"
#include "Single.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace halvent;

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Examples = R"(Examples:
  halvent-cli assess 0.12 0.12 0.3
  halvent-cli assess --format json 0.051 -1 0.001
  halvent-cli concentrations 150 150 150
)";

// CLI11 takes "-1" as a value but "-.5" or "-$64" for an unknown option. Such a number-like
// argument gets a marker that keeps it a value; the marker comes off after parsing.
constexpr char ValueMarker = '\x1f';

bool LooksLikeNegativeNumber(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9')) {
        return false;
    }
    return arg[1] != '-' &&
           arg.find_first_not_of("0123456789.,+-eE $xXabcdefABCDEF", 1) == std::string_view::npos;
}

std::vector<std::string> ReversedArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) {
        std::string arg = argv[i];
        if (LooksLikeNegativeNumber(arg)) {
            arg.insert(arg.begin(), ValueMarker);
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string Unmarked(std::string value) {
    if (!value.empty() && value[0] == ValueMarker) {
        value.erase(0, 1);
    }
    return value;
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Air pollution index of SO2, NO2 and TSP, from concentrations or back."};
    app.name("halvent-cli");
    app.set_version_flag("--version", "halvent-cli " HALVENT_VERSION);
    app.footer(Examples);
    app.require_subcommand(1);

    std::string format = "text";
    app.add_option("--format", format, "Output of a single reading: text or json")
        ->check(CLI::IsMember({"text", "json"}));
    bool decimalComma = false;
    app.add_flag("--decimal-comma", decimalComma, "Read and write numbers with \",\"");

    std::vector<std::string> values;
    CLI::App* assess =
        app.add_subcommand("assess", "Sub-indices, overall index and grade from concentrations");
    assess->add_option("CONCENTRATION", values, "SO2 NO2 TSP in mg/m3")->expected(3);
    CLI::App* concentrations = app.add_subcommand(
        "concentrations", "Concentrations in mg/m3 at which each pollutant reaches an index");
    concentrations->add_option("INDEX", values, "SO2 NO2 TSP indices")->expected(3);
    for (CLI::App* sub : {assess, concentrations}) {
        sub->fallthrough();
    }

    try {
        std::vector<std::string> args = ReversedArguments(argc, argv);
        app.parse(args);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return ExitUsage;
    }

    cli::SingleOptions options;
    options.separator = decimalComma ? "," : ".";
    options.format = format == "json" ? cli::Format::Json : cli::Format::Text;
    const std::array<std::string, 3> texts{Unmarked(values[0]), Unmarked(values[1]),
                                           Unmarked(values[2])};
    try {
        Print(assess->parsed() ? cli::AssessReading(texts, options)
                               : cli::ConcentrationsReading(texts, options));
    } catch (const ConvertError& e) {
        const std::string text = ErrorBoxText(e.message()) + '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
        return ExitFailed;
    }
    return std::fflush(stdout) == 0 ? 0 : ExitUsage;
}
