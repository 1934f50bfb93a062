// The page's fixed texts as the core describes them, printed as one JSON object for
// build-site.py to write into the page: the help dialogs' texts, the old index's two input pages
// and the AQI result's headings. Run by node at build time, so the page has them at its first
// frame and offline.
#include "AqiTexts.h"
#include "HelpTexts.h"
#include "IndexPages.h"
#include "JsonLines.h"
#include "ResultCopyTexts.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using halvent::cli::JsonQuoted;

template <typename Range, typename Write> std::string Array(const Range& items, Write write) {
    std::string json = "[";
    for (const auto& item : items) {
        json += (json.size() > 1 ? "," : "") + write(item);
    }
    return json + "]";
}

std::string Texts(const auto& texts) {
    return Array(texts, [](std::string_view text) { return JsonQuoted(text); });
}

std::string Page(const halvent::IndexInputPage& page) {
    const std::string boxes = Array(page.boxes, [](const halvent::IndexInputBox& box) {
        return "{\"name\":" + JsonQuoted(halvent::PollutantName(box.pollutant)) +
               ",\"label\":" + JsonQuoted(box.label) +
               ",\"maximum\":" + std::to_string(box.maximum) +
               ",\"maximumLabel\":" + JsonQuoted(box.maximumLabel) + "}";
    });
    return "{\"caption\":" + JsonQuoted(page.caption) +
           ",\"quantity\":" + JsonQuoted(page.quantity) +
           ",\"purpose\":" + JsonQuoted(page.purpose) + ",\"button\":" + JsonQuoted(page.button) +
           ",\"unit\":" + Texts(std::array{page.unit.base, page.unit.power}) +
           ",\"divisor\":" + std::to_string(page.divisor) +
           ",\"minimumLabel\":" + JsonQuoted(page.minimumLabel) + ",\"boxes\":" + boxes + "}";
}

// A result dialog's column headers as shown, then as named for screen readers.
std::string Columns(const halvent::ResultColumns& c) {
    return Texts(std::array{c.given, c.result, c.givenName, c.resultName});
}

} // namespace

int main() {
    const halvent::AboutAddresses& about = halvent::AboutBoxAddresses();
    const halvent::AboutLines& lines = halvent::AboutBoxLines();
    const halvent::IndexTableHeading& heading = halvent::IndexTableHeadingTexts();
    const halvent::AqiResultTitleTexts& aqi = halvent::AqiResultTitles();
    const std::string json =
        "{\"glossary\":" + Texts(halvent::GlossaryTexts()) + ",\"table\":" +
        Array(halvent::IndexTableCells(), [](const auto& row) { return Texts(row); }) +
        ",\"columnWidths\":" +
        Array(halvent::IndexTableColumnWidths, [](int width) { return std::to_string(width); }) +
        ",\"shownWebAddress\":" + JsonQuoted(about.shownWeb) +
        ",\"openedWebAddress\":" + JsonQuoted(about.openedWeb) +
        ",\"mailAddress\":" + JsonQuoted(about.mail) +
        ",\"mailLink\":" + JsonQuoted(halvent::AboutMailLink()) + ",\"inputPages\":[" +
        Page(halvent::ConcentrationInputPage()) + "," + Page(halvent::IndexInputPageOfIndices()) +
        "],\"aqiTitles\":" +
        Texts(std::array{aqi.concentration, aqi.rounded, aqi.subIndex, aqi.health, aqi.measures}) +
        ",\"resultColumns\":[" + Columns(halvent::AssessmentColumns()) + "," +
        Columns(halvent::ConcentrationColumns()) + "],\"resultTitles\":" +
        Texts(std::array{halvent::HealthEffectsTitle(), halvent::MeasuresTitle()}) +
        ",\"tableHeading\":" +
        Texts(std::array{heading.caption, heading.title, heading.unit, heading.unitPower}) +
        ",\"about\":" +
        Texts(std::array{lines.product, lines.iconName, lines.version, lines.author, lines.date,
                         lines.webLabel, lines.mailLabel, lines.maker, lines.webDescription,
                         lines.mailDescription}) +
        "}\n";
    std::fputs(json.c_str(), stdout);
}
