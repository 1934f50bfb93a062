#pragma once

#include "Hourly.h"

#include <string>
#include <vector>

namespace halvent::cli {

// aqi --from-hourly: the files or folders in `paths` to `output` ("-" or empty: standard
// output, else a file replaced when complete). The exit status: 0, 1 (a row failed or differed)
// or 2 (a fault of the command line or a file, reported on standard error).
int RunFromHourly(const HourlySettings& settings, const std::vector<std::string>& paths,
                  const std::string& output);

} // namespace halvent::cli
