#include "RunRequest.h"

#include "AsciiText.h"

#include <algorithm>
#include <string_view>

namespace halvent::cli {

namespace {

bool Exists(const RunRequest& request, const std::string& path) {
    return request.exists != nullptr && request.exists(path);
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

// A reading on the command line reads no file, so no file option may come with it.
bool FileOptionsGiven(const RunRequest& request) {
    return request.input || request.output || !request.columns.empty() || request.allowMissing ||
           request.na || request.strict || request.bom;
}

// Whether the values after aqi are one reading (KEY=VALUE each) rather than one file.
bool IsAqiReading(const std::vector<std::string>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(), [](const std::string& v) {
        return v.find('=') != std::string::npos;
    });
}

std::vector<std::string> SplitMarkers(std::string_view list) {
    std::vector<std::string> markers;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view marker = TrimBlanks(list.substr(start, comma - start));
        if (!marker.empty()) {
            markers.emplace_back(marker);
        }
        start = comma + 1;
    }
    return markers;
}

} // namespace

ParsedRun ParseRun(const RunRequest& request) {
    ParsedRun parsed;
    const std::vector<std::string>& values = request.values;
    parsed.values = values;
    parsed.json = request.format == "json";
    const bool aqiRun = request.subcommand == Subcommand::Aqi;
    AqiSettings& aqi = parsed.aqi;
    aqi.reverse = request.reverse;
    if (!request.fromHourly &&
        (request.layout || request.day || request.check || request.threads)) {
        throw UsageError("--layout, --day, --check and --threads are for aqi --from-hourly");
    }
    if (aqiRun) {
        if (!request.standard.empty()) {
            aqi.edition = ParseAqiStandard(request.standard);
            aqi.inForce = !aqi.edition;
        }
        aqi.report = request.report == "hourly" ? AqiReport::Hourly : AqiReport::Daily;
        if (request.particulates) {
            if (aqi.report != AqiReport::Hourly) {
                throw UsageError("--particulates is for --report hourly: the daily report takes "
                                 "the daily means");
            }
            if (*request.particulates == "1h") {
                aqi.particulates = AqiParticulates::OneHour;
            } else if (aqi.edition &&
                       !AqiReportTakes(*aqi.edition, AqiReport::Hourly, AqiInput::PM10_24h)) {
                throw UsageError("--particulates 24h: the hourly report of " +
                                 std::string(AqiEditionName(*aqi.edition)) +
                                 " takes the 1-hour PM10 and PM2.5");
            }
        }
        if (request.dateColumn && !aqi.inForce) {
            throw UsageError("--date-column is for --standard " + std::string(InForceKey));
        }
        aqi.dateColumn = request.dateColumn.value_or("");
        aqi.milligram = request.unit == "mg";
        if (request.interval || !request.particulate.empty()) {
            throw UsageError(std::string(request.interval ? "--interval" : "--particulate") +
                             " is for the old index; aqi --reverse gives ranges");
        }
        if (request.fromHourly) {
            if (!aqi.edition && !aqi.inForce) {
                throw UsageError("aqi --from-hourly needs --standard (" + AqiStandardKeyList() +
                                 ", " + std::string(InForceKey) + ")");
            }
            if (aqi.reverse) {
                throw UsageError("--from-hourly reads concentrations; --reverse reads published "
                                 "reports");
            }
            if (request.format == "json") {
                throw UsageError("--format is for single readings; files are CSV, or JSON lines "
                                 "with --format jsonl");
            }
            parsed.fromHourly = true;
            parsed.jsonLines = request.format == "jsonl";
            if (request.input) {
                parsed.values.push_back(*request.input);
            }
            parsed.output = request.output.value_or("-");
            return parsed;
        }
        if (values.size() == 1 && Exists(request, values[0])) {
            // A file whose name holds "=" is still a file.
        } else if (IsAqiReading(values)) {
            if (FileOptionsGiven(request)) {
                throw UsageError("a reading on the command line reads no file; file options "
                                 "need no values");
            }
            if (aqi.inForce) {
                throw UsageError("--standard " + std::string(InForceKey) +
                                 " takes the edition from a file's dates; a reading names its "
                                 "edition (" +
                                 AqiStandardKeyList() + ")");
            }
            if (request.format == "jsonl") {
                throw UsageError("--format jsonl is for files; a reading takes text or json");
            }
            parsed.reading = true;
            return parsed;
        } else if (values.size() > 1) {
            throw UsageError(std::to_string(values.size()) +
                             " values: a reading takes KEY=VALUE pairs (pm2.5=60 o3_8h=40), "
                             "and a file is read alone (one FILE or --input)");
        }
        if (!aqi.edition && !aqi.inForce) {
            throw UsageError("aqi on a file needs --standard (" + AqiStandardKeyList() + ", " +
                             std::string(InForceKey) +
                             "), so that a series keeps its meaning when a new edition is "
                             "built");
        }
    } else if (!request.standard.empty() || request.report || request.reverse ||
               request.particulates || request.dateColumn || request.fromHourly) {
        throw UsageError("--standard, --report, --reverse, --particulates, --date-column and "
                         "--from-hourly are for aqi");
    }
    const Direction direction =
        request.subcommand == Subcommand::Assess ? Direction::Assess : Direction::Concentrations;
    const std::string what = direction == Direction::Assess ? "concentrations" : "indices";

    if (!aqiRun) {
        for (const std::string& value : values) {
            if (LooksLikeColumnChoice(value) && !Exists(request, value)) {
                throw UsageError(value + ": each --column takes one KEY=NAME; give "
                                         "--column before each (--column so2=S --column no2=N)");
            }
        }
        if (values.size() == 2 || values.size() > 3) {
            throw UsageError(std::to_string(values.size()) + " values: one reading takes three " +
                             what +
                             ", SO2 NO2 TSP (or PM10), and a file is read alone (one FILE or "
                             "--input)");
        }
    }

    Settings& settings = parsed.settings;
    settings.separator = request.decimalComma ? "," : ".";
    if (!request.particulate.empty()) {
        settings.particulate = request.particulate == "pm10" ? Particulate::PM10 : Particulate::TSP;
    }
    settings.microgram = request.unit == "ug";
    settings.interval = request.interval;

    if (values.size() == 3 && !aqiRun) {
        if (FileOptionsGiven(request)) {
            throw UsageError("three values on the command line read no file; file "
                             "options need no values");
        }
        if (request.interval && direction == Direction::Assess) {
            throw UsageError("--interval is for concentrations");
        }
        if (request.format == "jsonl") {
            throw UsageError("--format jsonl is for files; a reading takes text or json");
        }
        parsed.reading = true;
        return parsed;
    }

    // A single value that is no file was perhaps meant as a reading.
    parsed.input = request.input.value_or("-");
    parsed.output = request.output.value_or("-");
    if (values.size() == 1) {
        if (request.input) {
            throw UsageError("two input files, " + values[0] + " and --input " + *request.input +
                             ": one run reads one file");
        }
        parsed.input = values[0];
        parsed.inputHint = aqiRun ? " (a reading takes KEY=VALUE pairs: pm2.5=60 o3_8h=40)"
                                  : " (one reading takes three " + what + ": SO2 NO2 TSP, or PM10)";
    }

    RunSettings& run = parsed.run;
    BatchOptions& options = run.batch;
    options.settings = settings;
    options.allowMissing = request.allowMissing;
    options.strict = request.strict;
    run.bom = request.bom;
    run.decimalComma = request.decimalComma;
    if (request.na) {
        options.allowMissing = true;
        options.naMarkers = SplitMarkers(*request.na);
    }
    std::string delimiter = request.delimiter;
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
    if (request.decimalComma && run.delimiter == ',') {
        throw UsageError("--decimal-comma writes \",\" inside numbers: choose another "
                         "--delimiter");
    }
    if (request.interval && direction == Direction::Assess) {
        throw UsageError("--interval is for concentrations");
    }
    if (request.format == "json") {
        throw UsageError("--format is for single readings; files are CSV, or JSON lines with "
                         "--format jsonl");
    }
    parsed.jsonLines = request.format == "jsonl";
    for (const std::string& column : request.columns) {
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            throw UsageError("--column " + column +
                             ": expected KEY=NAME, KEY one of so2, "
                             "no2, tsp, pm10" +
                             (direction == Direction::Concentrations ? ", index, primary" : "") +
                             " and NAME the column's header");
        }
        options.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
    }
    if (aqiRun) {
        CheckAqiColumnKeys(aqi, options.columns);
        parsed.job = [aqi](const BatchOptions& o) { return MakeAqiJob(aqi, o); };
    } else {
        CheckColumnKeys(direction, options.columns);
        parsed.job = [direction](const BatchOptions& o) { return MakeJob(direction, o); };
    }
    return parsed;
}

} // namespace halvent::cli
