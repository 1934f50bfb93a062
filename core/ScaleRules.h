#pragma once

#include "IndexTable.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the scale ends, for front ends that refuse what the windows pass on unchanged: the
// windows give a negative concentration the index 0 and any index above 500 the concentration
// 999; the command line and the web edition call these readings faults.
namespace halvent {

// SubIndexOfText, except that a concentration below zero (what monitors write when they fail)
// throws ConvertError "'<text>' is negative: no concentration is below zero". With `shift` the
// text's decimal point is moved first (ShiftDecimalPoint: -3 reads micrograms), and the
// messages still quote the text as given.
std::int32_t CheckedSubIndexOfText(Pollutant p, std::string_view text, std::string_view separator,
                                   int shift = 0);

// What an index is on the scale.
enum class IndexKind {
    Concentration, // 0 ... 500: one concentration reaches it
    OverRange,     // 999, the marker of a reading above the table: no concentration
    NoIndex,       // anything else: no reading gives it
};
IndexKind KindOfIndex(std::int32_t index);

// "'<text>' is no index of the scale: 0 to 500, or 999 above it", for an index of kind NoIndex.
std::string NoIndexMessage(std::string_view text);

// StrToInt, then NoIndexMessage's ConvertError for an index of kind NoIndex.
std::int32_t CheckedIndexOfText(std::string_view text);

// The top of the pollutant's row of the table, in mg/m3: above it the index is 999.
double TableTop(Pollutant p);

} // namespace halvent
