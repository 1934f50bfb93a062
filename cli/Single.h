#pragma once

#include <array>
#include <string>
#include <string_view>

namespace halvent::cli {

enum class Format { Text, Json };

struct SingleOptions {
    std::string separator = ".";
    Format format = Format::Text;
};

// One reading from the command line, with the texts the windows' dialogs show. Throws the core's
// ConvertError on a text that does not convert, before anything is written.
std::string AssessReading(const std::array<std::string, 3>& concentrations,
                          const SingleOptions& options);
std::string ConcentrationsReading(const std::array<std::string, 3>& indices,
                                  const SingleOptions& options);

} // namespace halvent::cli
