/*
 * Builds the plain text copied for the two result reports. Each public overload picks its column
 * headers and hands pointers to the report's six cells to one shared builder, which joins headers,
 * pollutant rows and any extra lines. Only the index report passes extra lines.
 */
#include "ResultCopyTexts.h"

#include "AsciiText.h"
#include "IndexTable.h"

#include <cstddef>
#include <initializer_list>

namespace halvent {

namespace {

constexpr std::string_view Colon = "：";

// The header line and a line per pollutant of the windows' table, then each further line that
// is not empty.
std::string CopyText(const ResultColumns& columns, const std::array<const std::string*, 6>& cells,
                     std::initializer_list<std::string> more) {
    std::string text;
    text.append("\t").append(TrimBlanks(columns.given));
    text.append("\t").append(TrimBlanks(columns.result));
    for (std::size_t row = 0; row < WindowPollutants.size(); ++row) {
        text.append("\n").append(PollutantName(WindowPollutants[row]));
        // The first three cells are the given column and the last three the result column, so row
        // 0 pairs cells 0 and 3. WindowPollutants must not exceed three entries, or row + 3 runs
        // past the array.
        text.append("\t").append(*cells[row]).append("\t").append(*cells[row + 3]);
    }
    for (const std::string& line : more) {
        if (!line.empty()) {
            text.append("\n").append(line);
        }
    }
    return text;
}

// The pointers refer into the report, which must outlive their use.
template <typename Report> std::array<const std::string*, 6> CellsOf(const Report& report) {
    return {&report.Label6, &report.Label7,  &report.Label8,
            &report.Label9, &report.Label10, &report.Label11};
}

} // namespace

ResultColumns AssessmentColumns() {
    return {"浓度(mg/m3)", "污染指数", "浓度", "污染指数"};
}

ResultColumns ConcentrationColumns() {
    return {"污染指数    ", "浓度( mg/m3) ", "污染指数", "浓度"};
}

std::string_view HealthEffectsTitle() {
    return "对健康的影响";
}

std::string_view MeasuresTitle() {
    return "建议采取的措施";
}

std::string ResultCopyText(const IndexReport& report) {
    // An empty Label12 to Label14 drops its line, but the last two always appear because their
    // titles make them non-empty.
    return CopyText(AssessmentColumns(), CellsOf(report),
                    {report.Label12, report.Label13, report.Label14,
                     std::string(HealthEffectsTitle()).append(Colon).append(report.Label16),
                     std::string(MeasuresTitle()).append(Colon).append(report.Label17)});
}

std::string ResultCopyText(const ConcentrationReport& report) {
    return CopyText(ConcentrationColumns(), CellsOf(report), {});
}

} // namespace halvent
