#include "IndexTexts.h"

#include "Interval.h"
#include "NumberText.h"
#include "ScaleRules.h"

namespace halvent::cli {

IndexTexts MakeIndexTexts(Pollutant p, std::int32_t index, const Settings& settings) {
    const std::string_view separator = settings.separator;
    IndexTexts t;
    if (KindOfIndex(index) == IndexKind::Concentration) {
        t.concentration = FloatToStr(IndexToConcentration(p, index), separator);
        if (settings.microgram) {
            t.concentration = ShiftDecimalPoint(*t.concentration, 3, separator);
        }
    }
    if (const auto range = ConcentrationRangeOf(p, index)) {
        t.low = ExactText(range->low, separator);
        t.high = ExactText(range->high, separator);
        if (settings.microgram) {
            t.low = ShiftDecimalPoint(*t.low, 3, separator);
            t.high = ShiftDecimalPoint(*t.high, 3, separator);
        }
    }
    return t;
}

} // namespace halvent::cli
