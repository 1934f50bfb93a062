#include "Unit3.h"

#include <QGroupBox>

TForm3::TForm3(QWidget* parent) : TResultDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {389, 263}, {207, 132});

    auto* gases = PlaceGroupBox(this, QStringLiteral("气体浓度"), 24, 16, 321, 153);
    PlaceColumns(gases, halvent::ConcentrationColumns(),
                 {16, {96, 208}, {40, 72, 104}, {16, 4}, {96, 216}});

    const std::array<QLabel*, 6> labels{Label6, Label7, Label8, Label9, Label10, Label11};
    NameLabels(labels, 6);

    PlaceButtons({136, 184, 81, 25});
}

void TForm3::SetFields(const halvent::ConcentrationReport& fields) {
    ShowColumns(fields);
}
