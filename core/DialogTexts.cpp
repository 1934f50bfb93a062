#include "DialogTexts.h"

#include "NumberText.h"

namespace halvent {

std::string OverallIndexLine(const Assessment& assessment) {
    return "空气污染指数为" + IntToStr(assessment.overall);
}

std::string PrimaryPollutantLine(const Assessment& assessment) {
    return assessment.primary.empty() ? std::string() : "首要污染物为" + assessment.primaryText;
}

void AssessIndexFor(Particulate particulate, std::string_view so2, std::string_view no2,
                    std::string_view particulateText, std::string_view separator,
                    IndexReport& report) {
    const auto pollutants = ReportedPollutants(particulate);
    report.Label6 = so2;
    report.Label7 = no2;
    report.Label8 = particulateText;
    report.Label9 = IntToStr(SubIndexOfText(pollutants[0], so2, separator));
    report.Label10 = IntToStr(SubIndexOfText(pollutants[1], no2, separator));
    report.Label11 = IntToStr(SubIndexOfText(pollutants[2], particulateText, separator));

    // The sub-indices are taken back from the texts just written, as the dialog shows them.
    const Assessment a = Assess(
        {StrToInt(report.Label9), StrToInt(report.Label10), StrToInt(report.Label11)}, particulate);

    report.Label14 = PrimaryPollutantLine(a);
    report.Label12 = OverallIndexLine(a);
    report.Label13 = a.band->grade;
    report.Label15 = a.band->colour;
    report.Label16 = a.band->health;
    report.Label17 = a.band->measures;
}

void AssessIndex(std::string_view so2, std::string_view no2, std::string_view tsp,
                 std::string_view separator, IndexReport& report) {
    AssessIndexFor(Particulate::TSP, so2, no2, tsp, separator, report);
}

void RequestConcentrationsFor(Particulate particulate, std::string_view so2, std::string_view no2,
                              std::string_view particulateText, std::string_view separator,
                              ConcentrationReport& report) {
    const auto pollutants = ReportedPollutants(particulate);
    report.Label6 = so2;
    report.Label7 = no2;
    report.Label8 = particulateText;
    report.Label9 = FloatToStr(IndexToConcentration(pollutants[0], StrToInt(so2)), separator);
    report.Label10 = FloatToStr(IndexToConcentration(pollutants[1], StrToInt(no2)), separator);
    report.Label11 =
        FloatToStr(IndexToConcentration(pollutants[2], StrToInt(particulateText)), separator);
}

void RequestConcentrations(std::string_view so2, std::string_view no2, std::string_view tsp,
                           std::string_view separator, ConcentrationReport& report) {
    RequestConcentrationsFor(Particulate::TSP, so2, no2, tsp, separator, report);
}

std::string ScrollPositionText(std::int32_t position, std::int32_t divisor,
                               std::string_view separator) {
    return FloatToStr(Extended(position) / Extended(divisor), separator);
}

} // namespace halvent
