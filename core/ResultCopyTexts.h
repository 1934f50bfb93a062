#pragma once

#include "DialogTexts.h"

#include <array>
#include <string>
#include <string_view>

// The old index's two result dialogs: the titles they show, and each result as the clipboard
// gets it, plain text in the order the dialog shows it.
namespace halvent {

// The two columns' headers as the dialog shows them; trailing blanks only space the layout.
// The names say what each column's fields hold, for screen readers.
struct ResultColumns {
    std::string given;  // over what was typed: concentrations or indices
    std::string result; // over what was computed
    std::string givenName;
    std::string resultName;
};

ResultColumns AssessmentColumns(); // "浓度(mg/m3)", "污染指数"; "浓度", "污染指数"
ResultColumns ConcentrationColumns(); // "污染指数    ", "浓度( mg/m3) "; "污染指数", "浓度"

// The titles of the assessment's two groups that hold one text each.
std::string_view HealthEffectsTitle(); // "对健康的影响"
std::string_view MeasuresTitle();      // "建议采取的措施"

// The headers without their blanks and a line per pollutant, cells apart by tabs; then the
// overall index, grade and primary pollutant lines (each only when not empty) and the two
// groups' texts after their titles and "：". Lines end with "\n" but the last.
std::string ResultCopyText(const IndexReport& report);

// The headers and a line per pollutant, as above.
std::string ResultCopyText(const ConcentrationReport& report);

} // namespace halvent
