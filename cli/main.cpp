// halvent-cli: the index core from the shell, for single readings and for CSV files.
#include "AqiCommand.h"
#include "Batch.h"
#include "BatchRun.h"
#include "Csv.h"
#include "Help.h"
#include "HourlyCommand.h"
#include "JsonLines.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "Rows.h"
#include "RunRequest.h"
#include "Single.h"
#include "WindowTexts.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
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

// CLI11 takes "-1" as a value but "-.5" or "-$64" for an unknown option. Such a number-like
// argument gets a marker that keeps it a value; the marker comes off every value as CLI11
// takes it, before any check.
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

int RunBatch(ParsedRun& run) {
    const Input input(run.input, run.inputHint);
    const int fd = input.fd();
    BatchOptions& options = run.run.batch;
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
        json = std::make_unique<JsonLinesSink>(fileSink, run.run.decimalComma ? "," : ".");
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
    const int status = RunCsv(
        run.run, run.job, read, sink,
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

// aqi --from-hourly: the request's hourly options over the aqi settings ParseRun checked.
int RunHourlyFiles(const ParsedRun& run, const RunRequest& request) {
    HourlySettings hourly;
    hourly.aqi = run.aqi;
    if (hourly.aqi.inForce && hourly.aqi.dateColumn.empty()) {
        // The averaged rows carry their day or hour in the first column.
        hourly.aqi.dateColumn = hourly.aqi.report == AqiReport::Daily ? "date" : "time";
    }
    for (const std::string& column : request.columns) {
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            throw UsageError("--column " + column + ": expected KEY=NAME, KEY one of " +
                             HourlyColumnKeyList());
        }
        hourly.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
    }
    hourly.layout = request.layout ? *FindHourlyLayout(*request.layout) : HourlyLayout::Auto;
    hourly.day = request.day == "starting" ? HourlyDay::StartLabelled : HourlyDay::EndLabelled;
    hourly.aqi.hourEnding =
        hourly.aqi.report == AqiReport::Hourly && hourly.day == HourlyDay::EndLabelled;
    hourly.check = request.check;
    hourly.jsonLines = run.jsonLines;
    if (request.threads) {
        hourly.threads = static_cast<unsigned>(std::stoul(*request.threads));
    }
    return RunFromHourly(hourly, run.values, run.output);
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

std::string AssessCommand(const ParsedRun& run, Format format) {
    const auto& v = run.values;
    return AssessReading({v[0], v[1], v[2]}, run.settings, format);
}

std::string ConcentrationsCommand(const ParsedRun& run, Format format) {
    const auto& v = run.values;
    return ConcentrationsReading({v[0], v[1], v[2]}, run.settings, format);
}

std::string AqiCommand(const ParsedRun& run, Format format) {
    return AqiReading(run.values, run.aqi, run.settings.separator, format);
}

// The subcommands: name, summary, the values after it, the options it alone takes (the others
// are every subcommand's) and what one reading on the command line gives.
struct Tool {
    const char* name;
    Subcommand subcommand;
    const char* summary;
    const char* valueName;
    const char* valueHelp;
    std::vector<std::string> options;
    std::string (*reading)(const ParsedRun& run, Format format);
    std::string (*help)(); // the text under its options
};

const Tool Tools[] = {
    {"assess",
     Subcommand::Assess,
     "Sub-indices, overall index, primary pollutant and grade from concentrations",
     "CONCENTRATION",
     "SO2 NO2 TSP (or PM10), one reading; or one FILE to read",
     {"--particulate"},
     AssessCommand,
     FilesHelp},
    {"concentrations",
     Subcommand::Concentrations,
     "Concentration at which each pollutant reaches its index",
     "INDEX",
     "SO2 NO2 TSP (or PM10) indices, one reading; or one FILE",
     {"--particulate", "--interval"},
     ConcentrationsCommand,
     FilesHelp},
    {"aqi",
     Subcommand::Aqi,
     "China's air quality index (HJ 633): IAQI, AQI, primary pollutant and level",
     "VALUE",
     "KEY=VALUE pairs (pm2.5=60 o3_8h=40; aqi=82 primary=PM2.5 with --reverse), one reading; or "
     "one FILE",
     {"--standard", "--report", "--reverse", "--particulates", "--date-column", "--from-hourly",
      "--layout", "--day", "--check", "--threads"},
     AqiCommand,
     AqiHelp},
};

bool IsOwnOption(const Tool& tool, const std::string& name) {
    return std::find(tool.options.begin(), tool.options.end(), name) != tool.options.end();
}

// A subcommand's --help lists the options it takes: those of every subcommand and its own. They
// are defined once, on the program, so the program's --help stays the whole overview.
class ToolFormatter : public CLI::Formatter {
public:
    ToolFormatter(const CLI::App& app, const Tool& tool) {
        column_width(32);
        for (const CLI::Option* option : app.get_options()) {
            const std::string name = option->get_name();
            if (name == "--help" || name == "--version") {
                continue;
            }
            const bool another =
                std::any_of(std::begin(Tools), std::end(Tools),
                            [&](const Tool& t) { return &t != &tool && IsOwnOption(t, name); });
            if (IsOwnOption(tool, name) || !another) {
                options_.push_back(option);
            }
        }
    }
    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option*> opts) const override {
        if (!positional) {
            opts.insert(opts.end(), options_.begin(), options_.end());
        }
        return CLI::Formatter::make_group(std::move(group), positional, std::move(opts));
    }

private:
    std::vector<const CLI::Option*> options_;
};

// The options as typed, bound to CLI11; RunRequest says which were given.
struct Typed {
    std::string unit = "mg";
    std::string report = "daily";
    std::string particulates = "24h";
    std::string dateColumn = "date";
    std::string layout;
    std::string day = "ending";
    std::string threads;
    std::string input = "-";
    std::string output = "-";
    std::string na;
};

void AddOptions(CLI::App& app, RunRequest& request, Typed& typed) {
    app.add_option("--format", request.format,
                   "Output of a single reading: text or json; jsonl writes a file's rows as one "
                   "JSON object each instead of CSV")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json", "jsonl"}));
    app.add_flag("--decimal-comma", request.decimalComma,
                 "Read and write numbers with \",\" (files then use \";\" or tab between "
                 "fields)");
    app.add_option("--delimiter", request.delimiter,
                   "Field separator of the files: one character or \"tab\" (default: the header "
                   "line's \",\", \";\" or tab)")
        ->type_name("CHAR");
    app.add_option("--unit", typed.unit,
                   "Concentrations in mg (mg/m3) or ug (micrograms per m3); the default: mg, "
                   "for aqi ug (CO always mg/m3)")
        ->type_name("UNIT")
        ->check(CLI::IsMember({"mg", "ug"}));
    app.add_option("--particulate", request.particulate,
                   "Particulate table: tsp, the default, is the TSP table (the desktop "
                   "program's); pm10 the PM10 table; in a file the header chooses")
        ->type_name("TABLE")
        ->check(CLI::IsMember({"tsp", "pm10"}));
    app.add_flag("--interval", request.interval,
                 "concentrations: also the lowest and highest concentration giving each index");
    app.add_option("--standard", request.standard,
                   "aqi: the edition, one of " + AqiStandardKeyList() + ", or " +
                       std::string(InForceKey) +
                       ": each row's edition by its date (before 2026-03-01 hj633-2012). Needed "
                       "for files; a reading without it takes the newest built")
        ->type_name("EDITION");
    app.add_option("--particulates", typed.particulates,
                   "aqi --report hourly: 24h, the 2012 text's 24-hour moving PM10 and PM2.5, or "
                   "1h, the 1-hour values on the daily breakpoints and no O3 8-hour, as the "
                   "national platform published the 2012 hourly report (2026 always takes 1h)")
        ->type_name("PERIOD")
        ->check(CLI::IsMember({"24h", "1h"}));
    app.add_flag("--from-hourly", request.fromHourly,
                 "aqi: read hourly files or folders (station rows, station columns or long), "
                 "average them per station and assess each day (--report daily) or hour");
    app.add_option("--layout", typed.layout,
                   "aqi --from-hourly: station-rows, station-columns or long (default: the "
                   "header's)")
        ->type_name("LAYOUT")
        ->check(CLI::IsMember({"station-rows", "station-columns", "long"}));
    app.add_option("--day", typed.day,
                   "aqi --from-hourly: hours labelled by the hour they end (ending: a day is "
                   "01:00 ... 24:00, the platform's) or start (starting: 00:00 ... 23:00)")
        ->type_name("LABEL")
        ->check(CLI::IsMember({"ending", "starting"}));
    app.add_flag("--check", request.check,
                 "aqi --from-hourly --report hourly: compare the published AQI and primary "
                 "pollutants with the computed ones (a check column; exit 1 when any differs)");
    app.add_option("--threads", typed.threads,
                   "aqi --from-hourly: threads that parse the files (default: one per core)")
        ->type_name("N")
        ->check(CLI::Range(1, 64));
    app.add_option("--date-column", typed.dateColumn,
                   "aqi --standard in-force: the column of each row's date (default: date), an "
                   "ISO date or a date-time starting with one")
        ->type_name("NAME");
    app.add_option("--report", typed.report, "aqi: daily (日报, the default) or hourly (实时报)")
        ->type_name("REPORT")
        ->check(CLI::IsMember({"daily", "hourly"}));
    app.add_flag("--reverse", request.reverse,
                 "aqi: from a published AQI and primary pollutant to each value's concentration "
                 "range (low, high]");
    app.add_option("--input", typed.input,
                   "CSV file to read, - for standard input (the default); also given as the one "
                   "FILE after the subcommand")
        ->type_name("FILE");
    app.add_option("--output", typed.output,
                   "CSV file to write, - for standard output (the default); replaced only when "
                   "complete, through a symbolic link and with the old file's mode")
        ->type_name("FILE");
    app.add_option("--column", request.columns,
                   "Column of a file by header: KEY=NAME, KEY one of so2, "
                   "no2, tsp, pm10, index, primary (aqi: " +
                       AqiColumnKeyList() +
                       "; with --reverse aqi, primary); one --column per column")
        ->type_name("KEY=NAME")
        ->allow_extra_args(false)
        ->take_all();
    app.add_flag("--allow-missing", request.allowMissing,
                 "An empty cell or a marker (NA, N/A, #N/A, NaN, null in any case) is no "
                 "measurement: the index is taken over the others");
    app.add_option("--na", typed.na,
                   "Comma-separated markers of a missing value instead of NA, "
                   "N/A, #N/A, NaN, null; implies --allow-missing")
        ->type_name("LIST");
    app.add_flag("--strict", request.strict,
                 "Stop at the first row that fails (standard output keeps the rows before it, "
                 "an --output file stays untouched)");
    app.add_flag("--bom", request.bom,
                 "Write a UTF-8 byte order mark first (a file read with one gets one anyway)");
}

bool FileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The command line as a request and the subcommand it names. Throws CLI11's exceptions.
const Tool& ParseCommandLine(CLI::App& app, int argc, char** argv, RunRequest& request) {
    Typed typed;
    AddOptions(app, request, typed);
    std::vector<CLI::App*> subs;
    for (const Tool& tool : Tools) {
        CLI::App* sub = app.add_subcommand(tool.name, tool.summary);
        sub->add_option(tool.valueName, request.values, tool.valueHelp)->expected(0, -1);
        sub->fallthrough();
        sub->formatter(std::make_shared<ToolFormatter>(app, tool));
        sub->footer(tool.help());
        subs.push_back(sub);
    }
    // Every value loses its marker before it is checked or stored, an option's as a positional's.
    std::vector<CLI::App*> owners = subs;
    owners.push_back(&app);
    for (CLI::App* owner : owners) {
        for (CLI::Option* option : owner->get_options()) {
            if (option->get_type_size() != 0) {
                option->transform(Unmarked);
            }
        }
    }
    std::vector<std::string> args = ReversedArguments(argc, argv);
    app.parse(args);

    const auto given = [&](const char* name, std::string& value) -> std::optional<std::string> {
        return app.count(name) > 0 ? std::optional(value) : std::nullopt;
    };
    request.unit = given("--unit", typed.unit);
    request.report = given("--report", typed.report);
    request.particulates = given("--particulates", typed.particulates);
    request.dateColumn = given("--date-column", typed.dateColumn);
    request.layout = given("--layout", typed.layout);
    request.day = given("--day", typed.day);
    request.threads = given("--threads", typed.threads);
    request.input = given("--input", typed.input);
    request.output = given("--output", typed.output);
    request.na = given("--na", typed.na);
    request.exists = FileExists;
    const std::size_t chosen = static_cast<std::size_t>(
        std::find_if(subs.begin(), subs.end(), [](CLI::App* sub) { return sub->parsed(); }) -
        subs.begin());
    request.subcommand = Tools[chosen].subcommand;
    return Tools[chosen];
}

int Run(int argc, char** argv) {
    CLI::App app{Description};
    app.name("halvent-cli");
    app.set_version_flag("--version", "halvent-cli " HALVENT_VERSION);
    app.footer(FilesHelp() + '\n' + AqiHelp() + '\n' + ExamplesHelp());
    app.get_formatter()->column_width(32);
    app.require_subcommand(1);

    RunRequest request;
    const Tool* tool = nullptr;
    try {
        tool = &ParseCommandLine(app, argc, argv, request);
    } catch (const CLI::Success& e) {
        std::ostringstream out, err;
        const int status = app.exit(e, out, err);
        std::fputs(err.str().c_str(), stderr);
        return WriteStandardOutput(out.str(), status);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return ExitUsage;
    }

    ParsedRun run;
    try {
        run = ParseRun(request);
        if (run.reading) {
            std::string text;
            try {
                text = tool->reading(run, run.json ? Format::Json : Format::Text);
            } catch (const ConvertError& e) {
                PrintError(ErrorBoxText(e.message()));
                return ExitFailed;
            }
            return WriteStandardOutput(text, 0);
        }
        if (run.fromHourly) {
            return RunHourlyFiles(run, request);
        }
        return RunBatch(run);
    } catch (const UsageError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const CsvError& e) {
        PrintError(run.run.batch.inputName + ":" + std::to_string(e.line()) + ": " + e.what());
        return ExitUsage;
    } catch (const IoError& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
        return ExitUsage;
    } catch (const StrictStop&) {
        return ExitFailed;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Whatever ends a run early ends it with a word, never with an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintError("halvent-cli: out of memory");
    } catch (const std::exception& e) {
        PrintError(std::string("halvent-cli: ") + e.what());
    } catch (...) {
        PrintError("halvent-cli: stopped by an unexpected error");
    }
    return ExitUsage;
}
