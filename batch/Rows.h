#pragma once

#include "Batch.h"

#include <memory>
#include <span>
#include <string_view>

namespace halvent::cli {

enum class Direction { Assess, Concentrations };

// The row jobs of assess (concentrations to indices) and concentrations (indices back).
std::unique_ptr<RowJob> MakeAssessJob(const BatchOptions& options);
std::unique_ptr<RowJob> MakeConcentrationsJob(const BatchOptions& options);
std::unique_ptr<RowJob> MakeJob(Direction direction, const BatchOptions& options);

// The headers of an overall index column ("index", "aqi", "api", "污染指数", "空气污染指数"); a
// primary pollutant column's are AqiPrimaryColumnNames().
std::span<const std::string_view> OverallIndexHeaders();

// The keys --column takes for a direction; any other is a UsageError.
void CheckColumnKeys(Direction direction, const ColumnChoices& columns);

} // namespace halvent::cli
