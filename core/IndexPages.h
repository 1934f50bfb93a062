#pragma once

#include "IndexTable.h"

#include <array>
#include <cstdint>
#include <string>

// The old index's two input pages as every front end shows them: one box per pollutant of the
// windows' table, each with a scroll bar whose position over the page's divisor is the value
// the box takes. The bars' ranges and their labels follow the table's top row and the scale.
namespace halvent {

// A unit as the pages write it: the base and, set small and high, its power ("mg/m", "3").
struct IndexUnit {
    std::string base;
    std::string power;
};

struct IndexInputBox {
    Pollutant pollutant;
    std::string label;        // before the box: "浓度： "
    std::int32_t maximum = 1; // the scroll bar's top position; its bottom is 1
    std::string maximumLabel; // under the bar's right end: "2.62"
};

struct IndexInputPage {
    std::string caption;      // the page's tab: "浓度->污染指数"
    std::string quantity;     // what the boxes hold, for screen readers: "浓度"
    std::string purpose;      // what the page's button does, for screen readers
    std::string button;       // the button: "计算结果"
    IndexUnit unit;           // after each box; empty on the index page
    std::int32_t divisor = 1; // a bar's position over this is what its box holds
    std::string minimumLabel; // under the bars' left end: "0.001"
    std::array<IndexInputBox, 3> boxes;
};

// 浓度->污染指数: concentrations in mg/m3, the bars in steps of 0.001 up to the table's top.
IndexInputPage ConcentrationInputPage();

// 污染指数->浓度: indices, the bars in steps of 1 up to the scale's top.
IndexInputPage IndexInputPageOfIndices();

// A concentration of the table as the windows print it: at least one decimal ("2.62", "1.0").
std::string TableConcentrationText(double concentration);

} // namespace halvent
