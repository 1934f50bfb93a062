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
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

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

// The single texts the page names by its placeholders, as one object.
std::string Fields(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::string json = "{";
    for (const auto& [name, text] : fields) {
        json += (json.size() > 1 ? "," : "") + JsonQuoted(name) + ":" + JsonQuoted(text);
    }
    return json + "}";
}

} // namespace

int main() {
    const halvent::AboutAddresses& about = halvent::AboutBoxAddresses();
    const halvent::AboutLines& lines = halvent::AboutBoxLines();
    const halvent::IndexTableHeading& heading = halvent::IndexTableHeadingTexts();
    const halvent::AqiResultTitleTexts& aqi = halvent::AqiResultTitles();
    const halvent::ResultColumns assess = halvent::AssessmentColumns();
    const halvent::ResultColumns concentrations = halvent::ConcentrationColumns();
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
        "],\"fields\":" +
        Fields({{"aqiConcentration", aqi.concentration},
                {"aqiRounded", aqi.rounded},
                {"aqiSubIndex", aqi.subIndex},
                {"aqiHealth", aqi.health},
                {"aqiMeasures", aqi.measures},
                {"assessGiven", assess.given},
                {"assessResult", assess.result},
                {"assessGivenName", assess.givenName},
                {"assessResultName", assess.resultName},
                {"concentrationsGiven", concentrations.given},
                {"concentrationsResult", concentrations.result},
                {"concentrationsGivenName", concentrations.givenName},
                {"concentrationsResultName", concentrations.resultName},
                {"healthTitle", halvent::HealthEffectsTitle()},
                {"measuresTitle", halvent::MeasuresTitle()},
                {"tableCaption", heading.caption},
                {"tableTitle", heading.title},
                {"tableUnit", heading.unit},
                {"tableUnitPower", heading.unitPower},
                {"product", lines.product},
                {"iconName", lines.iconName},
                {"version", lines.version},
                {"author", lines.author},
                {"date", lines.date},
                {"webLabel", lines.webLabel},
                {"mailLabel", lines.mailLabel},
                {"maker", lines.maker},
                {"webDescription", lines.webDescription},
                {"mailDescription", lines.mailDescription}}) +
        "}\n";
    std::fputs(json.c_str(), stdout);
}
