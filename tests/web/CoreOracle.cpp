// What the native core gives the desktop's dialogs for each request on standard input, one JSON
// array ["assess" or "request", separator, text, text, text], ["aqi", separator, edition key,
// the daily report's seven texts ("" for a value not measured)] or ["help"] (the help dialogs'
// texts and the two input pages) per line, answered by one JSON object per line: the error box's
// text, or the dialog's fields (for the AQI, each line's rounded concentration apart from its row,
// "" where the edition does not round). The web tests hold the page's WebAssembly build against it.
#include "Aqi.h"
#include "AqiTexts.h"
#include "Assessment.h"
#include "DialogTexts.h"
#include "HelpTexts.h"
#include "IndexPages.h"
#include "NumberText.h"
#include "WindowTexts.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto request = nlohmann::json::parse(line);
        const std::string kind = request.at(0);
        nlohmann::json answer;
        if (kind == "help") {
            const halvent::AboutAddresses& about = halvent::AboutBoxAddresses();
            answer["glossary"] = halvent::GlossaryTexts();
            answer["table"] = halvent::IndexTableCells();
            answer["shownWebAddress"] = about.shownWeb;
            answer["openedWebAddress"] = about.openedWeb;
            answer["mailAddress"] = about.mail;
            answer["pages"] = nlohmann::json::array();
            for (const halvent::IndexInputPage& page :
                 {halvent::ConcentrationInputPage(), halvent::IndexInputPageOfIndices()}) {
                nlohmann::json boxes = nlohmann::json::array();
                for (const halvent::IndexInputBox& box : page.boxes) {
                    boxes.push_back({{"label", box.label},
                                     {"maximum", box.maximum},
                                     {"maximumLabel", box.maximumLabel}});
                }
                answer["pages"].push_back({{"caption", page.caption},
                                           {"purpose", page.purpose},
                                           {"minimumLabel", page.minimumLabel},
                                           {"boxes", boxes}});
            }
            std::cout << answer.dump() << '\n';
            continue;
        }
        const std::string separator = request.at(1);
        try {
            if (kind == "aqi") {
                const auto inputs = halvent::AqiReportInputsOfAnyEdition(halvent::AqiReport::Daily);
                std::vector<std::string> typed;
                halvent::AqiTexts texts{};
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    typed.push_back(request.at(3 + i).get<std::string>());
                }
                const auto edition = halvent::FindAqiEdition(request.at(2).get<std::string>());
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    if (!typed[i].empty() &&
                        halvent::AqiReportTakes(edition.value(), halvent::AqiReport::Daily,
                                                inputs[i])) {
                        texts[static_cast<std::size_t>(inputs[i])] = typed[i];
                    }
                }
                const halvent::AqiResultTexts fields = halvent::AqiResultTextsOf(
                    halvent::AssessAqi(edition.value(), halvent::AqiReport::Daily, texts,
                                       separator),
                    separator);
                answer["rows"] = nlohmann::json::array();
                for (const halvent::AqiSubIndexTexts& row : fields.rows) {
                    answer["rows"].push_back({row.name, row.concentration, row.iaqi});
                }
                answer["aqi"] = fields.aqi;
                answer["level"] = fields.level;
                answer["category"] = fields.category;
                answer["primary"] = fields.primary;
                answer["exceeding"] = fields.exceeding;
                answer["edition"] = fields.edition;
                answer["colour"] = {fields.colour.red, fields.colour.green, fields.colour.blue};
                answer["health"] = fields.health;
                answer["measures"] = fields.measures;
                answer["rounded"] = nlohmann::json::array();
                for (const halvent::AqiSubIndexTexts& row : fields.rows) {
                    answer["rounded"].push_back(row.rounded);
                }
                answer["sensitive"] = fields.sensitive;
                answer["withheld"] = fields.withheld;
                answer["hasColour"] = fields.hasColour;
                // Why the edition leaves a box of the page unused, "" for each box it takes.
                answer["notTaken"] = nlohmann::json::array();
                for (halvent::AqiInput input : inputs) {
                    answer["notTaken"].push_back(halvent::AqiNotTakenNote(
                        edition.value(), halvent::AqiReport::Daily, input));
                }
                std::cout << answer.dump() << '\n';
                continue;
            }
            const std::string a = request.at(2), b = request.at(3), c = request.at(4);
            if (kind == "assess") {
                halvent::IndexReport fields;
                halvent::AssessIndex(a, b, c, separator, fields);
                answer["fields"] = {fields.Label6, fields.Label7,  fields.Label8,
                                    fields.Label9, fields.Label10, fields.Label11};
                answer["Label12"] = fields.Label12;
                answer["Label13"] = fields.Label13;
                answer["Label14"] = fields.Label14;
                answer["Label15"] = {fields.Label15->red, fields.Label15->green,
                                     fields.Label15->blue};
                answer["Label16"] = fields.Label16;
                answer["Label17"] = fields.Label17;
            } else {
                halvent::ConcentrationReport fields;
                halvent::RequestConcentrations(a, b, c, separator, fields);
                answer["fields"] = {fields.Label6, fields.Label7,  fields.Label8,
                                    fields.Label9, fields.Label10, fields.Label11};
            }
        } catch (const halvent::ConvertError& error) {
            answer["error"] = halvent::ErrorBoxText(error.message());
        } catch (const std::exception& error) {
            answer["error"] = halvent::ErrorBoxText(error.what());
        }
        std::cout << answer.dump() << '\n';
    }
}
