#include "Unit7.h"

#include "FormLayout.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int FirstRowTop = 40;
constexpr int RowStep = 20;
const QString ConcentrationHeader = QStringLiteral("浓度");
const QString SubIndexHeader = QStringLiteral("空气质量分指数");
const QString SwatchDescription = QStringLiteral("空气质量指数类别颜色");
const QString HealthTitle = QStringLiteral("对健康影响情况");
const QString MeasuresTitle = QStringLiteral("建议采取的措施");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    // At its place the dialog still fits an 800 × 600 screen.
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {608, 487}, {192, 107});

    auto* index = PlaceGroupBox(this, QStringLiteral("空气质量指数"), 24, 16, 553, 397);
    PlaceLabel(index, ConcentrationHeader, 160, 20);
    PlaceLabel(index, SubIndexHeader, 264, 20);
    for (std::size_t row = 0; row < Rows; ++row) {
        const int top = FirstRowTop + RowStep * int(row);
        Names[row] = PlaceLabel(index, QString(), 16, top);
        Concentrations[row] = PlaceLabel(index, QString(), 160, top);
        SubIndices[row] = PlaceLabel(index, QString(), 264, top);
    }

    // The AQI, level and category on the right beside the swatch; the pollutant lists, which
    // may name all six, on the left.
    auto* rating = PlaceGroupBox(index, QStringLiteral("空气质量评价"), 12, 204, 529, 81);
    Label1 = PlaceLabel(rating, QString(), 320, 16);
    Label1->setAccessibleDescription(QStringLiteral("空气质量指数"));
    Label2 = PlaceLabel(rating, QString(), 320, 38);
    Label2->setAccessibleDescription(QStringLiteral("空气质量指数级别"));
    Label3 = PlaceLabel(rating, QString(), 320, 60);
    Label3->setAccessibleDescription(QStringLiteral("空气质量指数类别"));
    Label4 = PlaceLabel(rating, QString(), 16, 16);
    Label4->setAccessibleDescription(QStringLiteral("首要污染物"));
    Label5 = PlaceLabel(rating, QString(), 16, 38);
    Label5->setAccessibleDescription(QStringLiteral("超标污染物"));
    Label6 = PlaceLabel(rating, QString(), 16, 60);
    Label6->setAccessibleDescription(QStringLiteral("标准"));
    Label7 = new QLabel(rating);
    Label7->move(480, 16);
    Label7->setFixedSize(25, 33);
    Label7->setAccessibleDescription(SwatchDescription);

    Label8 = PlaceLabel(PlaceGroupBox(index, HealthTitle, 12, 292, 529, 41), QString(), 16, 16);
    Label8->setAccessibleDescription(HealthTitle);
    Label9 = PlaceLabel(PlaceGroupBox(index, MeasuresTitle, 12, 340, 529, 41), QString(), 16, 16);
    Label9->setAccessibleDescription(MeasuresTitle);

    const std::array<QLabel*, 9> labels{Label1, Label2, Label3, Label4, Label5,
                                        Label6, Label7, Label8, Label9};
    NameLabels(labels, 1);
    NameLabels(Names, 10);
    NameLabels(Concentrations, 10 + int(Rows));
    NameLabels(SubIndices, 10 + 2 * int(Rows));

    Button1 = PlaceOkButton(this, {260, 424, 81, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    Copy1 = PlaceCopyAction(this);
    connect(Copy1, &QAction::triggered, this, &TForm7::Copy1Click);
}

void TForm7::Button1Click() {
    close();
}

void TForm7::Copy1Click() {
    const QString colon = QStringLiteral("：");
    QStringList lines{'\t' + ConcentrationHeader + '\t' + SubIndexHeader};
    for (const halvent::AqiSubIndexTexts& row : fields_.rows) {
        lines << Text(row.name) + '\t' + Text(row.concentration) + '\t' + Text(row.iaqi);
    }
    for (const std::string* line : {&fields_.aqi, &fields_.level, &fields_.category,
                                    &fields_.primary, &fields_.exceeding, &fields_.edition}) {
        if (!line->empty()) {
            lines << Text(*line);
        }
    }
    lines << HealthTitle + colon + Text(fields_.health);
    lines << MeasuresTitle + colon + Text(fields_.measures);
    QGuiApplication::clipboard()->setText(lines.join('\n'));
}

void TForm7::SetFields(const halvent::AqiResultTexts& fields) {
    fields_ = fields;
    for (std::size_t row = 0; row < Rows; ++row) {
        const bool shown = row < fields.rows.size();
        SetLabelText(Names[row], shown ? Text(fields.rows[row].name) : QString());
        SetLabelText(Concentrations[row], shown ? Text(fields.rows[row].concentration) : QString());
        SetLabelText(SubIndices[row], shown ? Text(fields.rows[row].iaqi) : QString());
        // A screen reader reads each field with the line's value and its column.
        Concentrations[row]->setAccessibleDescription(Names[row]->text() + ' ' +
                                                      ConcentrationHeader);
        SubIndices[row]->setAccessibleDescription(Names[row]->text() + ' ' + SubIndexHeader);
    }
    SetLabelText(Label1, Text(fields.aqi));
    SetLabelText(Label2, Text(fields.level));
    SetLabelText(Label3, Text(fields.category));
    SetLabelText(Label4, Text(fields.primary));
    SetLabelText(Label5, Text(fields.exceeding));
    SetLabelText(Label6, Text(fields.edition));
    SetLabelText(Label8, Text(fields.health));
    SetLabelText(Label9, Text(fields.measures));

    Label7->setAutoFillBackground(true);
    QPalette palette = Label7->palette();
    palette.setColor(QPalette::Window,
                     QColor(fields.colour.red, fields.colour.green, fields.colour.blue));
    Label7->setPalette(palette);
    Label7->setAccessibleDescription(SwatchDescription + QStringLiteral("：") + Label3->text());
}
