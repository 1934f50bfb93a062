#pragma once

#include "AqiRows.h"
#include "Single.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvent::cli {

// One reading, "pm2.5=60 o3_8h=40" (or with --reverse "aqi=82 primary=PM2.5"), as text or
// JSON. Throws UsageError for an unknown or repeated key and the core's ConvertError for a
// value that does not convert, before anything is written.
std::string AqiReading(const std::vector<std::string>& values, const AqiSettings& settings,
                       const std::string& separator, Format format);

} // namespace halvent::cli
