#include "Unit3.h"

#include "FormLayout.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr std::array<int, 3> RowTops{40, 72, 104};
const std::array<QString, 2> Headers{QStringLiteral("污染指数    "),
                                     QStringLiteral("浓度( mg/m3) ")};

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {389, 263}, {207, 132});

    auto* gases = PlaceGroupBox(this, QStringLiteral("气体浓度"), 24, 16, 321, 153);
    PlaceLabel(gases, Headers[0], 96, 16);
    PlaceLabel(gases, Headers[1], 208, 16);
    PlacePollutantNames(gases, 32, RowTops, {16, 4}, 8);
    const auto indices = PlaceFieldColumn(gases, 96, RowTops, QStringLiteral("污染指数"));
    Label6 = indices[0];
    Label7 = indices[1];
    Label8 = indices[2];
    const auto concentrations = PlaceFieldColumn(gases, 216, RowTops, QStringLiteral("浓度"));
    Label9 = concentrations[0];
    Label10 = concentrations[1];
    Label11 = concentrations[2];

    const std::array<QLabel*, 6> labels{Label6, Label7, Label8, Label9, Label10, Label11};
    NameLabels(labels, 6);

    Button1 = PlaceOkButton(this, {136, 184, 81, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    Copy1 = PlaceCopyAction(this);
    connect(Copy1, &QAction::triggered, this, &TForm3::Copy1Click);
}

void TForm3::Button1Click() {
    close();
}

void TForm3::Copy1Click() {
    QGuiApplication::clipboard()->setText(ResultText(Headers, TextsAndResults(fields_)));
}

void TForm3::SetFields(const halvent::ConcentrationReport& fields) {
    fields_ = fields;
    ShowTextsAndResults({Label6, Label7, Label8, Label9, Label10, Label11},
                        TextsAndResults(fields));
}
