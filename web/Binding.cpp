// The web edition's door into the core and the command line's batch code. The page and its
// worker call only what is bound here; every text and number they show comes through it.
#include "Assessment.h"
#include "Batch.h"
#include "BatchRun.h"
#include "Conventions.h"
#include "Csv.h"
#include "DialogTexts.h"
#include "NumberText.h"
#include "Rows.h"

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

val Assess(const std::string& so2, const std::string& no2, const std::string& tsp,
           const std::string& separator) {
    val result = val::object();
    try {
        halvent::AssessIndex(so2, no2, tsp, separator, Form2());
    } catch (const std::exception& error) {
        result.set("error", ErrorText(error));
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

// One file converted as halvent-cli converts it: RunCsv with the same row job, the input read
// through the page's `read(address, size)`, the output given to `write(bytes)`, each line that
// halvent-cli prints on standard error to `report(line)`, and `progress(bytes, rows)` between
// blocks. Gives halvent-cli's exit status, its messages for a run that cannot go on included.
int Convert(val options, val page) {
    using namespace halvent::cli;
    RunSettings run;
    BatchOptions& batch = run.batch;
    const Direction direction = options["direction"].as<std::string>() == "concentrations"
                                    ? Direction::Concentrations
                                    : Direction::Assess;
    const std::string particulate = options["particulate"].as<std::string>();
    if (particulate == "pm10") {
        batch.settings.particulate = halvent::Particulate::PM10;
    } else if (particulate == "tsp") {
        batch.settings.particulate = halvent::Particulate::TSP;
    }
    batch.settings.microgram = options["microgram"].as<bool>();
    batch.settings.interval = options["interval"].as<bool>();
    batch.allowMissing = options["allowMissing"].as<bool>();
    batch.inputName = options["inputName"].as<std::string>();
    run.decimalComma = options["decimalComma"].as<bool>();

    const auto report = [&](std::string_view line) {
        page.call<void>("report", std::string(line));
    };
    try {
        if (batch.settings.interval && direction == Direction::Assess) {
            throw UsageError("--interval is for concentrations");
        }
        PageSink out(page);
        return RunCsv(
            run, [direction](const BatchOptions& o) { return MakeJob(direction, o); },
            [&](char* buffer, std::size_t size) {
                return page.call<std::size_t>("read", reinterpret_cast<std::uintptr_t>(buffer),
                                              size);
            },
            out, report,
            [&](std::uint64_t bytes, std::uint64_t rows) {
                page.call<void>("progress", double(bytes), double(rows));
            });
    } catch (const UsageError& e) {
        report(std::string("halvent-cli: ") + e.what());
    } catch (const CsvError& e) {
        report(batch.inputName + ":" + std::to_string(e.line()) + ": " + e.what());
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
}
