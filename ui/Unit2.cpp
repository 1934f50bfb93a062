#include "Unit2.h"

#include "FormLayout.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr std::array<int, 3> RowTops{48, 72, 96};
const std::array<QString, 2> Headers{QStringLiteral("浓度(mg/m3)"), QStringLiteral("污染指数")};
const QString SwatchDescription = QStringLiteral("空气质量颜色");
const QString HealthTitle = QStringLiteral("对健康的影响");
const QString MeasuresTitle = QStringLiteral("建议采取的措施");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {560, 353}, {192, 107});

    auto* index = PlaceGroupBox(this, QStringLiteral("空气污染指数"), 24, 16, 505, 257);
    PlaceLabel(index, Headers[0], 88, 24);
    PlaceLabel(index, Headers[1], 176, 24);
    PlacePollutantNames(index, 32, RowTops, {16, 4}, 8);
    const auto concentrations = PlaceFieldColumn(index, 96, RowTops, QStringLiteral("浓度"));
    Label6 = concentrations[0];
    Label7 = concentrations[1];
    Label8 = concentrations[2];
    const auto indices = PlaceFieldColumn(index, 184, RowTops, QStringLiteral("污染指数"));
    Label9 = indices[0];
    Label10 = indices[1];
    Label11 = indices[2];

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

    Label16 = PlaceLabel(PlaceGroupBox(index, HealthTitle, 24, 128, 457, 41), QString(), 16, 16);
    Label16->setAccessibleDescription(HealthTitle);
    Label17 = PlaceLabel(PlaceGroupBox(index, MeasuresTitle, 24, 184, 457, 41), QString(), 16, 16);
    Label17->setAccessibleDescription(MeasuresTitle);

    const std::array<QLabel*, 12> labels{Label6,  Label7,  Label8,  Label9,  Label10, Label11,
                                         Label12, Label13, Label14, Label15, Label16, Label17};
    NameLabels(labels, 6);

    Button1 = PlaceOkButton(this, {224, 288, 81, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Copy1 = PlaceCopyAction(this);
    connect(Copy1, &QAction::triggered, this, &TForm2::Copy1Click);
}

void TForm2::Button1Click() {
    close();
}

void TForm2::Copy1Click() {
    // The two groups holding one text each give it their title.
    const QString colon = QStringLiteral("：");
    QGuiApplication::clipboard()->setText(
        ResultText(Headers, TextsAndResults(fields_),
                   {Text(fields_.Label12), Text(fields_.Label13), Text(fields_.Label14),
                    HealthTitle + colon + Text(fields_.Label16),
                    MeasuresTitle + colon + Text(fields_.Label17)}));
}

void TForm2::SetFields(const halvent::IndexReport& fields) {
    fields_ = fields;
    ShowTextsAndResults({Label6, Label7, Label8, Label9, Label10, Label11},
                        TextsAndResults(fields));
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
