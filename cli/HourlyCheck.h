#pragma once

#include "Hourly.h"

#include <cstdint>
#include <memory>

// --check: the aqi job's results beside the AQI and primary pollutants the files published.
namespace halvent::cli::hourly {

// The counts outlive the job, which the batch machinery destroys at the end of the run.
struct CheckCounts {
    std::uint64_t ok = 0, differ = 0, unpublished = 0;
};

// `inner` with a check column: ok, not published, or what differs.
std::unique_ptr<RowJob> MakeCheckJob(std::unique_ptr<RowJob> inner, CheckCounts& counts);

} // namespace halvent::cli::hourly
