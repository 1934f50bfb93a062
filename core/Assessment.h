#pragma once

#include "IndexTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvent {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One grade of air quality: it applies when the overall index is greater than `above` and not
// greater than the next row's `above`.
struct Band {
    std::int32_t above;
    std::string_view grade;
    std::string_view code; // "I", "II", "III1", "III2", "IV", "V": the grade without its sentence
    Rgb colour;
    std::string_view health;
    std::string_view measures;
};

// The band the windows show for an overall index. Indices are never negative; one below the
// lowest row is given the lowest row.
const Band& BandOf(std::int32_t overall);

// SO2, NO2 and the particulate, in that order; nullopt for a value that was not measured.
using SubIndices = std::array<std::optional<std::int32_t>, 3>;

struct Assessment {
    SubIndices subIndices;
    std::int32_t overall;           // the largest of the present sub-indices
    std::vector<Pollutant> primary; // every present one equal to overall, in order; none at <= 50
    std::string primaryText;        // their names joined by "、", "" when none
    const Band* band;               // never null
};

// The one home of the tie rule and the bands. Throws ConvertError "No sub-index to assess" when
// every sub-index is missing.
Assessment Assess(const SubIndices& subIndices, Particulate particulate);

// A concentration text in mg/m3 to its sub-index: StrToFloat, NarrowToDouble,
// ConcentrationToIndex, with their errors.
std::int32_t SubIndexOfText(Pollutant p, std::string_view text, std::string_view separator);

// Names joined by "、", as the primary pollutant line writes them.
std::string PrimaryPollutantText(const std::vector<Pollutant>& pollutants);

// The primary pollutant column of the published reports: names (English in any case, or
// Chinese) joined by "、", "，", "," or "/", blanks around each ignored. "", "—", "-" and "无"
// name none. Each name must be one of ReportedPollutants(particulate), at most once; the result
// keeps that order whatever order the text has. Anything else throws ConvertError quoting the text.
std::vector<Pollutant> ParsePrimaryPollutants(std::string_view text, Particulate particulate);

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
