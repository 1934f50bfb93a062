#pragma once

#include "AqiRows.h"
#include "BatchRun.h"
#include "Rows.h"
#include "Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace halvent::cli {

enum class Subcommand { Assess, Concentrations, Aqi };

// What a run was asked, as halvent-cli's options or the web page's file panel give it: the
// texts as typed, an option left out as nullopt or empty. Every front end fills this and leaves
// its rules to ParseRun, so that each rule is written once.
struct RunRequest {
    Subcommand subcommand = Subcommand::Assess;
    std::vector<std::string> values; // after the subcommand: one reading, or one FILE
    std::string format = "text";
    bool decimalComma = false;
    std::string delimiter;
    std::optional<std::string> unit;
    std::string particulate;
    bool interval = false;
    std::string standard;
    std::optional<std::string> report;
    std::optional<std::string> particulates; // aqi: "24h" or "1h"
    std::optional<std::string> dateColumn;   // aqi --standard in-force
    // aqi --from-hourly and the options only it takes, as given.
    bool fromHourly = false;
    std::optional<std::string> layout, day, threads;
    bool check = false;
    bool reverse = false;
    std::optional<std::string> input, output;
    std::vector<std::string> columns;
    bool allowMissing = false;
    std::optional<std::string> na;
    bool strict = false;
    bool bom = false;
    // Whether a path names an existing file; none: a front end without files, where none does.
    bool (*exists)(const std::string& path) = nullptr;
};

// A checked request: one reading (`reading`, its `values`) or a file through `job`.
struct ParsedRun {
    bool reading = false;
    bool fromHourly = false; // aqi --from-hourly: `values` are its files and folders
    bool jsonLines = false;  // --format jsonl: a file's rows as JSON objects
    std::vector<std::string> values;
    bool json = false;
    Settings settings;
    AqiSettings aqi;
    RunSettings run;
    JobFactory job;
    std::string input = "-", output = "-";
    std::string inputHint; // added to the message when the one FILE cannot be read
};

// Throws UsageError, with the message halvent-cli prints after its name, for a request that
// cannot run.
ParsedRun ParseRun(const RunRequest& request);

} // namespace halvent::cli
