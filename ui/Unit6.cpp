#include "Unit6.h"

#include "AqiTexts.h"
#include "DialogLook.h"
#include "FormLayout.h"
#include "HelpTexts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <span>

namespace {

// The air quality table: the value's name, then one column per IAQI of the table's head.
constexpr int AqiColumnWidths[9] = {164, 46, 46, 46, 46, 46, 46, 46, 46};

// A header row and a row per value of the longest table.
int AqiRows() {
    std::size_t rows = 0;
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        rows = std::max(rows, halvent::AqiTableInputs(edition).size());
    }
    return 1 + int(rows);
}

// Outer sizes and the OK button's place of the two tables; at its place either fits an
// 800 × 600 screen. The air quality table's grow by a line per note.
constexpr QSize IndexOuterSize{540, 344};
constexpr QRect IndexButton{232, 280, 81, 25};
constexpr int AqiFirstNoteTop = 322;
constexpr int AqiNoteStep = 20;
constexpr QSize AqiOuterSizeWithoutNotes{574, 397};
constexpr QRect AqiButtonWithoutNotes{242, 330, 81, 25};
constexpr int RowHeight = 24;

// The grid's font is requested 3 pixels high. A bitmap face cannot go below its smallest size,
// so the request ends up at the smallest size the face shows legibly: the dialog's 11 pixels.
constexpr int RequestedGridPixels = 3;
constexpr int SmallestLegiblePixels = 11;

// The fixed first row and first column, drawn by the grid's own header views: the one above
// the body scrolls only sideways with the columns, the one beside it only up and down with the
// rows, and the corner not at all. They show the model's row 0 and column 0, which the body
// hides, with the delegate's text layout on the dialog-face colour and the grid's lines.
class FixedCells : public QHeaderView {
public:
    FixedCells(Qt::Orientation orientation, QWidget* grid, int firstWidth)
        : QHeaderView(orientation, grid), firstWidth_(firstWidth) {
        setSectionResizeMode(Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    void PaintCell(QPainter* painter, const QRect& rect, const QModelIndex& cell) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The grid line is the last pixel of every cell, as in the body.
        option.rect = rect.adjusted(0, 0, -1, -1);
        option.palette.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
        painter->fillRect(option.rect, palette().button());
        const auto* grid = static_cast<const QTableView*>(parentWidget());
        grid->itemDelegate()->paint(painter, option, cell);
        painter->setPen(QPen(QColor::fromRgba(QRgb(style()->styleHint(
                                 QStyle::SH_Table_GridLineColor, &option, grid))),
                             1, grid->gridStyle()));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    // One row high or one column wide: nothing to measure.
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), RowHeight)
                                               : QSize(firstWidth_, length());
    }

protected:
    // Beyond the last cell the grid is blank, as beside the body, not an empty header.
    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        QRect blank = viewport()->rect();
        if (orientation() == Qt::Horizontal) {
            blank.setLeft(length() - offset());
        } else {
            blank.setTop(length() - offset());
        }
        QPainter(viewport()).fillRect(blank, palette().base());
    }

    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        PaintCell(painter, rect,
                  orientation() == Qt::Horizontal ? model()->index(0, section)
                                                  : model()->index(section, 0));
    }

private:
    int firstWidth_;
};

// A string grid: the first row and column fixed, only the cells below and right of them
// selectable, read-only.
class StringGrid : public QTableWidget {
public:
    StringGrid(QWidget* parent, int rows, std::span<const int> columnWidths)
        : QTableWidget(parent) {
        setHorizontalHeader(new FixedCells(Qt::Horizontal, this, columnWidths[0]));
        setVerticalHeader(new FixedCells(Qt::Vertical, this, columnWidths[0]));
        setRowCount(rows);
        setColumnCount(int(columnWidths.size()));
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(RowHeight);
        for (int column = 0; column < columnCount(); ++column) {
            setColumnWidth(column, columnWidths[column]);
            setHorizontalHeaderItem(column, new QTableWidgetItem);
        }
        for (int row = 0; row < rowCount(); ++row) {
            setVerticalHeaderItem(row, new QTableWidgetItem);
            for (int column = 0; column < columnCount(); ++column) {
                setItem(row, column, new QTableWidgetItem);
            }
        }
        setRowHidden(0, true);
        setColumnHidden(0, true);
        // The corner shows cell (0, 0) and selects nothing.
        setCornerButtonEnabled(false);
        corner_ = findChild<QAbstractButton*>();
        if (corner_ != nullptr) {
            corner_->installEventFilter(this);
        }
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::ContiguousSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setWordWrap(false);
        // Tab leaves the grid for the button, as in a string grid; the arrow keys move the cell.
        setTabKeyNavigation(false);
        setCurrentCell(1, 1);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != corner_ || event->type() != QEvent::Paint) {
            return QTableWidget::eventFilter(watched, event);
        }
        QPainter painter(corner_);
        static_cast<FixedCells*>(horizontalHeader())
            ->PaintCell(&painter, corner_->rect(), model()->index(0, 0));
        return true;
    }

    // The headers draw the cells of row 0 and column 0, and follow what is written into them.
    // Their header data repeats those texts: screen readers name header cells by it.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
        QTableWidget::dataChanged(topLeft, bottomRight, roles);
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
                const QModelIndex cell = model()->index(row, column);
                if (row == 0) {
                    model()->setHeaderData(column, Qt::Horizontal, cell.data());
                }
                if (column == 0) {
                    model()->setHeaderData(row, Qt::Vertical, cell.data());
                }
            }
        }
        if (corner_ != nullptr && topLeft.row() == 0 && topLeft.column() == 0) {
            corner_->update();
        }
    }

    // A drag out over the fixed cells selects up to the first cell beside them, not nothing.
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        QMouseEvent beside(event->type(), QPointF(std::max(at.x(), 0), std::max(at.y(), 0)),
                           event->globalPosition(), event->button(), event->buttons(),
                           event->modifiers(), event->pointingDevice());
        QTableWidget::mouseMoveEvent(&beside);
        event->setAccepted(beside.isAccepted());
    }

private:
    QAbstractButton* corner_ = nullptr;
};

} // namespace

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form6"));
    const halvent::IndexTableHeading& heading = halvent::IndexTableHeadingTexts();
    PlaceSizeableDialog(this, Text(heading.caption), IndexOuterSize, {192, 107});

    Label1 = PlaceLabel(this, Text(heading.title), 176, 16, 16);
    Label2 = PlaceLabel(this, Text(heading.unit), 424, 32);
    Label3 = PlaceLabel(this, Text(heading.unitPower), 496, 28, 8);
    // The air quality table's title and its notes on the rows that stop short.
    Label4 = PlaceLabel(this, QString(), 16, 16, 16);
    std::size_t notes = 2;
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        notes = std::max(notes, halvent::AqiTableTextsOf(edition).notes.size());
    }
    for (std::size_t k = 0; k < notes; ++k) {
        AqiNotes.push_back(PlaceLabel(this, QString(), 16, AqiFirstNoteTop + AqiNoteStep * int(k)));
    }
    Label5 = AqiNotes[0];
    Label6 = AqiNotes[1];
    NameLabels(std::array<QLabel*, 4>{Label1, Label2, Label3, Label4}, 1);
    NameLabels(AqiNotes, 5);
    Label4->hide();
    for (QLabel* label : AqiNotes) {
        label->hide();
    }

    Button1 = PlaceOkButton(this, IndexButton);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

QTableWidget* TForm6::StringGrid1() {
    if (grid_ == nullptr) {
        grid_ = new StringGrid(this, int(halvent::IndexTableRows), halvent::IndexTableColumnWidths);
        grid_->setObjectName(QStringLiteral("StringGrid1"));
        grid_->setGeometry(16, 56, 497, 209);
        grid_->setFont(SansFont(std::max(RequestedGridPixels, SmallestLegiblePixels)));
        grid_->setAccessibleName(Text(halvent::IndexTableHeadingTexts().caption));
        grid_->setAccessibleDescription(
            QStringLiteral("各污染指数范围的浓度上限、空气质量状况、对健康的影响和建议采取的措施"));
        grid_->setVisible(table_ == Table::Index);
        // Made when the dialog is first shown, the grid still has the focus when it opens.
        grid_->setFocus();
    }
    return grid_;
}

QTableWidget* TForm6::StringGrid2() {
    if (aqiGrid_ == nullptr) {
        aqiGrid_ = new StringGrid(this, AqiRows(), AqiColumnWidths);
        aqiGrid_->setObjectName(QStringLiteral("StringGrid2"));
        aqiGrid_->setGeometry(16, 48, 534, 266);
        aqiGrid_->setFont(SansFont(SmallestLegiblePixels));
        aqiGrid_->setAccessibleName(QStringLiteral("空气质量分指数/浓度限值表"));
        aqiGrid_->setAccessibleDescription(
            QStringLiteral("各污染物项目在各空气质量分指数处的浓度限值"));
        aqiGrid_->setVisible(table_ == Table::Aqi);
        aqiGrid_->setFocus();
    }
    return aqiGrid_;
}

void TForm6::SelectTable(Table table) {
    table_ = table;
    const bool aqi = table == Table::Aqi;
    setWindowTitle(aqi ? QStringLiteral("空气质量分指数/浓度限值表")
                       : Text(halvent::IndexTableHeadingTexts().caption));
    for (QLabel* label : {Label1, Label2, Label3}) {
        label->setVisible(!aqi);
    }
    Label4->setVisible(aqi);
    for (std::size_t k = 0; k < AqiNotes.size(); ++k) {
        AqiNotes[k]->setVisible(aqi && k < aqiNoteCount_);
    }
    const int noteLines = AqiNoteStep * int(aqiNoteCount_);
    resize((aqi ? AqiOuterSizeWithoutNotes + QSize(0, noteLines) : IndexOuterSize) - SizeableFrame);
    Button1->setGeometry(aqi ? AqiButtonWithoutNotes.translated(0, noteLines) : IndexButton);
    for (QTableWidget* grid : {grid_, aqiGrid_}) {
        if (grid != nullptr) {
            grid->setVisible((grid == aqiGrid_) == aqi);
        }
    }
    if (QTableWidget* shown = aqi ? aqiGrid_ : grid_) {
        shown->setFocus();
    }
}

void TForm6::SetAqiNotes(const std::vector<std::string>& notes) {
    aqiNoteCount_ = std::min(notes.size(), AqiNotes.size());
    for (std::size_t k = 0; k < AqiNotes.size(); ++k) {
        SetLabelText(AqiNotes[k], k < notes.size() ? QString::fromStdString(notes[k]) : QString());
    }
    SelectTable(table_);
}

void TForm6::setVisible(bool visible) {
    if (visible) {
        if (table_ == Table::Aqi) {
            StringGrid2();
        } else {
            StringGrid1();
        }
    }
    QDialog::setVisible(visible);
}

void TForm6::Button1Click() {
    close();
}
