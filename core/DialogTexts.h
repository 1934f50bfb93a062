#pragma once

// The texts of the two result dialogs and of the scroll bars' edits, as the windows show them.

#include "Assessment.h"
#include "IndexTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvent {

// "空气污染指数为" and the overall index.
std::string OverallIndexLine(const Assessment& assessment);

// "首要污染物为" and the primary pollutants; empty when none is named (an index of 50 or less).
std::string PrimaryPollutantLine(const Assessment& assessment);

// What the assessment dialog shows, one member per label. Label15 is the swatch colour;
// empty until the first assessment sets it.
struct IndexReport {
    std::string Label6, Label7, Label8;   // concentration texts as typed
    std::string Label9, Label10, Label11; // sub-indices
    std::string Label12;                  // overall index line
    std::string Label13;                  // grade
    std::string Label14;                  // primary pollutant line, may be empty
    std::optional<Rgb> Label15;           // swatch
    std::string Label16;                  // health effects
    std::string Label17;                  // measures
};

// What the concentration dialog shows.
struct ConcentrationReport {
    std::string Label6, Label7, Label8;   // index texts as typed
    std::string Label9, Label10, Label11; // concentrations
};

// Fills `report` field by field in the order the dialog is written. On a text that does not
// convert it throws ConvertError, leaving the fields written so far with their new values and
// the rest untouched, so a caller that keeps the dialog's report sees exactly what was shown.
void AssessIndex(std::string_view so2, std::string_view no2, std::string_view tsp,
                 std::string_view separator, IndexReport& report);

// The same with either particulate table; the primary line names PM10 as "PM10".
void AssessIndexFor(Particulate particulate, std::string_view so2, std::string_view no2,
                    std::string_view particulateText, std::string_view separator,
                    IndexReport& report);

void RequestConcentrations(std::string_view so2, std::string_view no2, std::string_view tsp,
                           std::string_view separator, ConcentrationReport& report);

void RequestConcentrationsFor(Particulate particulate, std::string_view so2, std::string_view no2,
                              std::string_view particulateText, std::string_view separator,
                              ConcentrationReport& report);

// A scroll-bar position as its edit text: position / divisor in extended precision.
std::string ScrollPositionText(std::int32_t position, std::int32_t divisor,
                               std::string_view separator);

} // namespace halvent
