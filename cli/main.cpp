// halvent-cli: the index core from the shell, for single readings and for CSV files.
#include "Batch.h"
#include "Conventions.h"
#include "Csv.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "Single.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace halvent;
using namespace halvent::cli;

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Description =
    "Air pollution index of SO2, NO2 and TSP or PM10: from concentrations in mg/m3 to the "
    "sub-indices, overall index, primary pollutant and grade (assess), or from indices back to "
    "concentrations (concentrations). Three values on the command line give one reading; "
    "without them a CSV file with a header row is read and written back with the results "
    "appended. Numbers use \".\" whatever the locale.";

const char* const Footer = R"(Files:
  assess finds its columns by header: so2, no2, tsp or pm10 in any case, or the
  Chinese names. concentrations takes three index columns (so2, no2, tsp or pm10,
  alone or followed by _index) or an overall index column (index, aqi, api or the
  Chinese names) with a primary pollutant column (primary, primary_pollutant or the
  Chinese name). Exit status: 0 every row converted, 1 a row failed, 2 usage error.

Examples:
  halvent-cli assess 0.12 0.12 0.3
  halvent-cli assess --format json --particulate pm10 0.051 -1 0.2
  halvent-cli concentrations 150 150 150
  halvent-cli concentrations --interval 120 80 120
  printf 'day,so2,no2,tsp\n1,0.05,0.08,0.3\n' | halvent-cli assess
  halvent-cli assess --unit ug --input daily.csv --output indices.csv
  halvent-cli concentrations --interval --particulate pm10 --input reports.csv
)";

// CLI11 takes "-1" as a value but "-.5" or "-$64" for an unknown option. Such a number-like
// argument gets a marker that keeps it a value; the marker comes off after parsing.
constexpr char ValueMarker = '\x1f';

bool LooksLikeNegativeNumber(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9') || arg[1] == '-') {
        return false;
    }
    return arg.find_first_not_of("0123456789.,+-eE $xXabcdefABCDEF", 1) == std::string_view::npos;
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

void PrintError(const std::string& text) {
    const std::string line = text + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// "\r12% 34567 rows" on a terminal, for a regular file, from the first second on.
class Progress {
public:
    Progress(int fd, bool enabled) {
        struct stat st {};
        enabled_ = enabled && ::isatty(STDERR_FILENO) && ::fstat(fd, &st) == 0 &&
                   S_ISREG(st.st_mode) && st.st_size > 0;
        size_ = enabled_ ? static_cast<double>(st.st_size) : 0;
        start_ = last_ = Clock::now();
    }
    void Update(std::uint64_t bytes, std::uint64_t rows) {
        if (!enabled_) {
            return;
        }
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            (shown_ && now - last_ < std::chrono::milliseconds(200))) {
            return;
        }
        last_ = now;
        shown_ = true;
        std::fprintf(stderr, "\r%3.0f%% %llu rows", 100.0 * static_cast<double>(bytes) / size_,
                     static_cast<unsigned long long>(rows));
    }
    void Clear() {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            shown_ = false;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_ = false;
    bool shown_ = false;
    double size_ = 0;
    Clock::time_point start_, last_;
};

struct BatchRun {
    BatchOptions options;
    char delimiter = ',';
    bool bom = false;
    std::string input = "-";
    std::string output = "-";
};

int RunBatch(BatchRun& run) {
    int fd = STDIN_FILENO;
    if (run.input != "-") {
        fd = ::open(run.input.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            errno = EISDIR;
        }
        if (fd < 0) {
            throw UsageError("cannot read " + run.input + ": " + std::strerror(errno));
        }
        run.options.inputName = run.input;
    }
    const std::unique_ptr<int, void (*)(int*)> closeInput(
        &fd, [](int* f) { *f != STDIN_FILENO&& ::close(*f); });

    // The output file is made only once the input opened, and replaces the old one at the end.
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<DescriptorSink> out;
    if (run.output == "-") {
        out = std::make_unique<DescriptorSink>(STDOUT_FILENO, "standard output");
    } else {
        file = std::make_unique<OutputFile>(run.output);
    }
    ByteSink& sink = file ? static_cast<ByteSink&>(*file) : *out;

    CsvWriter writer(run.delimiter, "\n", sink);
    if (run.bom) {
        writer.Raw("\xEF\xBB\xBF");
    }
    Progress progress(fd, true);
    BatchProcessor processor(run.options, writer, [&](std::string_view line) {
        progress.Clear();
        PrintError(std::string(line));
    });
    CsvReader reader(run.delimiter, processor);

    std::vector<char> block(1 << 16);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError("cannot read " + run.options.inputName + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(n);
        reader.Feed(std::string_view(block.data(), static_cast<std::size_t>(n)));
        progress.Update(total, processor.rows());
    }
    reader.Finish();
    progress.Clear();
    if (!processor.headerSeen()) {
        throw UsageError(run.options.inputName + ": no header row");
    }
    writer.Flush();
    if (file) {
        file->Commit();
    }
    return processor.failedRows() == 0 ? 0 : ExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{Description};
    app.name("halvent-cli");
    app.set_version_flag("--version", "halvent-cli " HALVENT_VERSION);
    app.footer(Footer);
    app.require_subcommand(1);

    std::string format = "text";
    app.add_option("--format", format, "Output of a single reading: text or json")
        ->check(CLI::IsMember({"text", "json"}));
    bool decimalComma = false;
    app.add_flag("--decimal-comma", decimalComma,
                 "Read and write numbers with \",\" (files then use \";\" between fields)");
    std::string delimiter;
    app.add_option("--delimiter", delimiter,
                   "Field separator of the files: one character or \"tab\" (default \",\")");
    std::string unit = "mg";
    app.add_option("--unit", unit, "Concentrations in mg (mg/m3) or ug (micrograms per m3)")
        ->check(CLI::IsMember({"mg", "ug"}));
    std::string particulate;
    app.add_option("--particulate", particulate,
                   "Particulate table: tsp (the windows' table) or pm10; in a file the header "
                   "chooses")
        ->check(CLI::IsMember({"tsp", "pm10"}));
    bool interval = false;
    app.add_flag("--interval", interval,
                 "concentrations: also the lowest and highest concentration giving each index");

    BatchRun run;
    app.add_option("--input", run.input, "CSV file to read, - for standard input (the default)");
    app.add_option("--output", run.output,
                   "CSV file to write, - for standard output (the default); replaced only when "
                   "complete");
    std::vector<std::string> columns;
    app.add_option("--column", columns,
                   "Column of a file by header: KEY=NAME, KEY one of so2, "
                   "no2, tsp, pm10, index, primary")
        ->take_all();
    app.add_flag("--allow-missing", run.options.allowMissing,
                 "An empty or NA cell is no measurement: the index is taken over the others");
    app.add_flag("--strict", run.options.strict, "Stop at the first row that fails");
    app.add_flag("--bom", run.bom, "Write a UTF-8 byte order mark first");

    std::vector<std::string> values;
    CLI::App* assess = app.add_subcommand(
        "assess", "Sub-indices, overall index, primary pollutant and grade from concentrations");
    assess->add_option("CONCENTRATION", values, "SO2 NO2 TSP (or PM10), one reading")->expected(3);
    CLI::App* concentrations = app.add_subcommand(
        "concentrations", "Concentration at which each pollutant reaches its index");
    concentrations->add_option("INDEX", values, "SO2 NO2 TSP (or PM10) indices, one reading")
        ->expected(3);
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

    Settings settings;
    settings.separator = decimalComma ? "," : ".";
    if (!particulate.empty()) {
        settings.particulate = particulate == "pm10" ? Particulate::PM10 : Particulate::TSP;
    }
    settings.microgram = unit == "ug";
    settings.interval = interval;

    if (!values.empty()) {
        if (app.count("--input") || app.count("--output") || !columns.empty() ||
            run.options.allowMissing || run.options.strict || run.bom) {
            PrintError("halvent-cli: three values on the command line read no file; file "
                       "options need no values");
            return ExitUsage;
        }
        const std::array<std::string, 3> texts{Unmarked(values[0]), Unmarked(values[1]),
                                               Unmarked(values[2])};
        const Format f = format == "json" ? Format::Json : Format::Text;
        try {
            const std::string text = assess->parsed() ? AssessReading(texts, settings, f)
                                                      : ConcentrationsReading(texts, settings, f);
            std::fwrite(text.data(), 1, text.size(), stdout);
        } catch (const ConvertError& e) {
            PrintError(ErrorBoxText(e.message()));
            return ExitFailed;
        }
        return std::fflush(stdout) == 0 ? 0 : ExitUsage;
    }

    run.options.direction = assess->parsed() ? Direction::Assess : Direction::Concentrations;
    run.options.settings = settings;
    run.delimiter = decimalComma ? ';' : ',';
    try {
        if (delimiter == "tab" || delimiter == "\\t") {
            delimiter = "\t";
        }
        if (!delimiter.empty()) {
            if (delimiter.size() != 1 || delimiter[0] == '"' || delimiter[0] == '\n' ||
                delimiter[0] == '\r') {
                throw UsageError("--delimiter takes one character other than a quote or a line "
                                 "break, or \"tab\"");
            }
            run.delimiter = delimiter[0];
        }
        if (decimalComma && run.delimiter == ',') {
            throw UsageError("--decimal-comma writes \",\" inside numbers: choose another "
                             "--delimiter");
        }
        if (format != "text") {
            throw UsageError("--format is for single readings; files are CSV");
        }
        for (const std::string& column : columns) {
            const std::size_t equals = column.find('=');
            if (equals == std::string::npos) {
                throw UsageError("--column " + column + ": expected KEY=NAME");
            }
            run.options.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
        }
        return RunBatch(run);
    } catch (const UsageError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const CsvError& e) {
        PrintError(run.options.inputName + ":" + std::to_string(e.line()) + ": " + e.what());
        return ExitUsage;
    } catch (const IoError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const StrictStop&) {
        return ExitFailed;
    }
}
