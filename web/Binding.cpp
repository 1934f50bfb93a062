// The web edition's door into the core and the command line's batch code. The page and its
// worker call only what is bound here; every text and number they show comes through it.
#include "Aqi.h"
#include "AqiRows.h"
#include "AqiTexts.h"
#include "Assessment.h"
#include "Batch.h"
#include "BatchRun.h"
#include "Csv.h"
#include "DialogTexts.h"
#include "NumberText.h"
#include "Rows.h"
#include "RunRequest.h"
#include "WindowTexts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using emscripten::val;

// The program's name as the desktop's error box takes it from its executable.
constexpr const char* ProgramFile = "halvent";

std::string ErrorText(const std::exception& error) {
    const auto* convert = dynamic_cast<const halvent::ConvertError*>(&error);
    return halvent::ErrorBoxText(convert != nullptr ? convert->message()
                                                    : std::string(error.what()));
}

std::string ScrollText(int position, int divisor, const std::string& separator) {
    return halvent::ScrollPositionText(position, divisor, separator);
}

std::string Title() {
    return halvent::ApplicationTitle(ProgramFile);
}

// The result dialogs are reused as on the desktop: a field an action does not set keeps what
// it last held, and a failed calculation leaves the fields it wrote before failing.
halvent::IndexReport& Form2() {
    static halvent::IndexReport fields;
    return fields;
}

halvent::ConcentrationReport& Form3() {
    static halvent::ConcentrationReport fields;
    return fields;
}

template <typename Report> val TextsAndResults(const Report& fields) {
    val texts = val::array();
    for (const std::string* text : {&fields.Label6, &fields.Label7, &fields.Label8, &fields.Label9,
                                    &fields.Label10, &fields.Label11}) {
        texts.call<void>("push", *text);
    }
    return texts;
}

// An error's `focus`: the index of the first box whose text `check` throws on.
template <typename Check>
void SetFocus(val& result, const std::array<std::string, 3>& texts, Check check) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
        try {
            check(k, texts[k]);
        } catch (const std::exception&) {
            result.set("focus", int(k));
            return;
        }
    }
}

val Assess(const std::string& so2, const std::string& no2, const std::string& tsp,
           const std::string& separator) {
    val result = val::object();
    try {
        halvent::AssessIndex(so2, no2, tsp, separator, Form2());
    } catch (const std::exception& error) {
        result.set("error", ErrorText(error));
        // The box at fault is the first one the core refuses, as it reads them in order.
        const auto pollutants = halvent::ReportedPollutants(halvent::Particulate::TSP);
        SetFocus(result, {so2, no2, tsp}, [&](std::size_t k, const std::string& text) {
            (void)halvent::SubIndexOfText(pollutants[k], text, separator);
        });
        return result;
    }
    const halvent::IndexReport& fields = Form2();
    result.set("fields", TextsAndResults(fields));
    result.set("Label12", fields.Label12);
    result.set("Label13", fields.Label13);
    result.set("Label14", fields.Label14);
    result.set("Label16", fields.Label16);
    result.set("Label17", fields.Label17);
    if (fields.Label15) {
        val colour = val::array();
        colour.call<void>("push", int(fields.Label15->red));
        colour.call<void>("push", int(fields.Label15->green));
        colour.call<void>("push", int(fields.Label15->blue));
        result.set("Label15", colour);
    }
    return result;
}

val Request(const std::string& so2, const std::string& no2, const std::string& tsp,
            const std::string& separator) {
    val result = val::object();
    try {
        halvent::RequestConcentrations(so2, no2, tsp, separator, Form3());
    } catch (const std::exception& error) {
        result.set("error", ErrorText(error));
        const auto pollutants = halvent::ReportedPollutants(halvent::Particulate::TSP);
        SetFocus(result, {so2, no2, tsp}, [&](std::size_t k, const std::string& text) {
            (void)halvent::IndexToConcentration(pollutants[k], halvent::StrToInt(text));
        });
        return result;
    }
    result.set("fields", TextsAndResults(Form3()));
    return result;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A result as the desktop's "复制" puts it on the clipboard: the two column headers, a line per
// pollutant with its cells apart by tabs, then each further field that is not empty.
std::string CopyText(const std::string& header1, const std::string& header2, val texts, val more) {
    const auto cells = emscripten::vecFromJSArray<std::string>(texts);
    const auto lines = emscripten::vecFromJSArray<std::string>(more);
    std::string text = '\t' + Trimmed(header1) + '\t' + Trimmed(header2);
    for (std::size_t row = 0; row < halvent::WindowPollutants.size() && row + 3 < cells.size();
         ++row) {
        text += '\n';
        text += halvent::PollutantName(halvent::WindowPollutants[row]);
        text += '\t' + cells[row] + '\t' + cells[row + 3];
    }
    for (const std::string& line : lines) {
        if (!line.empty()) {
            text += '\n' + line;
        }
    }
    return text;
}

// The third page assesses the daily report, as the desktop's does.
constexpr halvent::AqiReport PageReport = halvent::AqiReport::Daily;

// The AQI result dialog's fields, kept for its copy as the desktop's dialog keeps them.
halvent::AqiResultTexts& Form7() {
    static halvent::AqiResultTexts fields;
    return fields;
}

// The name as the desktop's page writes it: SO2, NO2 and O3 with the digit small and low.
std::pair<std::string, std::string> PageName(halvent::AqiPollutant pollutant) {
    const std::string name(halvent::AqiPollutantName(pollutant));
    switch (pollutant) {
    case halvent::AqiPollutant::SO2:
    case halvent::AqiPollutant::NO2:
    case halvent::AqiPollutant::O3:
        return {name.substr(0, name.size() - 1), name.substr(name.size() - 1)};
    default:
        return {name, ""};
    }
}

// The unit without its cube, which the page writes small and high.
std::string UnitBase(halvent::AqiPollutant pollutant) {
    constexpr std::string_view Cube = "\u00b3";
    std::string unit(halvent::AqiUnit(pollutant));
    if (unit.ends_with(Cube)) {
        unit.resize(unit.size() - Cube.size());
    }
    return unit;
}

// A value's name in the page's address: the pollutant's plain name ("pm2.5") where the report
// reads it as this value, else the value's own key ("o3_8h").
std::string AddressKey(halvent::AqiInput input) {
    std::string plain(halvent::AqiPollutantName(halvent::AqiPollutantOf(input)));
    std::transform(plain.begin(), plain.end(), plain.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        if (halvent::FindAqiInput(edition, PageReport, plain) == input) {
            return plain;
        }
    }
    return std::string(halvent::AqiInputKey(input));
}

// Whether each of the page's boxes is used by an edition and, where not, why.
val AqiBoxesOf(halvent::AqiEdition edition, val& entry) {
    val taken = val::array();
    val notes = val::array();
    for (halvent::AqiInput input : halvent::AqiReportInputsOfAnyEdition(PageReport)) {
        taken.call<void>("push", halvent::AqiReportTakes(edition, PageReport, input));
        notes.call<void>("push", halvent::AqiNotTakenNote(edition, PageReport, input));
    }
    entry.set("taken", taken);
    entry.set("notes", notes);
    return entry;
}

// The page's rows (name, period, accessible name, unit, address key), the editions built with
// the boxes each uses (the newest chosen), the page's report and the reports a file may take.
val AqiPage() {
    val page = val::object();
    val rows = val::array();
    for (halvent::AqiInput input : halvent::AqiReportInputsOfAnyEdition(PageReport)) {
        const halvent::AqiPollutant pollutant = halvent::AqiPollutantOf(input);
        const auto [name, subscript] = PageName(pollutant);
        val row = val::object();
        row.set("name", name);
        row.set("subscript", subscript);
        row.set("period", std::string(halvent::AqiPeriodText(PageReport, input)));
        row.set("label", halvent::AqiInputLabel(PageReport, input) + "浓度");
        row.set("unit", UnitBase(pollutant));
        row.set("key", AddressKey(input));
        rows.call<void>("push", row);
    }
    val editions = val::array();
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        val entry = val::object();
        entry.set("key", std::string(halvent::AqiEditionKey(edition)));
        entry.set("name", std::string(halvent::AqiEditionName(edition)));
        editions.call<void>("push", AqiBoxesOf(edition, entry));
    }
    val reports = val::array();
    for (halvent::AqiReport report : {halvent::AqiReport::Daily, halvent::AqiReport::Hourly}) {
        val entry = val::object();
        entry.set("key", std::string(halvent::AqiReportName(report)));
        entry.set("name", std::string(halvent::AqiReportChineseName(report)));
        reports.call<void>("push", entry);
    }
    page.set("rows", rows);
    page.set("reports", reports);
    page.set("editions", editions);
    page.set("inForceKey", std::string(halvent::cli::InForceKey));
    page.set("newest", int(std::find(halvent::AqiEditions.begin(), halvent::AqiEditions.end(),
                                     halvent::NewestAqiEdition()) -
                           halvent::AqiEditions.begin()));
    page.set("report", std::string(halvent::AqiReportChineseName(PageReport)));
    page.set("sensitiveTitle", std::string(halvent::AqiSensitiveTitle()));
    return page;
}

// Whether a box holds nothing but blanks, as the desktop's trimmed() sees them: ASCII white
// space and the Unicode separators (U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000).
bool Blank(std::string_view text) {
    static constexpr std::array<std::string_view, 19> Spaces{
        "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
        "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a",
        "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
    while (!text.empty()) {
        if (std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) {
            text.remove_prefix(1);
            continue;
        }
        const auto space = std::find_if(Spaces.begin(), Spaces.end(),
                                        [&](std::string_view s) { return text.starts_with(s); });
        if (space == Spaces.end()) {
            return false;
        }
        text.remove_prefix(space->size());
    }
    return true;
}

// The page's boxes through the core; an empty box is a value not measured. An error names
// the box at fault (`focus`, its index) when the core names one of the page's values.
val AqiAssess(val boxes, int edition, const std::string& separator) {
    const auto typed = emscripten::vecFromJSArray<std::string>(boxes);
    const auto inputs = halvent::AqiReportInputsOfAnyEdition(PageReport);
    val result = val::object();
    if (typed.size() != inputs.size() || edition < 0 ||
        edition >= int(halvent::AqiEditions.size())) {
        result.set("error", halvent::ErrorBoxText("the page's boxes do not match the report"));
        return result;
    }
    halvent::AqiTexts texts{};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!Blank(typed[i]) && halvent::AqiReportTakes(halvent::AqiEditions[std::size_t(edition)],
                                                        PageReport, inputs[i])) {
            texts[static_cast<std::size_t>(inputs[i])] = typed[i];
        }
    }
    try {
        // The rounded concentrations are written with the page's separator, as typed.
        Form7() =
            halvent::AqiResultTextsOf(halvent::AssessAqi(halvent::AqiEditions[std::size_t(edition)],
                                                         PageReport, texts, separator),
                                      separator);
    } catch (const halvent::AqiInputError& error) {
        result.set("error", ErrorText(error));
        const auto at = std::find(inputs.begin(), inputs.end(), error.input());
        if (at != inputs.end()) {
            result.set("focus", int(at - inputs.begin()));
        }
        return result;
    } catch (const std::exception& error) {
        result.set("error", ErrorText(error));
        return result;
    }
    const halvent::AqiResultTexts& fields = Form7();
    val rows = val::array();
    for (const halvent::AqiSubIndexTexts& line : fields.rows) {
        val row = val::array();
        row.call<void>("push", line.name);
        row.call<void>("push", line.concentration);
        if (halvent::AqiResultRounds(fields)) {
            row.call<void>("push", line.rounded);
        }
        row.call<void>("push", line.iaqi);
        rows.call<void>("push", row);
    }
    result.set("rows", rows);
    result.set("rounds", halvent::AqiResultRounds(fields));
    result.set("aqi", fields.aqi);
    result.set("level", fields.level);
    result.set("category", fields.category);
    result.set("primary", fields.primary);
    result.set("exceeding", fields.exceeding);
    result.set("edition", fields.edition);
    val colour = val::array();
    colour.call<void>("push", int(fields.colour.red));
    colour.call<void>("push", int(fields.colour.green));
    colour.call<void>("push", int(fields.colour.blue));
    result.set("colour", colour);
    result.set("health", fields.health);
    result.set("measures", fields.measures);
    val sensitive = val::array();
    for (const std::string& line : fields.sensitive) {
        sensitive.call<void>("push", line);
    }
    result.set("sensitive", sensitive);
    result.set("withheld", fields.withheld);
    result.set("hasColour", fields.hasColour);
    return result;
}

// The AQI result as the clipboard gets it, as the desktop's dialog copies it.
std::string AqiCopyText() {
    return halvent::AqiResultCopyText(Form7());
}

// The help menu's 空气质量分指数表 for an edition, as the desktop's table dialog fills it: the
// title, a header row of IAQIs, a row per value with its breakpoints (a row that stops short
// points at its note) and the notes.
val AqiTable(int edition) {
    val table = val::object();
    if (edition < 0 || edition >= int(halvent::AqiEditions.size())) {
        return table;
    }
    const halvent::AqiTableTexts texts =
        halvent::AqiTableTextsOf(halvent::AqiEditions[std::size_t(edition)]);
    val cells = val::array();
    for (const std::vector<std::string>& row : texts.cells) {
        val line = val::array();
        for (const std::string& cell : row) {
            line.call<void>("push", cell);
        }
        cells.call<void>("push", line);
    }
    val notes = val::array();
    for (const std::string& note : texts.notes) {
        notes.call<void>("push", note);
    }
    table.set("title", texts.title);
    table.set("cells", cells);
    table.set("notes", notes);
    return table;
}

// Output bytes handed to the page's `write` as they leave halvent-cli's writer.
class PageSink : public halvent::cli::ByteSink {
public:
    explicit PageSink(val& page) : page_(page) {}
    void Write(std::string_view bytes) override {
        page_.call<void>("write",
                         val(emscripten::typed_memory_view(
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()))));
    }

private:
    val& page_;
};

// A row job as the file's own, counting for the page's outcome: the rows it was given, those it
// failed and those converted with a value missing (a "missing" result cell not empty).
class CountingJob : public halvent::cli::RowJob {
public:
    struct Counts {
        std::uint64_t rows = 0;
        std::uint64_t failed = 0;
        std::uint64_t missing = 0;
    };
    CountingJob(std::unique_ptr<RowJob> job, Counts& counts)
        : job_(std::move(job)), counts_(counts) {}

    std::string_view name() const override { return job_->name(); }
    std::vector<std::string> Start(const halvent::cli::HeaderColumns& header) override {
        std::vector<std::string> names = job_->Start(header);
        const auto at = std::find(names.begin(), names.end(), "missing");
        missing_ = at == names.end() ? names.size() : std::size_t(at - names.begin());
        return names;
    }
    void Row(const halvent::cli::CsvRecord& record, halvent::cli::RowResult& result) override {
        job_->Row(record, result);
        ++counts_.rows;
        if (result.failed()) {
            ++counts_.failed;
        } else if (missing_ < result.cells.size() && !result.cells[missing_].empty()) {
            ++counts_.missing;
        }
    }
    void Finish(const Warn& warn) override { job_->Finish(warn); }

private:
    std::unique_ptr<RowJob> job_;
    Counts& counts_;
    std::size_t missing_ = 0;
};

// One file converted as halvent-cli converts it: RunCsv with the same row job, the input read
// through the page's `read(address, size)`, the output given to `write(bytes)`, each line that
// halvent-cli prints on standard error to `report(line)`, and `progress(bytes, rows)` between
// blocks, and `finished(rows, failed, missing)` once every row is through. Gives halvent-cli's
// exit status, its messages for a run that cannot go on included.
int Convert(val options, val page) {
    using namespace halvent::cli;
    // The panel's choices as halvent-cli's options, checked by the same rules.
    RunRequest request;
    const std::string chosen = options["direction"].as<std::string>();
    const bool aqi = chosen == "aqi" || chosen == "aqi-reverse";
    request.subcommand = aqi                          ? Subcommand::Aqi
                         : chosen == "concentrations" ? Subcommand::Concentrations
                                                      : Subcommand::Assess;
    request.particulate = options["particulate"].as<std::string>();
    request.interval = options["interval"].as<bool>();
    request.allowMissing = options["allowMissing"].as<bool>();
    request.decimalComma = options["decimalComma"].as<bool>();
    if (aqi) {
        request.standard = options["standard"].as<std::string>();
        request.report = options["report"].as<std::string>();
        request.reverse = chosen == "aqi-reverse";
        if (options["aqiMilligram"].as<bool>()) {
            request.unit = "mg";
        }
        if (const std::string p = options["particulates"].as<std::string>(); !p.empty()) {
            request.particulates = p;
        }
        if (const std::string d = options["dateColumn"].as<std::string>(); !d.empty()) {
            request.dateColumn = d;
        }
    } else if (options["microgram"].as<bool>()) {
        request.unit = "ug";
    }
    std::string inputName = options["inputName"].as<std::string>();

    const auto report = [&](std::string_view line) {
        page.call<void>("report", std::string(line));
    };
    // Rows the file's machinery fails before the job sees them (width, UTF-8) are counted from
    // their report lines, "FILE:LINE: ...", which only failed rows write.
    CountingJob::Counts counts;
    std::uint64_t reportedRows = 0;
    const std::string rowPrefix = inputName + ":";
    const auto countingReport = [&](std::string_view line) {
        if (line.starts_with(rowPrefix) && line.size() > rowPrefix.size() &&
            line[rowPrefix.size()] >= '0' && line[rowPrefix.size()] <= '9') {
            ++reportedRows;
        }
        report(line);
    };
    try {
        ParsedRun run = ParseRun(request);
        run.run.batch.inputName = inputName;
        PageSink out(page);
        const JobFactory counted = [&](const BatchOptions& o) -> std::unique_ptr<RowJob> {
            return std::make_unique<CountingJob>(run.job(o), counts);
        };
        const int status = RunCsv(
            run.run, counted,
            [&](char* buffer, std::size_t size) {
                return page.call<std::size_t>("read", reinterpret_cast<std::uintptr_t>(buffer),
                                              size);
            },
            out, countingReport,
            [&](std::uint64_t bytes, std::uint64_t rows) {
                page.call<void>("progress", double(bytes), double(rows));
            });
        const std::uint64_t early = reportedRows - counts.failed;
        page.call<void>("finished", double(counts.rows + early), double(reportedRows),
                        double(counts.missing));
        return status;
    } catch (const UsageError& e) {
        report(std::string("halvent-cli: ") + e.what());
    } catch (const CsvError& e) {
        report(inputName + ":" + std::to_string(e.line()) + ": " + e.what());
    } catch (const StrictStop&) {
        return 1;
    } catch (const std::exception& e) {
        // Where halvent-cli would end without a word (out of memory), the page still says why.
        report(std::string("halvent-cli: ") + e.what());
    }
    return 2;
}

} // namespace

EMSCRIPTEN_BINDINGS(halvent) {
    emscripten::function("title", &Title);
    emscripten::function("scrollText", &ScrollText);
    emscripten::function("assess", &Assess);
    emscripten::function("request", &Request);
    emscripten::function("copyText", &CopyText);
    emscripten::function("convert", &Convert);
    emscripten::function("aqiPage", &AqiPage);
    emscripten::function("aqiAssess", &AqiAssess);
    emscripten::function("aqiCopyText", &AqiCopyText);
    emscripten::function("aqiTable", &AqiTable);
}
