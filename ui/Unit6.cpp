#include "Unit6.h"

#include "DialogLook.h"
#include "FormLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

const std::array<std::array<const char*, 7>, 7> TableCells{{
    {"污染指数", "SO2", "NO2", "TSP", "空气质量状况", "对健康的影响", "建议采取的措施"},
    {"0-50", "0.05", "0.08", "0.12", "优", "可正常活动", "可正常活动"},
    {"51-100", "0.15", "0.12", "0.3", "良", "可正常活动", "可正常活动"},
    {"101-200", "0.8", "0.28", "0.5", "<150轻微污染； >151轻度污染",
     "易感人群症状有轻度加剧，健康人群出现刺激症状",
     "心脏病和呼吸系统疾病患者应减少体力消耗和户外活动"},
    {"201-300", "1.6", "0.565", "0.625", "中度污染",
     "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群中普遍出现症状",
     "老年人和心脏病、肺病患者应停留室内，并减少体力活动"},
    {"301-400", "2.1", "0.75", "0.875", "重污染",
     "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
    {"401-500", "2.62", "0.94", "1.0", "重污染",
     "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病",
     "老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动"},
}};

namespace {

constexpr int ColumnWidths[7] = {64, 64, 61, 59, 172, 418, 392};
constexpr int RowHeight = 24;

// The grid's font is requested 3 pixels high. A bitmap face cannot go below its smallest size,
// so the request ends up at the smallest size the face shows legibly: the dialog's 11 pixels.
constexpr int RequestedGridPixels = 3;
constexpr int SmallestLegiblePixels = 11;

bool IsFixed(const QModelIndex& index) {
    return index.row() == 0 || index.column() == 0;
}

// Header cells are drawn in the dialog-face colour and never as selected, whatever item the
// caller put there.
class FixedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsFixed(index)) {
            option->backgroundBrush = option->palette.button();
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }
};

// The first row and column are headers: the mouse and the cursor keys select only the cells
// below and right of them.
class StringGrid : public QTableWidget {
public:
    explicit StringGrid(QWidget* parent) : QTableWidget(parent) {
        // Hidden before the cells exist: shown headers measure their sections in a bold face,
        // which start-up would load for nothing.
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setRowCount(7);
        setColumnCount(7);
        setItemDelegate(new FixedCellDelegate(this));
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(RowHeight);
        for (int column = 0; column < columnCount(); ++column) {
            setColumnWidth(column, ColumnWidths[column]);
        }
        for (int row = 0; row < rowCount(); ++row) {
            for (int column = 0; column < columnCount(); ++column) {
                setItem(row, column, new QTableWidgetItem);
            }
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
    void mousePressEvent(QMouseEvent* event) override {
        if (IsFixed(indexAt(event->position().toPoint()))) {
            return;
        }
        QTableWidget::mousePressEvent(event);
    }

    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
        QTableWidget::setSelection(rect, command);
        QItemSelection fixed(model()->index(0, 0), model()->index(0, columnCount() - 1));
        fixed.select(model()->index(1, 0), model()->index(rowCount() - 1, 0));
        selectionModel()->select(fixed, QItemSelectionModel::Deselect);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
        return model()->index(std::max(next.row(), 1), std::max(next.column(), 1));
    }
};

} // namespace

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form6"));
    PlaceSizeableDialog(this, QStringLiteral("污染指数/浓度表"), {540, 344}, {192, 107});

    PlaceLabel(this, QStringLiteral("污染指数/浓度表         "), 176, 16, 16);
    PlaceLabel(this, QStringLiteral("单位：mg/m   "), 424, 32);
    PlaceLabel(this, QStringLiteral("3"), 496, 28, 8);

    Button1 = PlaceOkButton(this, {232, 280, 81, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

QTableWidget* TForm6::StringGrid1() {
    if (grid_ == nullptr) {
        grid_ = new StringGrid(this);
        grid_->setObjectName(QStringLiteral("StringGrid1"));
        grid_->setGeometry(16, 56, 497, 209);
        grid_->setFont(SansFont(std::max(RequestedGridPixels, SmallestLegiblePixels)));
        grid_->setAccessibleName(QStringLiteral("污染指数/浓度表"));
        grid_->setAccessibleDescription(
            QStringLiteral("各污染指数范围的浓度上限、空气质量状况、对健康的影响和建议采取的措施"));
        // As when made with the window, the grid has the focus when the dialog first opens.
        grid_->setFocus();
    }
    return grid_;
}

void TForm6::setVisible(bool visible) {
    if (visible) {
        StringGrid1();
    }
    QDialog::setVisible(visible);
}

void TForm6::Button1Click() {
    close();
}
