#pragma once

#include "HourlyLayouts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The files --from-hourly names: folders expanded, each file's first hour found to order them,
// and a file read chunk by chunk into station-hours.
namespace halvent::cli::hourly {

struct InputFile {
    std::string path;
    std::int64_t firstHour = std::numeric_limits<std::int64_t>::max();
    char delimiter = ',';
    bool empty = false;
};

// The files of `paths`, a folder standing for its .csv files sorted by name. Throws UsageError for
// a path that cannot be read, and when there is no file at all.
std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths);

// A file's delimiter, layout (checked) and first hour, from its header and first row.
InputFile Probe(const std::string& path, const HourlySettings& s);

constexpr std::size_t ChunkSize = 1u << 16;

class File;

// One file read chunk by chunk into a sink.
class FileParser {
public:
    FileParser(const InputFile& file, const HourlySettings& settings, HourSink& sink);
    ~FileParser();
    FileParser(const FileParser&) = delete;
    FileParser& operator=(const FileParser&) = delete;

    // Reads and parses the next chunk; false once the file has ended (and its last hour gone).
    bool Step();

private:
    const std::string& path_;
    std::unique_ptr<File> file_;
    std::unique_ptr<RecordReader> reader_;
    CsvReader csv_;
    std::array<char, ChunkSize> buffer_;
};

} // namespace halvent::cli::hourly
