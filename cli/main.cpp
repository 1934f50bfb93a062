// halvent-cli: the index core from the shell, for single readings and for CSV files.
#include "AqiCommand.h"
#include "AsciiText.h"
#include "Batch.h"
#include "BatchRun.h"
#include "Conventions.h"
#include "Csv.h"
#include "HourlyCommand.h"
#include "JsonLines.h"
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
    "the results appended. Numbers use \".\" whatever the locale. aqi computes China's air "
    "quality index (HJ 633) from SO2, NO2, PM10, PM2.5, CO and O3, or with --reverse the "
    "concentrations behind a published AQI.";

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

AQI (aqi):
  One reading is KEY=VALUE pairs, any subset of so2 no2 pm10 pm2.5 co o3 (the
  1-hour value) o3_8h and, hourly, so2_24h (or each value's own key, as pm10_24h):
  a value left out is not assessed. In ug/m3 as the standard publishes them, CO
  in mg/m3 (--unit mg: all in mg/m3). Without --standard a reading uses the
  newest edition built; a file needs it. Files: columns by header (those names in
  any case, pm25, or 二氧化硫 二氧化氮 可吸入颗粒物 细颗粒物 一氧化碳 臭氧 臭氧1小时
  臭氧8小时; --column KEY=NAME), appended: each value's KEY_iaqi (so2_24h_iaqi,
  o3_8h_iaqi, ...), aqi, primary, exceeding, level, category, beyond_scale (values
  above their table: IAQI 500), standard, error. A negative concentration fails
  its row. --reverse reads aqi and primary (or 空气质量指数, 首要污染物) and writes
  each value's KEY_low and KEY_high: the concentrations above KEY_low (open end)
  and at most KEY_high (closed end) give the AQI; a pollutant not primary gets
  its upper bound only, and so do O3's two values. SO2 1-hour and O3 8-hour
  values above 800 ug/m3 are assessed by the other value and are left out of the
  ranges.

Examples:
  halvent-cli assess 0.12 0.12 0.3
  halvent-cli assess --format json --particulate pm10 0.051 0.082 0.2
  halvent-cli concentrations 150 150 150
  halvent-cli concentrations --interval 120 80 120
  printf 'day,so2,no2,tsp\n1,0.05,0.08,0.3\n' | halvent-cli assess
  halvent-cli assess --unit ug daily.csv --output indices.csv
  halvent-cli concentrations --interval --particulate pm10 --input reports.csv
  halvent-cli aqi pm2.5=60 pm10=40 so2=5 no2=20 co=0.5 o3=50 o3_8h=40
  halvent-cli aqi --format json --report hourly so2=900 so2_24h=120
  halvent-cli aqi --reverse aqi=82 primary=PM2.5
  halvent-cli aqi --standard hj633-2012 daily.csv --output daily-aqi.csv
  halvent-cli aqi --standard hj633-2012 --reverse --input reports.csv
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
    JobFactory job; // another subcommand's rows than the direction's
    std::string input = "-";
    std::string output = "-";
    bool jsonLines = false; // --format jsonl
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
    ByteSink& fileSink = file ? static_cast<ByteSink&>(*file) : *out;
    std::unique_ptr<JsonLinesSink> json;
    if (run.jsonLines) {
        json = std::make_unique<JsonLinesSink>(fileSink, run.settings.decimalComma ? "," : ".");
    }
    ByteSink& sink = json ? static_cast<ByteSink&>(*json) : fileSink;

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
    const JobFactory job =
        run.job ? run.job : [direction](const BatchOptions& o) { return MakeJob(direction, o); };
    const int status = RunCsv(
        run.settings, job, read, sink,
        [&](std::string_view line) {
            progress.Clear();
            PrintError(std::string(line));
        },
        [&](std::uint64_t bytes, std::uint64_t rows) { progress.Update(bytes, rows); });
    progress.Clear();
    if (json) {
        json->Finish();
    }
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
    app.add_option("--format", format,
                   "Output of a single reading: text or json; jsonl writes a file's rows as one "
                   "JSON object each instead of CSV")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json", "jsonl"}));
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
                   "Concentrations in mg (mg/m3) or ug (micrograms per m3); the default: mg, "
                   "for aqi ug (CO always mg/m3)")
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
    std::string standard;
    app.add_option("--standard", standard,
                   "aqi: the edition, one of " + AqiStandardKeyList() +
                       " (needed for files; a reading without it takes the newest built)")
        ->type_name("EDITION");
    std::string report = "daily";
    app.add_option("--report", report, "aqi: daily (日报, the default) or hourly (实时报)")
        ->type_name("REPORT")
        ->check(CLI::IsMember({"daily", "hourly"}));
    AqiSettings aqiSettings;
    app.add_flag("--reverse", aqiSettings.reverse,
                 "aqi: from a published AQI and primary pollutant to each value's concentration "
                 "range (low, high]");

    HourlySettings hourly;
    bool fromHourly = false;
    app.add_flag("--from-hourly", fromHourly,
                 "aqi: read hourly files or folders (station rows, station columns or long), "
                 "average them per station and assess each day (--report daily) or hour");
    std::string layout;
    app.add_option("--layout", layout,
                   "aqi --from-hourly: station-rows, station-columns or long (default: the "
                   "header's)")
        ->type_name("LAYOUT")
        ->check(CLI::IsMember({"station-rows", "station-columns", "long"}));
    std::string day = "ending";
    app.add_option("--day", day,
                   "aqi --from-hourly: hours labelled by the hour they end (ending: a day is "
                   "01:00 ... 24:00, the platform's) or start (starting: 00:00 ... 23:00)")
        ->type_name("LABEL")
        ->check(CLI::IsMember({"ending", "starting"}));
    app.add_flag("--check", hourly.check,
                 "aqi --from-hourly --report hourly: compare the published AQI and primary "
                 "pollutants with the computed ones (a check column; exit 1 when any differs)");
    std::string particulates = "24h";
    app.add_option("--particulates", particulates,
                   "aqi --from-hourly --report hourly: 1h takes PM10 and PM2.5 from their "
                   "1-hour values and no O3 8-hour value, as the platform published")
        ->type_name("PERIOD")
        ->check(CLI::IsMember({"1h", "24h"}));

    app.add_option("--threads", hourly.threads,
                   "aqi --from-hourly: threads that parse the files (default: one per core)")
        ->type_name("N")
        ->check(CLI::Range(1, 64));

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
                   "no2, tsp, pm10, index, primary (aqi: " +
                       AqiColumnKeyList() +
                       "; with --reverse aqi, primary); one --column per column")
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
    CLI::App* aqi = app.add_subcommand(
        "aqi", "China's air quality index (HJ 633): IAQI, AQI, primary pollutant and level");
    aqi->add_option("VALUE", values,
                    "KEY=VALUE pairs (pm2.5=60 o3_8h=40; aqi=82 primary=PM2.5 with --reverse), "
                    "one reading; or one FILE")
        ->expected(0, -1);
    for (CLI::App* sub : {assess, concentrations, aqi}) {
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
    const bool aqiRun = aqi->parsed();
    if (aqiRun && fromHourly) {
        if (standard.empty()) {
            PrintError("halvent-cli: aqi --from-hourly needs --standard (" + AqiStandardKeyList() +
                       ")");
            return ExitUsage;
        }
        try {
            hourly.aqi.edition = ParseAqiStandard(standard);
            for (const std::string& column : columns) {
                const std::size_t equals = column.find('=');
                if (equals == std::string::npos) {
                    throw UsageError("--column " + column + ": expected KEY=NAME, KEY one of " +
                                     HourlyColumnKeyList());
                }
                hourly.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
            }
        } catch (const UsageError& e) {
            PrintError(std::string("halvent-cli: ") + e.what());
            return ExitUsage;
        }
        hourly.aqi.report = report == "hourly" ? AqiReport::Hourly : AqiReport::Daily;
        hourly.layout = layout.empty() ? HourlyLayout::Auto : *FindHourlyLayout(layout);
        hourly.day = day == "starting" ? HourlyDay::StartLabelled : HourlyDay::EndLabelled;
        hourly.platformHourly = particulates == "1h";
        hourly.jsonLines = format == "jsonl";
        if (app.count("--input")) {
            values.push_back(run.input);
        }
        return RunFromHourly(hourly, values, run.output);
    }
    if (fromHourly || !layout.empty() || hourly.check || app.count("--particulates") ||
        app.count("--day") || app.count("--threads")) {
        PrintError("halvent-cli: --from-hourly, --layout, --day, --check, --particulates and "
                   "--threads are for aqi --from-hourly");
        return ExitUsage;
    }
    if (aqiRun) {
        try {
            if (!standard.empty()) {
                aqiSettings.edition = ParseAqiStandard(standard);
            }
            aqiSettings.report = report == "hourly" ? AqiReport::Hourly : AqiReport::Daily;
            aqiSettings.milligram = app.count("--unit") > 0 && unit == "mg";
            if (interval || !particulate.empty()) {
                throw UsageError(std::string(interval ? "--interval" : "--particulate") +
                                 " is for the old index; aqi --reverse gives ranges");
            }
            if (values.size() == 1 && ::access(values[0].c_str(), F_OK) == 0) {
                // A file whose name holds "=" is still a file.
            } else if (IsAqiReading(values)) {
                if (app.count("--input") || app.count("--output") || !columns.empty() ||
                    options.allowMissing || na->count() > 0 || options.strict || run.settings.bom) {
                    throw UsageError("a reading on the command line reads no file; file options "
                                     "need no values");
                }
                if (format == "jsonl") {
                    throw UsageError("--format jsonl is for files; a reading takes text or json");
                }
                std::string text;
                try {
                    text = AqiReading(values, aqiSettings, decimalComma ? "," : ".",
                                      format == "json" ? Format::Json : Format::Text);
                } catch (const ConvertError& e) {
                    PrintError(ErrorBoxText(e.message()));
                    return ExitFailed;
                }
                return WriteStandardOutput(text, 0);
            } else if (values.size() > 1) {
                throw UsageError(std::to_string(values.size()) +
                                 " values: a reading takes KEY=VALUE pairs (pm2.5=60 o3_8h=40), "
                                 "and a file is read alone (one FILE or --input)");
            }
            if (!aqiSettings.edition) {
                throw UsageError("aqi on a file needs --standard (" + AqiStandardKeyList() +
                                 "), so that a series keeps its meaning when a new edition is "
                                 "built");
            }
        } catch (const UsageError& e) {
            PrintError(std::string("halvent-cli: ") + e.what());
            return ExitUsage;
        }
    } else if (!standard.empty() || app.count("--report") || aqiSettings.reverse) {
        PrintError("halvent-cli: --standard, --report and --reverse are for aqi");
        return ExitUsage;
    }
    const Direction direction = assess->parsed() ? Direction::Assess : Direction::Concentrations;
    const std::string what = direction == Direction::Assess ? "concentrations" : "indices";

    for (const std::string& value : aqiRun ? std::vector<std::string>() : values) {
        if (LooksLikeColumnChoice(value) && ::access(value.c_str(), F_OK) != 0) {
            PrintError("halvent-cli: " + value +
                       ": each --column takes one KEY=NAME; give "
                       "--column before each (--column so2=S --column no2=N)");
            return ExitUsage;
        }
    }
    if (!aqiRun && (values.size() == 2 || values.size() > 3)) {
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

    if (values.size() == 3 && !aqiRun) {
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
        if (format == "jsonl") {
            PrintError("halvent-cli: --format jsonl is for files; a reading takes text or json");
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
        inputHint = aqiRun ? " (a reading takes KEY=VALUE pairs: pm2.5=60 o3_8h=40)"
                           : " (one reading takes three " + what + ": SO2 NO2 TSP, or PM10)";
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
        if (format == "json") {
            throw UsageError("--format is for single readings; files are CSV, or JSON lines with "
                             "--format jsonl");
        }
        run.jsonLines = format == "jsonl";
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
        if (aqiRun) {
            CheckAqiColumnKeys(aqiSettings, options.columns);
            run.job = [aqiSettings](const BatchOptions& o) { return MakeAqiJob(aqiSettings, o); };
        } else {
            CheckColumnKeys(direction, options.columns);
        }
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
