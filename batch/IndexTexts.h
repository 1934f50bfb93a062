#pragma once

#include "Settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvent::cli {

// What the front end writes for one index of one pollutant: the concentration as the windows
// write it and, when some concentration gives the index, the exact range of those that do.
// In µg/m3 the texts are the mg/m3 texts with the decimal point moved. The 999 marker of a
// reading above the table has no concentration, only its range.
struct IndexTexts {
    std::optional<std::string> concentration;
    std::optional<std::string> low, high;
};

// For an index of the scale (0 ... 500 or 999).
IndexTexts MakeIndexTexts(Pollutant p, std::int32_t index, const Settings& settings);

} // namespace halvent::cli
