#include "FormLayout.h"

#include "AppIcon.h"
#include "DialogLook.h"
#include "IndexTable.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <string_view>

namespace {

// Sizes each label it watches when the label is first polished, just before it is first shown.
class FitOnPolish : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            static_cast<QLabel*>(watched)->adjustSize();
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void FitToText(QLabel* label) {
    if (label->testAttribute(Qt::WA_WState_Polished)) {
        label->adjustSize();
        return;
    }
    static FitOnPolish fitter;
    label->installEventFilter(&fitter);
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    SetLabelText(label, text);
    return label;
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y, int pixelHeight) {
    auto* label = PlaceLabel(parent, text, x, y);
    label->setFont(SansFont(pixelHeight));
    FitToText(label);
    return label;
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    FitToText(label);
}

void ShowTextsAndResults(const std::array<QLabel*, 6>& labels,
                         const std::array<QString, 6>& texts) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SetLabelText(labels[i], texts[i]);
    }
}

QAction* PlaceCopyAction(QDialog* dialog) {
    auto* copy = new QAction(QStringLiteral("复制"), dialog);
    copy->setObjectName(QStringLiteral("Copy1"));
    copy->setShortcut(QKeySequence::Copy);
    dialog->addAction(copy);
    dialog->setContextMenuPolicy(Qt::ActionsContextMenu);
    return copy;
}

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString PollutantText(std::size_t row) {
    return Text(halvent::PollutantName(halvent::WindowPollutants[row]));
}

void PlacePollutantNames(QWidget* parent, int x, const std::array<int, 3>& tops, QPoint subscript,
                         int subscriptPixelHeight) {
    const std::array<const char*, 3> names{"SO", "NO", "TSP"};
    for (std::size_t row = 0; row < names.size(); ++row) {
        PlaceLabel(parent, QString::fromLatin1(names[row]), x, tops[row]);
    }
    for (std::size_t row = 0; row < 2; ++row) {
        PlaceLabel(parent, QStringLiteral("2"), x + subscript.x(), tops[row] + subscript.y(),
                   subscriptPixelHeight);
    }
}

std::array<QLabel*, 3> PlaceFieldColumn(QWidget* parent, int x, const std::array<int, 3>& tops,
                                        const QString& quantity) {
    std::array<QLabel*, 3> fields{};
    for (std::size_t row = 0; row < fields.size(); ++row) {
        fields[row] = PlaceLabel(parent, QString(), x, tops[row]);
        fields[row]->setAccessibleDescription(PollutantText(row) + ' ' + quantity);
    }
    return fields;
}

void NameLabels(std::span<QLabel* const> labels, int first) {
    for (QLabel* label : labels) {
        label->setObjectName(QStringLiteral("Label%1").arg(first++));
    }
}

QGroupBox* PlaceGroupBox(QWidget* parent, const QString& title, int x, int y, int width,
                         int height) {
    // The classic style draws the title on the frame line; it lives as long as the application.
    static QStyle* const classic = [] {
        QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style != nullptr) {
            style->setParent(qApp);
        }
        return style;
    }();
    auto* group = new QGroupBox(title, parent);
    if (classic != nullptr) {
        group->setStyle(classic);
    }
    group->setGeometry(x, y, width, height);
    return group;
}

void PlaceSizeableDialog(QDialog* dialog, const QString& caption, QSize outerSize,
                         QPoint position) {
    dialog->setWindowTitle(caption);
    dialog->setWindowIcon(AppIcon());
    dialog->setWindowFlag(Qt::WindowMinMaxButtonsHint);
    dialog->setFont(SansFont(11));
    dialog->resize(outerSize - SizeableFrame);
    dialog->move(position);
}

QPushButton* PlaceOkButton(QDialog* dialog, const QRect& geometry) {
    auto* button = new QPushButton(OkCaption, dialog);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(geometry);
    return button;
}
