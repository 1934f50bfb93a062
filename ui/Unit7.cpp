#include "Unit7.h"

#include "DialogLook.h"
#include "FormLayout.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace {

constexpr int FirstRowTop = 40;
constexpr int RowStep = 20;
constexpr int ConcentrationX = 160;
constexpr int SecondColumnX = 264; // the rounded concentration, else the IAQI
constexpr int ThirdColumnX = 368;  // the IAQI beside a rounded concentration
// The outer group at its least height, as the layout gives it; the boxes under the lines sit at
// its bottom, apart by BoxGap, and it grows when they need more.
constexpr int IndexTop = 16;
constexpr int IndexWidth = 553;
constexpr int LeastIndexHeight = 397;
constexpr int BoxX = 12;
constexpr int BoxWidth = 529;
constexpr int BoxGap = 7;
constexpr int RatingHeight = 81;
constexpr int BoxTextTop = 16;
constexpr int BoxTextWidth = BoxWidth - 2 * BoxTextTop;
constexpr int LeastTextBoxHeight = 41;
constexpr int BelowBoxes = 16;
constexpr int DialogWidth = 600;
constexpr int ButtonGap = 11;
constexpr int ButtonWidth = 81;
constexpr int ButtonHeight = 25;
constexpr int BelowButton = 11;
constexpr QPoint Place{192, 107};

const QString SwatchDescription = QStringLiteral("空气质量指数类别颜色");

// A text that may need more than a line: it wraps at the box's inner width and takes the
// height its lines need.
QLabel* PlaceWrappedLabel(QGroupBox* box) {
    auto* label = PlaceLabel(box, QString(), BoxTextTop, BoxTextTop);
    label->setWordWrap(true);
    label->setFixedWidth(BoxTextWidth);
    return label;
}

void SetWrappedText(QLabel* label, const QString& text) {
    label->setText(text);
    // An empty text has no height for a width: it keeps a line's.
    const int height = label->heightForWidth(BoxTextWidth);
    label->setFixedHeight(height > 0 ? height : label->fontMetrics().height());
}

} // namespace

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    // At its place the dialog still fits an 800 × 600 screen.
    PlaceSizeableDialog(this, QStringLiteral("计算结果"), {608, 487}, Place);

    index_ = PlaceGroupBox(this, QStringLiteral("空气质量指数"), 24, IndexTop, IndexWidth,
                           LeastIndexHeight);
    const halvent::AqiResultTitleTexts& titles = halvent::AqiResultTitles();
    PlaceLabel(index_, Text(titles.concentration), ConcentrationX, 20);
    roundedHeader_ = PlaceLabel(index_, Text(titles.rounded), SecondColumnX, 20);
    subIndexHeader_ = PlaceLabel(index_, Text(titles.subIndex), SecondColumnX, 20);
    for (std::size_t row = 0; row < Rows; ++row) {
        const int top = FirstRowTop + RowStep * int(row);
        Names[row] = PlaceLabel(index_, QString(), 16, top);
        Concentrations[row] = PlaceLabel(index_, QString(), ConcentrationX, top);
        Rounded[row] = PlaceLabel(index_, QString(), SecondColumnX, top);
        SubIndices[row] = PlaceLabel(index_, QString(), SecondColumnX, top);
    }

    // The AQI, level and category on the right beside the swatch; the pollutant lists, which
    // may name all six, on the left.
    rating_ =
        PlaceGroupBox(index_, QStringLiteral("空气质量评价"), BoxX, 204, BoxWidth, RatingHeight);
    Label1 = PlaceLabel(rating_, QString(), 320, 16);
    Label1->setAccessibleDescription(QStringLiteral("空气质量指数"));
    Label2 = PlaceLabel(rating_, QString(), 320, 38);
    Label2->setAccessibleDescription(QStringLiteral("空气质量指数级别"));
    Label3 = PlaceLabel(rating_, QString(), 320, 60);
    Label3->setAccessibleDescription(QStringLiteral("空气质量指数类别"));
    Label4 = PlaceLabel(rating_, QString(), 16, 16);
    Label4->setAccessibleDescription(QStringLiteral("首要污染物"));
    Label5 = PlaceLabel(rating_, QString(), 16, 38);
    Label5->setAccessibleDescription(QStringLiteral("超标污染物"));
    Label6 = PlaceLabel(rating_, QString(), 16, 60);
    Label6->setAccessibleDescription(QStringLiteral("标准"));
    Label7 = new QLabel(rating_);
    Label7->move(480, 16);
    Label7->setFixedSize(25, 33);
    Label7->setAccessibleDescription(SwatchDescription);

    const QString healthTitle = Text(titles.health);
    const QString measuresTitle = Text(titles.measures);
    const QString withheldTitle = Text(titles.withheld);
    GroupBox5 = PlaceGroupBox(index_, healthTitle, BoxX, 292, BoxWidth, LeastTextBoxHeight);
    Label8 = PlaceWrappedLabel(GroupBox5);
    Label8->setAccessibleDescription(healthTitle);
    GroupBox6 = PlaceGroupBox(index_, measuresTitle, BoxX, 340, BoxWidth, LeastTextBoxHeight);
    Label9 = PlaceWrappedLabel(GroupBox6);
    Label9->setAccessibleDescription(measuresTitle);
    GroupBox7 = PlaceGroupBox(index_, withheldTitle, BoxX, 292, BoxWidth, LeastTextBoxHeight);
    Label10 = PlaceWrappedLabel(GroupBox7);
    Label10->setAccessibleDescription(withheldTitle);
    const QString sensitiveTitle = Text(halvent::AqiSensitiveTitle());
    GroupBox8 = PlaceGroupBox(index_, sensitiveTitle, BoxX, 340, BoxWidth, LeastTextBoxHeight);
    Label11 = PlaceWrappedLabel(GroupBox8);
    Label11->setAccessibleDescription(sensitiveTitle);
    for (QGroupBox* box : {GroupBox7, GroupBox8}) {
        box->hide();
    }

    const std::array<QLabel*, 11> labels{Label1, Label2, Label3, Label4,  Label5, Label6,
                                         Label7, Label8, Label9, Label10, Label11};
    // The lines' columns follow the fields, as they did before the last two fields came.
    NameLabels(std::span(labels).first(9), 1);
    NameLabels(Names, 10);
    NameLabels(Concentrations, 10 + int(Rows));
    NameLabels(SubIndices, 10 + 2 * int(Rows));
    NameLabels(Rounded, 10 + 3 * int(Rows));
    NameLabels(std::span(labels).last(2), 10 + 4 * int(Rows));
    const std::array<QGroupBox*, 4> boxes{GroupBox5, GroupBox6, GroupBox7, GroupBox8};
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        boxes[k]->setObjectName(QStringLiteral("GroupBox%1").arg(5 + int(k)));
    }

    Button1 = PlaceOkButton(this, {260, 424, ButtonWidth, ButtonHeight});
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    Copy1 = PlaceCopyAction(this);
    connect(Copy1, &QAction::triggered, this, &TForm7::Copy1Click);
}

void TForm7::Button1Click() {
    close();
}

void TForm7::Copy1Click() {
    QGuiApplication::clipboard()->setText(Text(halvent::AqiResultCopyText(fields_)));
}

void TForm7::SetFields(const halvent::AqiResultTexts& fields) {
    fields_ = fields;
    const bool rounds = halvent::AqiResultRounds(fields);
    const halvent::AqiResultTitleTexts& titles = halvent::AqiResultTitles();
    const int subIndexX = rounds ? ThirdColumnX : SecondColumnX;
    roundedHeader_->setVisible(rounds);
    subIndexHeader_->move(subIndexX, subIndexHeader_->y());
    for (std::size_t row = 0; row < Rows; ++row) {
        const bool shown = row < fields.rows.size();
        SetLabelText(Names[row], shown ? Text(fields.rows[row].name) : QString());
        SetLabelText(Concentrations[row], shown ? Text(fields.rows[row].concentration) : QString());
        SetLabelText(Rounded[row], shown ? Text(fields.rows[row].rounded) : QString());
        SetLabelText(SubIndices[row], shown ? Text(fields.rows[row].iaqi) : QString());
        Rounded[row]->setVisible(rounds);
        SubIndices[row]->move(subIndexX, SubIndices[row]->y());
        // A screen reader reads each field with the line's value and its column.
        Concentrations[row]->setAccessibleDescription(Names[row]->text() + ' ' +
                                                      Text(titles.concentration));
        Rounded[row]->setAccessibleDescription(Names[row]->text() + ' ' + Text(titles.rounded));
        SubIndices[row]->setAccessibleDescription(Names[row]->text() + ' ' + Text(titles.subIndex));
    }
    SetLabelText(Label1, Text(fields.aqi));
    SetLabelText(Label2, Text(fields.level));
    SetLabelText(Label3, Text(fields.category));
    SetLabelText(Label4, Text(fields.primary));
    SetLabelText(Label5, Text(fields.exceeding));
    SetLabelText(Label6, Text(fields.edition));
    SetWrappedText(Label8, Text(fields.health));
    SetWrappedText(Label9, Text(fields.measures));
    SetWrappedText(Label10, Text(fields.withheld));
    QStringList sensitive;
    for (const std::string& line : fields.sensitive) {
        sensitive << Text(line);
    }
    SetWrappedText(Label11, sensitive.join('\n'));

    // Without a published AQI there is no category to colour, nor its health effects and
    // measures: the reason stands in their place.
    Label7->setVisible(fields.hasColour);
    Label7->setAutoFillBackground(true);
    QPalette palette = Label7->palette();
    palette.setColor(QPalette::Window,
                     QColor(fields.colour.red, fields.colour.green, fields.colour.blue));
    Label7->setPalette(palette);
    Label7->setAccessibleDescription(SwatchDescription + QStringLiteral("：") + Label3->text());
    GroupBox5->setVisible(fields.hasColour);
    GroupBox6->setVisible(fields.hasColour);
    GroupBox7->setVisible(!fields.withheld.empty());
    GroupBox8->setVisible(!fields.sensitive.empty());
    Arrange();
}

void TForm7::Arrange() {
    std::vector<std::pair<QGroupBox*, int>> stack{{rating_, RatingHeight}};
    for (auto [box, text] : {std::pair{GroupBox7, Label10}, std::pair{GroupBox5, Label8},
                             std::pair{GroupBox6, Label9}, std::pair{GroupBox8, Label11}}) {
        if (!box->isHidden()) {
            stack.emplace_back(
                box, std::max(LeastTextBoxHeight, BoxTextTop + text->height() + BoxTextTop / 2));
        }
    }
    int boxes = BoxGap * (int(stack.size()) - 1);
    for (const auto& [box, height] : stack) {
        boxes += height;
    }
    const int lines = std::max<int>(1, int(fields_.rows.size()));
    const int height =
        std::max(LeastIndexHeight, FirstRowTop + RowStep * lines + 4 + boxes + BelowBoxes);
    index_->resize(IndexWidth, height);
    int top = height - BelowBoxes - boxes;
    for (const auto& [box, boxHeight] : stack) {
        box->setGeometry(BoxX, top, BoxWidth, boxHeight);
        top += boxHeight + BoxGap;
    }
    const int buttonTop = IndexTop + height + ButtonGap;
    Button1->move(Button1->x(), buttonTop);
    const QSize client(DialogWidth, buttonTop + ButtonHeight + BelowButton);
    resize(client);

    // A result that makes the dialog taller than its place allows moves it up, so it stays on
    // the screen whole.
    const QRect available = screen()->availableGeometry();
    const QSize outer = client + SizeableFrame;
    if (!available.contains(QRect(pos(), outer))) {
        move(std::clamp(x(), available.left(),
                        std::max(available.left(), available.right() + 1 - outer.width())),
             std::clamp(y(), available.top(),
                        std::max(available.top(), available.bottom() + 1 - outer.height())));
    }
}
