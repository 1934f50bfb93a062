#pragma once

#include "Settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvent::cli {

// What the front end writes for one index of one pollutant: the concentration as the windows
// write it and, when some concentration gives the index, the exact range of those that do.
// In µg/m3 the texts are the mg/m3 texts with the decimal point moved; the 999 marker of an
// index past the table is no concentration and stays 999.
struct IndexTexts {
    std::string concentration;
    std::optional<std::string> low, high;
};

IndexTexts MakeIndexTexts(Pollutant p, std::int32_t index, const Settings& settings);

} // namespace halvent::cli
