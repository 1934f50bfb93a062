#include "Unit2.h"

#include <QGroupBox>
#include <QPalette>

namespace {

const QString SwatchDescription = QStringLiteral("空气质量颜色");

} // namespace

TForm2::TForm2(QWidget* parent) : TResultDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {560, 353}, {192, 107});

    auto* index = PlaceGroupBox(this, QStringLiteral("空气污染指数"), 24, 16, 505, 257);
    PlaceColumns(index, halvent::AssessmentColumns(),
                 {24, {88, 176}, {48, 72, 96}, {16, 4}, {96, 184}});

    auto* rating = PlaceGroupBox(index, QStringLiteral("空气质量评价"), 256, 24, 225, 89);
    Label12 = PlaceLabel(rating, QString(), 16, 16);
    Label12->setAccessibleDescription(QStringLiteral("空气污染指数"));
    Label13 = PlaceLabel(rating, QString(), 16, 40);
    Label13->setAccessibleDescription(QStringLiteral("空气质量级别"));
    Label14 = PlaceLabel(rating, QString(), 16, 64);
    Label14->setAccessibleDescription(QStringLiteral("首要污染物"));
    Label15 = new QLabel(rating);
    Label15->move(176, 16);
    Label15->setFixedSize(25, 33);
    Label15->setAccessibleDescription(SwatchDescription);

    const QString health = Text(halvent::HealthEffectsTitle());
    Label16 = PlaceLabel(PlaceGroupBox(index, health, 24, 128, 457, 41), QString(), 16, 16);
    Label16->setAccessibleDescription(health);
    const QString measures = Text(halvent::MeasuresTitle());
    Label17 = PlaceLabel(PlaceGroupBox(index, measures, 24, 184, 457, 41), QString(), 16, 16);
    Label17->setAccessibleDescription(measures);

    const std::array<QLabel*, 12> labels{Label6,  Label7,  Label8,  Label9,  Label10, Label11,
                                         Label12, Label13, Label14, Label15, Label16, Label17};
    NameLabels(labels, 6);

    PlaceButtons({224, 288, 81, 25});
}

void TForm2::SetFields(const halvent::IndexReport& fields) {
    ShowColumns(fields);
    SetLabelText(Label12, Text(fields.Label12));
    SetLabelText(Label13, Text(fields.Label13));
    SetLabelText(Label14, Text(fields.Label14));
    SetLabelText(Label16, Text(fields.Label16));
    SetLabelText(Label17, Text(fields.Label17));

    // Until an assessment sets a colour the swatch shows the dialog's own background.
    Label15->setAutoFillBackground(fields.Label15.has_value());
    if (fields.Label15) {
        QPalette palette = Label15->palette();
        palette.setColor(QPalette::Window,
                         QColor(fields.Label15->red, fields.Label15->green, fields.Label15->blue));
        Label15->setPalette(palette);
        Label15->setAccessibleDescription(SwatchDescription + QStringLiteral("：") +
                                          Label13->text());
    } else {
        Label15->setAccessibleDescription(SwatchDescription);
    }
}
