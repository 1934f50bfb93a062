#include "Unit1.h"

#include "AppIcon.h"
#include "AqiTexts.h"
#include "DialogLook.h"
#include "ErrorReport.h"
#include "FormLayout.h"
#include "HelpTexts.h"
#include "IndexPages.h"
#include "Project1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The separator the user's number texts take, read and written.
std::string DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

void ShowPosition(const QScrollBar* bar, QLineEdit* edit, int divisor) {
    edit->setText(QString::fromStdString(
        halvent::ScrollPositionText(bar->value(), divisor, DecimalSeparator())));
}

// Keys move the thumb as on a classic horizontal scroll bar: Left, Up and Page Up toward the
// minimum, Right, Down and Page Down toward the maximum. Qt's own mapping, made for scrolling
// content, turns one of the pairs around.
class InputScrollBar : public QScrollBar {
public:
    explicit InputScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        static const std::map<int, SliderAction> actions{
            {Qt::Key_Left, SliderSingleStepSub},  {Qt::Key_Up, SliderSingleStepSub},
            {Qt::Key_Right, SliderSingleStepAdd}, {Qt::Key_Down, SliderSingleStepAdd},
            {Qt::Key_PageUp, SliderPageStepSub},  {Qt::Key_PageDown, SliderPageStepAdd},
            {Qt::Key_Home, SliderToMinimum},      {Qt::Key_End, SliderToMaximum}};
        const auto action = actions.find(event->key());
        if (action == actions.end()) {
            QScrollBar::keyPressEvent(event);
            return;
        }
        triggerAction(action->second);
        event->accept();
    }
};

// Where a page's controls stand; what they say and the bars' ranges come from the core's
// description of the page.
struct RowPlace {
    int top;
    int labelX;
    int maximumLabelX;
};

struct PagePlaces {
    int editX;
    std::array<RowPlace, 3> rows;
};

const PagePlaces ConcentrationPlaces{112, {{{16, 64, 280}, {88, 64, 280}, {160, 66, 288}}}};
const PagePlaces IndexPlaces{144, {{{16, 64, 280}, {88, 64, 280}, {160, 66, 280}}}};

const halvent::IndexInputPage& ConcentrationPage() {
    static const halvent::IndexInputPage page = halvent::ConcentrationInputPage();
    return page;
}

const halvent::IndexInputPage& IndexPage() {
    static const halvent::IndexInputPage page = halvent::IndexInputPageOfIndices();
    return page;
}

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

struct PageControls {
    QWidget* page;
    QFrame* panel;
    std::array<QLineEdit*, 3> edits;
    std::array<QScrollBar*, 3> bars;
    QPushButton* button;
};

// Builds page `number` (1 or 2) with its controls named as that page's members are.
PageControls BuildPage(QTabWidget* pages, const halvent::IndexInputPage& design,
                       const PagePlaces& places, int number) {
    const auto named = [](QWidget* widget, const char* kind, int n) {
        widget->setObjectName(QString::fromLatin1(kind) + QString::number(n));
        return widget;
    };
    PageControls controls{};
    controls.page = named(new QWidget, "TabSheet", number);
    pages->addTab(controls.page, Utf8(design.caption));

    controls.panel = new QFrame(controls.page);
    named(controls.panel, "Panel", number);
    controls.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    controls.panel->setGeometry(16, 8, 337, 249);

    const QString quantity = Utf8(design.quantity);
    const std::array<int, 3> tops{places.rows[0].top, places.rows[1].top, places.rows[2].top};
    PlacePollutantNames(controls.panel, 32, tops, {20, 8}, 11);
    for (std::size_t i = 0; i < design.boxes.size(); ++i) {
        const halvent::IndexInputBox& box = design.boxes[i];
        const RowPlace& row = places.rows[i];
        const QString name = PollutantText(i) + ' ' + quantity;
        PlaceLabel(controls.panel, Utf8(box.label), row.labelX, row.top);

        auto* edit = new QLineEdit(controls.panel);
        edit->setGeometry(places.editX, row.top, 49, 24);
        // Qt cuts texts at 32767 characters by default; the box keeps whatever is typed.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setAccessibleName(name);
        named(edit, "Edit", 3 * (number - 1) + int(i) + 1);
        controls.edits[i] = edit;

        if (!design.unit.base.empty()) {
            PlaceLabel(controls.panel, Utf8(design.unit.base), 176, row.top);
            PlaceLabel(controls.panel, Utf8(design.unit.power), 212, row.top, 11);
        }

        auto* bar = new InputScrollBar(controls.panel);
        bar->setGeometry(32, row.top + 32, 273, 17);
        bar->setRange(1, box.maximum);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(name + QStringLiteral("调节"));
        named(bar, "ScrollBar", 3 * (number - 1) + int(i) + 1);
        controls.bars[i] = bar;
        // The box starts as the bar at its minimum writes it, in the user's separator.
        ShowPosition(bar, edit, design.divisor);

        PlaceLabel(controls.panel, Utf8(design.minimumLabel), 32, row.top + 48);
        PlaceLabel(controls.panel, Utf8(box.maximumLabel), row.maximumLabelX, row.top + 48);
    }

    controls.button = new QPushButton(Utf8(design.button), controls.page);
    controls.button->setGeometry(120, 264, 121, 25);
    controls.button->setAccessibleDescription(Utf8(design.purpose));
    named(controls.button, "Button", number);

    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < controls.edits.size(); ++i) {
        for (QWidget* next :
             {static_cast<QWidget*>(controls.edits[i]), static_cast<QWidget*>(controls.bars[i])}) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, next);
            }
            previous = next;
        }
    }
    QWidget::setTabOrder(previous, controls.button);
    return controls;
}

constexpr halvent::AqiReport PageReport = halvent::AqiReport::Daily;

// A pollutant's name as the page writes it: SO2, NO2 and O3 with the digit small and low, as
// the other pages write SO2 and NO2.
struct AqiName {
    const char* name;
    const char* subscript;
    int subscriptX;
};

AqiName AqiNameOf(halvent::AqiPollutant p) {
    switch (p) {
    case halvent::AqiPollutant::SO2:
        return {"SO", "2", 20};
    case halvent::AqiPollutant::NO2:
        return {"NO", "2", 20};
    case halvent::AqiPollutant::O3:
        return {"O", "3", 11};
    default:
        return {nullptr, nullptr, 0};
    }
}

struct AqiPageControls {
    QWidget* page;
    QFrame* panel;
    std::vector<QLineEdit*> edits;
    std::vector<std::vector<QWidget*>> rows; // each row's labels and box
    QComboBox* edition;
    QPushButton* button;
};

// The third page: a row per value the daily report takes in any edition (name, period, box,
// unit) and the edition, the newest chosen.
AqiPageControls BuildAqiPage(QTabWidget* pages) {
    AqiPageControls controls{};
    controls.page = new QWidget;
    controls.page->setObjectName(QStringLiteral("TabSheet3"));
    pages->addTab(controls.page, QStringLiteral("空气质量指数"));

    controls.panel = new QFrame(controls.page);
    controls.panel->setObjectName(QStringLiteral("Panel3"));
    controls.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    controls.panel->setGeometry(16, 8, 337, 249);

    const auto inputs = halvent::AqiReportInputsOfAnyEdition(PageReport);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const int top = 12 + 28 * int(i);
        const halvent::AqiPollutant pollutant = halvent::AqiPollutantOf(inputs[i]);
        const AqiName name = AqiNameOf(pollutant);
        std::vector<QWidget*>& row = controls.rows.emplace_back();
        if (name.name != nullptr) {
            row.push_back(PlaceLabel(controls.panel, QString::fromLatin1(name.name), 16, top));
            row.push_back(PlaceLabel(controls.panel, QString::fromLatin1(name.subscript),
                                     16 + name.subscriptX, top + 8, 11));
        } else {
            row.push_back(PlaceLabel(
                controls.panel, QString::fromUtf8(halvent::AqiPollutantName(pollutant)), 16, top));
        }
        row.push_back(PlaceLabel(controls.panel,
                                 QString::fromUtf8(halvent::AqiPeriodText(PageReport, inputs[i])),
                                 64, top));

        auto* edit = new QLineEdit(controls.panel);
        edit->setGeometry(196, top, 65, 24);
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setAccessibleName(
            QString::fromStdString(halvent::AqiInputLabel(PageReport, inputs[i])) +
            QStringLiteral("浓度"));
        edit->setObjectName(QStringLiteral("Edit%1").arg(7 + int(i)));
        controls.edits.push_back(edit);
        row.push_back(edit);

        // The unit as the other pages write it, the cube's 3 small and high.
        QString unit = QString::fromUtf8(halvent::AqiUnit(pollutant));
        unit.chop(1);
        row.push_back(PlaceLabel(controls.panel, unit, 268, top));
        row.push_back(PlaceLabel(controls.panel, QStringLiteral("3"),
                                 268 + controls.panel->fontMetrics().horizontalAdvance(unit), top,
                                 11));
    }

    const int editionTop = 12 + 28 * int(inputs.size()) + 4;
    auto* editionLabel = PlaceLabel(controls.panel, QStringLiteral("标准："), 16, editionTop);
    controls.edition = new QComboBox(controls.panel);
    controls.edition->setObjectName(QStringLiteral("ComboBox1"));
    controls.edition->setGeometry(64, editionTop, 129, 24);
    controls.edition->setAccessibleName(QStringLiteral("标准"));
    editionLabel->setBuddy(controls.edition);
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        controls.edition->addItem(QString::fromUtf8(halvent::AqiEditionName(edition)));
    }
    controls.edition->setCurrentIndex(
        int(std::find(halvent::AqiEditions.begin(), halvent::AqiEditions.end(),
                      halvent::NewestAqiEdition()) -
            halvent::AqiEditions.begin()));
    PlaceLabel(controls.panel, QString::fromUtf8(halvent::AqiReportChineseName(PageReport)), 196,
               editionTop);

    controls.button = new QPushButton(QStringLiteral("计算结果"), controls.page);
    controls.button->setGeometry(120, 264, 121, 25);
    controls.button->setAccessibleDescription(QStringLiteral("由浓度计算空气质量指数"));
    controls.button->setObjectName(QStringLiteral("Button3"));

    std::vector<QWidget*> order(controls.edits.begin(), controls.edits.end());
    order.push_back(controls.edition);
    order.push_back(controls.button);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    return controls;
}

// The page's boxes through the core; an empty box is a value not measured, and a box the
// edition does not use is left out whatever it holds. A box the core names in its error gets
// the focus, so the user lands where the fault is.
halvent::AqiResult AssessAqiPage(const std::vector<QLineEdit*>& edits,
                                 halvent::AqiEdition edition) {
    const auto inputs = halvent::AqiReportInputsOfAnyEdition(PageReport);
    std::vector<std::string> typed(edits.size());
    halvent::AqiTexts texts;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        typed[i] = edits[i]->text().toStdString();
        if (!edits[i]->text().trimmed().isEmpty() &&
            halvent::AqiReportTakes(edition, PageReport, inputs[i])) {
            texts[static_cast<std::size_t>(inputs[i])] = typed[i];
        }
    }
    try {
        return halvent::AssessAqi(edition, PageReport, texts, DecimalSeparator());
    } catch (const halvent::AqiInputError& error) {
        const auto at = std::find(inputs.begin(), inputs.end(), error.input());
        if (at != inputs.end()) {
            edits[static_cast<std::size_t>(at - inputs.begin())]->setFocus();
        }
        throw;
    }
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Halvent"));
    setWindowIcon(AppIcon());
    setFont(SansFont(11));

    N1 = menuBar()->addMenu(QStringLiteral("帮助"));
    N2 = N1->addAction(QStringLiteral("名词解释"), this, &TForm1::N2Click);
    N5 = N1->addAction(QStringLiteral("指数/浓度表"), this, &TForm1::N5Click);
    N6 = N1->addAction(QStringLiteral("空气质量分指数表"), this, &TForm1::N6Click);
    N3 = N1->addAction(QStringLiteral("关于"), this, &TForm1::N3Click);
    N4 = N1->addAction(QStringLiteral("退出"), this, &TForm1::N4Click);

    auto* client = new QWidget;
    setCentralWidget(client);
    PageControl1 = new QTabWidget(client);
    PageControl1->setFont(SansFont(13));
    PageControl1->setGeometry(16, 16, 377, 329);

    const PageControls first = BuildPage(PageControl1, ConcentrationPage(), ConcentrationPlaces, 1);
    const PageControls second = BuildPage(PageControl1, IndexPage(), IndexPlaces, 2);
    const AqiPageControls third = BuildAqiPage(PageControl1);
    TabSheet1 = first.page;
    TabSheet2 = second.page;
    Panel1 = first.panel;
    Panel2 = second.panel;
    std::tie(Edit1, Edit2, Edit3) = std::tuple_cat(first.edits);
    std::tie(Edit4, Edit5, Edit6) = std::tuple_cat(second.edits);
    std::tie(ScrollBar1, ScrollBar2, ScrollBar3) = std::tuple_cat(first.bars);
    std::tie(ScrollBar4, ScrollBar5, ScrollBar6) = std::tuple_cat(second.bars);
    Button1 = first.button;
    Button2 = second.button;
    TabSheet3 = third.page;
    Panel3 = third.panel;
    AqiEdits = third.edits;
    aqiRows_ = third.rows;
    ComboBox1 = third.edition;
    Button3 = third.button;
    ComboBox1Change();
    PageControl1->setCurrentWidget(TabSheet1);

    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N5->setObjectName(QStringLiteral("N5"));
    N6->setObjectName(QStringLiteral("N6"));
    N3->setObjectName(QStringLiteral("N3"));
    N4->setObjectName(QStringLiteral("N4"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2Change);
    connect(ScrollBar3, &QScrollBar::valueChanged, this, &TForm1::ScrollBar3Change);
    connect(ScrollBar4, &QScrollBar::valueChanged, this, &TForm1::ScrollBar4Change);
    connect(ScrollBar5, &QScrollBar::valueChanged, this, &TForm1::ScrollBar5Change);
    connect(ScrollBar6, &QScrollBar::valueChanged, this, &TForm1::ScrollBar6Change);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);

    // The layout's outer size is that of a classic frame with caption and one menu line.
    constexpr int ClassicMenuHeight = 19;
    resize(QSize(422, 412 - ClassicMenuHeight) - SizeableFrame +
           QSize(0, menuBar()->sizeHint().height()));
    move(192, 107);
}

void TForm1::ScrollBar1Change() {
    ShowPosition(ScrollBar1, Edit1, ConcentrationPage().divisor);
}

void TForm1::ScrollBar2Change() {
    ShowPosition(ScrollBar2, Edit2, ConcentrationPage().divisor);
}

void TForm1::ScrollBar3Change() {
    ShowPosition(ScrollBar3, Edit3, ConcentrationPage().divisor);
}

void TForm1::ScrollBar4Change() {
    ShowPosition(ScrollBar4, Edit4, IndexPage().divisor);
}

void TForm1::ScrollBar5Change() {
    ShowPosition(ScrollBar5, Edit5, IndexPage().divisor);
}

void TForm1::ScrollBar6Change() {
    ShowPosition(ScrollBar6, Edit6, IndexPage().divisor);
}

void TForm1::Button1Click() {
    const bool assessed = ReportErrors([this] {
        // Fields written before a failure keep their new values, so write back in any case.
        halvent::IndexReport fields = Form2->Fields();
        const auto writeBack = qScopeGuard([&] { Form2->SetFields(fields); });
        halvent::AssessIndex(Edit1->text().toStdString(), Edit2->text().toStdString(),
                             Edit3->text().toStdString(), DecimalSeparator(), fields);
    });
    if (assessed) {
        Form2->exec();
    }
}

void TForm1::Button2Click() {
    const bool requested = ReportErrors([this] {
        halvent::ConcentrationReport fields = Form3->Fields();
        const auto writeBack = qScopeGuard([&] { Form3->SetFields(fields); });
        halvent::RequestConcentrations(Edit4->text().toStdString(), Edit5->text().toStdString(),
                                       Edit6->text().toStdString(), DecimalSeparator(), fields);
    });
    if (requested) {
        Form3->exec();
    }
}

void TForm1::Button3Click() {
    const bool assessed = ReportErrors([this] {
        Form7->SetFields(halvent::AqiResultTextsOf(AssessAqiPage(AqiEdits, AqiEditionChosen()),
                                                   DecimalSeparator()));
    });
    if (assessed) {
        Form7->exec();
    }
}

// The boxes the chosen edition's daily report uses are enabled; any other says why in its
// tooltip and to screen readers, and keeps what was typed in it for another edition.
void TForm1::ComboBox1Change() {
    const halvent::AqiEdition edition = AqiEditionChosen();
    const auto inputs = halvent::AqiReportInputsOfAnyEdition(PageReport);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const QString note =
            QString::fromStdString(halvent::AqiNotTakenNote(edition, PageReport, inputs[i]));
        for (QWidget* widget : aqiRows_[i]) {
            widget->setEnabled(note.isEmpty());
            widget->setToolTip(note);
        }
        AqiEdits[i]->setAccessibleDescription(note);
    }
}

QLineEdit* TForm1::AqiEdit(halvent::AqiInput input) const {
    const auto inputs = halvent::AqiReportInputsOfAnyEdition(PageReport);
    const auto at = std::find(inputs.begin(), inputs.end(), input);
    return at == inputs.end() ? nullptr : AqiEdits[std::size_t(at - inputs.begin())];
}

halvent::AqiEdition TForm1::AqiEditionChosen() const {
    return halvent::AqiEditions[static_cast<std::size_t>(ComboBox1->currentIndex())];
}

void TForm1::N2Click() {
    const std::array<QLabel*, 3> labels{Form4->Label1, Form4->Label2, Form4->Label3};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SetLabelText(labels[i], GlossaryLabelText(halvent::GlossaryTexts()[i]));
    }
    Form4->exec();
}

void TForm1::N5Click() {
    Form6->SelectTable(TForm6::Table::Index);
    QTableWidget* grid = Form6->StringGrid1();
    const halvent::IndexTableTexts cells = halvent::IndexTableCells();
    for (int row = 0; row < int(cells.size()); ++row) {
        for (int column = 0; column < int(cells[row].size()); ++column) {
            QTableWidgetItem* cell = grid->item(row, column);
            if (cell == nullptr) {
                cell = new QTableWidgetItem;
                grid->setItem(row, column, cell);
            }
            cell->setText(QString::fromStdString(cells[row][column]));
        }
    }
    Form6->exec();
}

void TForm1::N6Click() {
    Form6->SelectTable(TForm6::Table::Aqi);
    const halvent::AqiEdition edition = AqiEditionChosen();
    const halvent::AqiTableTexts table = halvent::AqiTableTextsOf(edition);
    QTableWidget* grid = Form6->StringGrid2();
    // Row 0 is the header, which the grid always shows; rows past the edition's table are hidden.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const bool shown = row < int(table.cells.size());
        for (int column = 0; column < grid->columnCount(); ++column) {
            grid->item(row, column)
                ->setText(shown && column < int(table.cells[row].size())
                              ? QString::fromStdString(table.cells[row][column])
                              : QString());
        }
        if (row > 0) {
            grid->setRowHidden(row, !shown);
        }
    }
    SetLabelText(Form6->Label4, QString::fromStdString(table.title));
    Form6->SetAqiNotes(table.notes);
    Form6->exec();
}

void TForm1::N3Click() {
    SetFontColour(AboutBox->Label1, LinkFresh);
    SetFontColour(AboutBox->Comments, LinkFresh);
    AboutBox->exec();
}

void TForm1::N4Click() {
    close();
}
