// The web edition's door into the core and the command line's batch code. The page and its
// worker call only what is bound here; every text and number they show comes through it.
#include "Assessment.h"
#include "Batch.h"
#include "Conventions.h"
#include "Csv.h"
#include "NumberText.h"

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
    for (std::size_t row = 0; row < halvent::AllPollutants.size() && row + 3 < cells.size();
         ++row) {
        text += '\n';
        text += halvent::PollutantName(halvent::AllPollutants[row]);
        text += '\t' + cells[row] + '\t' + cells[row + 3];
    }
    for (const std::string& line : lines) {
        if (!line.empty()) {
            text += '\n' + line;
        }
    }
    return text;
}

// Output bytes kept until the page takes them.
class BufferSink : public halvent::cli::ByteSink {
public:
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    std::string Take() { return std::exchange(bytes_, {}); }

private:
    std::string bytes_;
};

// One file's conversion, as halvent-cli converts a stream: the same reader, processor and
// writer, fed block by block. What halvent-cli would print on standard error is collected as
// lines, its exit status kept.
class Conversion {
public:
    explicit Conversion(val options) {
        using namespace halvent::cli;
        BatchOptions batch;
        batch.direction = options["direction"].as<std::string>() == "concentrations"
                              ? Direction::Concentrations
                              : Direction::Assess;
        const bool decimalComma = options["decimalComma"].as<bool>();
        batch.settings.separator = decimalComma ? "," : ".";
        const std::string particulate = options["particulate"].as<std::string>();
        if (particulate == "pm10") {
            batch.settings.particulate = halvent::Particulate::PM10;
        } else if (particulate == "tsp") {
            batch.settings.particulate = halvent::Particulate::TSP;
        }
        batch.settings.microgram = options["microgram"].as<bool>();
        batch.settings.interval =
            batch.direction == Direction::Concentrations && options["interval"].as<bool>();
        batch.allowMissing = options["allowMissing"].as<bool>();
        batch.inputName = options["inputName"].as<std::string>();
        inputName_ = batch.inputName;
        const char delimiter = decimalComma ? ';' : ',';
        writer_ = std::make_unique<CsvWriter>(delimiter, "\n", sink_);
        processor_ = std::make_unique<BatchProcessor>(
            batch, *writer_, [this](std::string_view line) { errors_.emplace_back(line); });
        reader_ = std::make_unique<CsvReader>(delimiter, *processor_);
    }

    // Reads `size` bytes at `address` in the module's memory; false once the run has ended.
    bool Feed(std::uintptr_t address, std::size_t size) {
        return Guarded(
            [&] { reader_->Feed(std::string_view(reinterpret_cast<const char*>(address), size)); });
    }

    bool Finish() {
        return Guarded([&] {
            reader_->Finish();
            if (!processor_->headerSeen()) {
                throw halvent::cli::UsageError(inputName_ + ": no header row");
            }
            writer_->Flush();
            status_ = processor_->failedRows() == 0 ? 0 : 1;
        });
    }

    // The output written so far, as bytes; each call hands over what is new.
    val TakeOutput() {
        taken_ = sink_.Take();
        return val(emscripten::typed_memory_view(
            taken_.size(), reinterpret_cast<const std::uint8_t*>(taken_.data())));
    }

    val TakeErrors() {
        val lines = val::array();
        for (const std::string& line : errors_) {
            lines.call<void>("push", line);
        }
        errors_.clear();
        return lines;
    }

    int status() const { return status_; }
    double rows() const { return double(processor_->rows()); }
    double failedRows() const { return double(processor_->failedRows()); }

private:
    // halvent-cli's messages and exit statuses for a run that cannot go on.
    template <typename Step> bool Guarded(Step step) {
        using namespace halvent::cli;
        if (status_ >= 0) {
            return false;
        }
        try {
            step();
            return true;
        } catch (const UsageError& e) {
            errors_.push_back(std::string("halvent-cli: ") + e.what());
            status_ = 2;
        } catch (const CsvError& e) {
            errors_.push_back(inputName_ + ":" + std::to_string(e.line()) + ": " + e.what());
            status_ = 2;
        } catch (const StrictStop&) {
            status_ = 1;
        } catch (const std::exception& e) {
            // Where halvent-cli would end without a word (out of memory), the page still says why.
            errors_.push_back(std::string("halvent-cli: ") + e.what());
            status_ = 2;
        }
        return false;
    }

    BufferSink sink_;
    std::unique_ptr<halvent::cli::CsvWriter> writer_;
    std::unique_ptr<halvent::cli::BatchProcessor> processor_;
    std::unique_ptr<halvent::cli::CsvReader> reader_;
    std::vector<std::string> errors_;
    std::string taken_;
    std::string inputName_;
    int status_ = -1; // running
};

} // namespace

EMSCRIPTEN_BINDINGS(halvent) {
    emscripten::function("title", &Title);
    emscripten::function("scrollText", &ScrollText);
    emscripten::function("assess", &Assess);
    emscripten::function("request", &Request);
    emscripten::function("copyText", &CopyText);
    emscripten::class_<Conversion>("Conversion")
        .constructor<val>()
        .function("feed", &Conversion::Feed)
        .function("finish", &Conversion::Finish)
        .function("takeOutput", &Conversion::TakeOutput)
        .function("takeErrors", &Conversion::TakeErrors)
        .function("status", &Conversion::status)
        .function("rows", &Conversion::rows)
        .function("failedRows", &Conversion::failedRows);
}
