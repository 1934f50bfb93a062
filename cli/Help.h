#pragma once

#include <string>

// The help texts under the options, built from the lists and limits the readers use so that
// they name what the program takes, word for word.
namespace halvent::cli {

// "CSV files:": how assess and concentrations find their columns, and the exit status.
std::string FilesHelp();

// "AQI (aqi):": the editions, the values and the columns the aqi subcommand takes and writes.
std::string AqiHelp();

// "Examples:", each a command line that runs as printed (those without a file on its own).
std::string ExamplesHelp();

// `text` broken between words into lines of at most `width` columns (a CJK character counts
// two), each after `indent`; "\n" in `text` starts a new line.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent);

} // namespace halvent::cli
