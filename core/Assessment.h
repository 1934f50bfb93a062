#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvent {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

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

void RequestConcentrations(std::string_view so2, std::string_view no2, std::string_view tsp,
                           std::string_view separator, ConcentrationReport& report);

// A scroll-bar position as its edit text: position / divisor in extended precision.
std::string ScrollPositionText(std::int32_t position, std::int32_t divisor,
                               std::string_view separator);

} // namespace halvent
