#include "IndexPages.h"

#include "DialogTexts.h"
#include "IndexScale.h"
#include "NumberWriting.h"

#include <cmath>
#include <cstddef>

namespace halvent {

namespace {

// The bars move by a thousandth of a mg/m3.
constexpr std::int32_t ConcentrationDivisor = 1000;

// The pages' labels keep the point whatever the user's locale.
constexpr std::string_view LabelSeparator = ".";

} // namespace

std::string TableConcentrationText(double concentration) {
    std::string text = FloatToStr(concentration, LabelSeparator);
    if (text.find(LabelSeparator) == std::string::npos) {
        text.append(LabelSeparator).append("0");
    }
    return text;
}

IndexInputPage ConcentrationInputPage() {
    IndexInputPage page{"浓度->污染指数",
                        "浓度",
                        "由浓度计算空气污染指数",
                        "计算结果",
                        {"mg/m", "3"},
                        ConcentrationDivisor,
                        ScrollPositionText(1, ConcentrationDivisor, LabelSeparator),
                        {}};
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        const Pollutant p = WindowPollutants[i];
        const double top = ConcentrationLimits[static_cast<std::size_t>(p)].back();
        page.boxes[i] = {p, "浓度： ",
                         static_cast<std::int32_t>(std::lround(top * ConcentrationDivisor)),
                         TableConcentrationText(top)};
    }
    return page;
}

IndexInputPage IndexInputPageOfIndices() {
    IndexInputPage page{"污染指数->浓度",
                        "污染指数",
                        "由污染指数计算浓度",
                        "计算结果",
                        {},
                        1,
                        ScrollPositionText(1, 1, LabelSeparator),
                        {}};
    // The first label is a blank shorter than the others, as the page has always been written.
    constexpr std::array<const char*, 3> Labels{"污染指数：   ", "污染指数：    ",
                                                "污染指数：    "};
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
        page.boxes[i] = {WindowPollutants[i], Labels[i], IndexScaleTop, IntToStr(IndexScaleTop)};
    }
    return page;
}

} // namespace halvent
