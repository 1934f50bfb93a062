#pragma once

#include "HourlyFiles.h"

#include <cstddef>
#include <memory>
#include <vector>

// Worker threads that parse the files ahead, a few at a time, while the caller takes their
// station-hours file by file in order. Memory stays bounded: a file's queue holds a few chunks,
// and workers start a file only a few files ahead of the one being taken.
namespace halvent::cli::hourly {

class ParallelReader {
public:
    ParallelReader(const std::vector<InputFile>& files, const HourlySettings& settings,
                   unsigned threads);
    ~ParallelReader();
    ParallelReader(const ParallelReader&) = delete;
    ParallelReader& operator=(const ParallelReader&) = delete;

    // Hands the next chunk of file `index` to `sink`; false when that file has no more.
    // Rethrows the file's error.
    bool Feed(std::size_t index, HourSink& sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace halvent::cli::hourly
