// halvent-cli: the index core from the shell, for single readings and for CSV files.
#include "AsciiText.h"
#include "Batch.h"
#include "BatchRun.h"
#include "Conventions.h"
#include "Csv.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "Rows.h"
#include "Single.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sstream>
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
    "one FILE (or --input, or standard input) is a CSV file with a header row, written back with "
    "the results appended. Numbers use \".\" whatever the locale.";

const char* const Footer = R"(CSV files:
  assess finds its columns by header: so2, no2, tsp or pm10 in any case, or the
  Chinese names. concentrations takes three index columns (so2, no2, tsp or pm10,
  alone or followed by _index) or an overall index column (index, aqi, api or the
  Chinese names) with a primary pollutant column (primary, primary_pollutant or the
  Chinese name). The header line's ",", ";" or tab separates the fields unless
  --delimiter says otherwise; a ";" file has decimal commas. Index 999 marks a
  reading above the table: it has no concentration. A negative concentration and an
  index outside 0-500 and 999 fail their row. Exit status: 0 every row converted,
  1 a row failed, 2 usage error.

Examples:
  halvent-cli assess 0.12 0.12 0.3
  halvent-cli assess --format json --particulate pm10 0.051 0.082 0.2
  halvent-cli concentrations 150 150 150
  halvent-cli concentrations --interval 120 80 120
  printf 'day,so2,no2,tsp\n1,0.05,0.08,0.3\n' | halvent-cli assess
  halvent-cli assess --unit ug daily.csv --output indices.csv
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
    explicit Progress(int fd) {
        struct stat st {};
        enabled_ = ::isatty(STDERR_FILENO) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                   st.st_size > 0;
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
    RunSettings settings;
    Direction direction = Direction::Assess;
    std::string input = "-";
    std::string output = "-";
};

// The input descriptor, closed at the end unless it is standard input.
class Input {
public:
    Input(const std::string& path, const std::string& hint) {
        if (path == "-") {
            return;
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            errno = EISDIR;
        }
        if (fd_ < 0) {
            throw UsageError("cannot read " + path + ": " + std::strerror(errno) + hint);
        }
    }
    ~Input() {
        if (fd_ != STDIN_FILENO) {
            ::close(fd_);
        }
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = STDIN_FILENO;
};

int RunBatch(BatchRun& run, const std::string& inputHint) {
    const Input input(run.input, inputHint);
    const int fd = input.fd();
    BatchOptions& options = run.settings.batch;
    if (run.input != "-") {
        options.inputName = run.input;
    }

    // The output file is made only once the input opened, and replaces the old one at the end.
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<DescriptorSink> out;
    if (run.output == "-") {
        out = std::make_unique<DescriptorSink>(STDOUT_FILENO, "standard output");
    } else {
        file = std::make_unique<OutputFile>(run.output);
    }
    ByteSink& sink = file ? static_cast<ByteSink&>(*file) : *out;

    Progress progress(fd);
    const auto read = [&](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                throw IoError("cannot read " + options.inputName + ": " + std::strerror(errno));
            }
        }
    };
    const Direction direction = run.direction;
    const int status = RunCsv(
        run.settings, [direction](const BatchOptions& o) { return MakeJob(direction, o); }, read,
        sink,
        [&](std::string_view line) {
            progress.Clear();
            PrintError(std::string(line));
        },
        [&](std::uint64_t bytes, std::uint64_t rows) { progress.Update(bytes, rows); });
    progress.Clear();
    if (file) {
        file->Commit();
    }
    return status;
}

// Text for standard output, written at once; what fails to reach it is an error with the
// reason (exit status 2), never a silent success.
int WriteStandardOutput(std::string_view text, int status) {
    try {
        DescriptorSink(STDOUT_FILENO, "standard output").Write(text);
    } catch (const IoError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    }
    return status;
}

// "so2=S" as a value: the second KEY=NAME after one --column.
bool LooksLikeColumnChoice(std::string_view value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = TrimBlanks(value.substr(0, equals));
    for (std::string_view k : {"so2", "no2", "tsp", "pm10", "index", "primary"}) {
        if (EqualIgnoringAsciiCase(key, k)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{Description};
    app.name("halvent-cli");
    app.set_version_flag("--version", "halvent-cli " HALVENT_VERSION);
    app.footer(Footer);
    app.get_formatter()->column_width(32);
    app.require_subcommand(1);

    std::string format = "text";
    app.add_option("--format", format, "Output of a single reading: text or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}));
    bool decimalComma = false;
    app.add_flag("--decimal-comma", decimalComma,
                 "Read and write numbers with \",\" (files then use \";\" or tab between "
                 "fields)");
    std::string delimiter;
    app.add_option("--delimiter", delimiter,
                   "Field separator of the files: one character or \"tab\" (default: the header "
                   "line's \",\", \";\" or tab)")
        ->type_name("CHAR");
    std::string unit = "mg";
    app.add_option("--unit", unit,
                   "Concentrations in mg (mg/m3, the default) or ug (micrograms per m3)")
        ->type_name("UNIT")
        ->check(CLI::IsMember({"mg", "ug"}));
    std::string particulate;
    app.add_option("--particulate", particulate,
                   "Particulate table: tsp, the default, is the TSP table (the desktop "
                   "program's); pm10 the PM10 table; in a file the header chooses")
        ->type_name("TABLE")
        ->check(CLI::IsMember({"tsp", "pm10"}));
    bool interval = false;
    app.add_flag("--interval", interval,
                 "concentrations: also the lowest and highest concentration giving each index");

    BatchRun run;
    BatchOptions& options = run.settings.batch;
    app.add_option("--input", run.input,
                   "CSV file to read, - for standard input (the default); also given as the one "
                   "FILE after the subcommand")
        ->type_name("FILE");
    app.add_option("--output", run.output,
                   "CSV file to write, - for standard output (the default); replaced only when "
                   "complete, through a symbolic link and with the old file's mode")
        ->type_name("FILE");
    std::vector<std::string> columns;
    app.add_option("--column", columns,
                   "Column of a file by header: KEY=NAME, KEY one of so2, "
                   "no2, tsp, pm10, index, primary; one --column per column")
        ->type_name("KEY=NAME")
        ->allow_extra_args(false)
        ->take_all();
    app.add_flag("--allow-missing", options.allowMissing,
                 "An empty cell or a marker (NA, N/A, #N/A, NaN, null in any case) is no "
                 "measurement: the index is taken over the others");
    std::string naList;
    CLI::Option* na = app.add_option("--na", naList,
                                     "Comma-separated markers of a missing value instead of NA, "
                                     "N/A, #N/A, NaN, null; implies --allow-missing")
                          ->type_name("LIST");
    app.add_flag("--strict", options.strict,
                 "Stop at the first row that fails (standard output keeps the rows before it, "
                 "an --output file stays untouched)");
    app.add_flag("--bom", run.settings.bom,
                 "Write a UTF-8 byte order mark first (a file read with one gets one anyway)");

    std::vector<std::string> values;
    CLI::App* assess = app.add_subcommand(
        "assess", "Sub-indices, overall index, primary pollutant and grade from concentrations");
    assess
        ->add_option("CONCENTRATION", values,
                     "SO2 NO2 TSP (or PM10), one reading; or one FILE to read")
        ->expected(0, -1);
    CLI::App* concentrations = app.add_subcommand(
        "concentrations", "Concentration at which each pollutant reaches its index");
    concentrations
        ->add_option("INDEX", values, "SO2 NO2 TSP (or PM10) indices, one reading; or one FILE")
        ->expected(0, -1);
    for (CLI::App* sub : {assess, concentrations}) {
        sub->fallthrough();
    }

    try {
        std::vector<std::string> args = ReversedArguments(argc, argv);
        app.parse(args);
    } catch (const CLI::Success& e) {
        std::ostringstream out, err;
        const int status = app.exit(e, out, err);
        std::fputs(err.str().c_str(), stderr);
        return WriteStandardOutput(out.str(), status);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return ExitUsage;
    }
    for (std::string& value : values) {
        value = Unmarked(std::move(value));
    }
    const Direction direction = assess->parsed() ? Direction::Assess : Direction::Concentrations;
    const std::string what = direction == Direction::Assess ? "concentrations" : "indices";

    for (const std::string& value : values) {
        if (LooksLikeColumnChoice(value) && ::access(value.c_str(), F_OK) != 0) {
            PrintError("halvent-cli: " + value +
                       ": each --column takes one KEY=NAME; give "
                       "--column before each (--column so2=S --column no2=N)");
            return ExitUsage;
        }
    }
    if (values.size() == 2 || values.size() > 3) {
        PrintError("halvent-cli: " + std::to_string(values.size()) +
                   " values: one reading takes three " + what +
                   ", SO2 NO2 TSP (or PM10), and a file is read alone (one FILE or --input)");
        return ExitUsage;
    }

    Settings settings;
    settings.separator = decimalComma ? "," : ".";
    if (!particulate.empty()) {
        settings.particulate = particulate == "pm10" ? Particulate::PM10 : Particulate::TSP;
    }
    settings.microgram = unit == "ug";
    settings.interval = interval;

    if (values.size() == 3) {
        if (app.count("--input") || app.count("--output") || !columns.empty() ||
            options.allowMissing || na->count() > 0 || options.strict || run.settings.bom) {
            PrintError("halvent-cli: three values on the command line read no file; file "
                       "options need no values");
            return ExitUsage;
        }
        if (interval && assess->parsed()) {
            PrintError("halvent-cli: --interval is for concentrations");
            return ExitUsage;
        }
        const std::array<std::string, 3> texts{values[0], values[1], values[2]};
        const Format f = format == "json" ? Format::Json : Format::Text;
        std::string text;
        try {
            text = assess->parsed() ? AssessReading(texts, settings, f)
                                    : ConcentrationsReading(texts, settings, f);
        } catch (const ConvertError& e) {
            PrintError(ErrorBoxText(e.message()));
            return ExitFailed;
        }
        return WriteStandardOutput(text, 0);
    }

    // A single value that is no file was perhaps meant as a reading.
    std::string inputHint;
    if (values.size() == 1) {
        if (app.count("--input")) {
            PrintError("halvent-cli: two input files, " + values[0] + " and --input " + run.input +
                       ": one run reads one file");
            return ExitUsage;
        }
        run.input = values[0];
        inputHint = " (one reading takes three " + what + ": SO2 NO2 TSP, or PM10)";
    }

    run.direction = direction;
    options.settings = settings;
    run.settings.decimalComma = decimalComma;
    if (na->count() > 0) {
        options.allowMissing = true;
        options.naMarkers.clear();
        for (std::size_t start = 0; start <= naList.size();) {
            const std::size_t comma = std::min(naList.find(',', start), naList.size());
            const std::string_view marker =
                TrimBlanks(std::string_view(naList).substr(start, comma - start));
            if (!marker.empty()) {
                options.naMarkers.emplace_back(marker);
            }
            start = comma + 1;
        }
    }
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
            run.settings.delimiter = delimiter[0];
        }
        if (decimalComma && run.settings.delimiter == ',') {
            throw UsageError("--decimal-comma writes \",\" inside numbers: choose another "
                             "--delimiter");
        }
        if (interval && direction == Direction::Assess) {
            throw UsageError("--interval is for concentrations");
        }
        if (format != "text") {
            throw UsageError("--format is for single readings; files are CSV");
        }
        for (const std::string& column : columns) {
            const std::size_t equals = column.find('=');
            if (equals == std::string::npos) {
                throw UsageError(
                    "--column " + column +
                    ": expected KEY=NAME, KEY one of so2, "
                    "no2, tsp, pm10" +
                    (direction == Direction::Concentrations ? ", index, primary" : "") +
                    " and NAME the column's header");
            }
            options.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
        }
        CheckColumnKeys(direction, options.columns);
        return RunBatch(run, inputHint);
    } catch (const UsageError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const CsvError& e) {
        PrintError(options.inputName + ":" + std::to_string(e.line()) + ": " + e.what());
        return ExitUsage;
    } catch (const IoError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const StrictStop&) {
        return ExitFailed;
    }
}
