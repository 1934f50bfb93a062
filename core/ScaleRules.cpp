/*
 * Turns typed texts into checked scale values. Concentrations are read, shifted if asked, and
 * converted to an index; typed indices are parsed and classified. Texts that break the rules here
 * raise ConvertError quoting what was typed.
 */
#include "ScaleRules.h"

#include "IndexScale.h"
#include "NumberText.h"

#include <cstddef>

namespace halvent {

std::int32_t CheckedSubIndexOfText(Pollutant p, std::string_view text, std::string_view separator,
                                   int shift) {
    const double c = NarrowToDouble(
        shift == 0 ? StrToFloat(text, separator)
                   : StrToFloat(ShiftDecimalPoint(text, shift, separator), separator));
    // Negative zero passes, since it does not compare below zero. The message quotes the text
    // before shifting.
    if (c < 0) {
        std::string message = "'";
        message.append(text).append("' is negative: no concentration is below zero");
        throw ConvertError(message);
    }
    return ConcentrationToIndex(p, c);
}

IndexKind KindOfIndex(std::int32_t index) {
    if (index >= 0 && index <= IndexScaleTop) {
        return IndexKind::Concentration;
    }
    // Above the scale only the exact marker counts; other values, negatives included, are NoIndex.
    return index == OverIndexMarker ? IndexKind::OverRange : IndexKind::NoIndex;
}

std::string NoIndexMessage(std::string_view text) {
    std::string message = "'";
    return message.append(text)
        .append("' is no index of the scale: 0 to ")
        .append(IntToStr(IndexScaleTop))
        .append(", or ")
        .append(IntToStr(OverIndexMarker))
        .append(" above it");
}

std::int32_t CheckedIndexOfText(std::string_view text) {
    const std::int32_t index = StrToInt(text);
    if (KindOfIndex(index) == IndexKind::NoIndex) {
        throw ConvertError(NoIndexMessage(text));
    }
    return index;
}

double TableTop(Pollutant p) {
    // The enumerator's value selects the row, so Pollutant and ConcentrationLimits must keep the
    // same order.
    return ConcentrationLimits[static_cast<std::size_t>(p)].back();
}

} // namespace halvent
