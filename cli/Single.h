#pragma once

#include "Settings.h"

#include <array>
#include <string>

namespace halvent::cli {

enum class Format { Text, Json };

// One reading from the command line, with the texts the windows' dialogs show. Throws the core's
// ConvertError on a text that does not convert, before anything is written.
std::string AssessReading(const std::array<std::string, 3>& concentrations,
                          const Settings& settings, Format format);
std::string ConcentrationsReading(const std::array<std::string, 3>& indices,
                                  const Settings& settings, Format format);

} // namespace halvent::cli
