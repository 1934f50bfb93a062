#pragma once

#include "IndexTable.h"

#include <optional>
#include <string>

namespace halvent::cli {

// What the options set for both the single readings and the files.
struct Settings {
    std::string separator = ".";            // decimal separator of every number text
    std::optional<Particulate> particulate; // none given: TSP, or in a file the header's choice
    bool microgram = false;                 // concentrations in µg/m3 instead of mg/m3
    bool interval = false;                  // the range of concentrations behind each index
};

} // namespace halvent::cli
