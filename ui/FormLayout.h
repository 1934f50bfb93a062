#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class QAction;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// A text of the core, UTF-8, as Qt shows it.
QString Text(std::string_view utf8);

// The plain name of a row's pollutant ("SO2", "NO2", "TSP"), as the core names it.
QString PollutantText(std::size_t row);

// A label at a fixed place that sizes itself to its text, as the layouts expect. Plain text
// only: what the user typed is shown, never interpreted as markup.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y);

// The same with its own character height, for the small "2" and "3" of SO2, NO2 and mg/m3.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int x, int y, int pixelHeight);

// Replaces a placed label's text and lets it grow or shrink with it.
void SetLabelText(QLabel* label, const QString& text);

// The fields both result dialogs show in two columns: the three texts as typed (Label6 to
// Label8) and the three results (Label9 to Label11), from a report of either kind.
template <typename Report> std::array<QString, 6> TextsAndResults(const Report& report) {
    return {Text(report.Label6), Text(report.Label7),  Text(report.Label8),
            Text(report.Label9), Text(report.Label10), Text(report.Label11)};
}

void ShowTextsAndResults(const std::array<QLabel*, 6>& labels, const std::array<QString, 6>& texts);

// The result dialog's "复制" `Copy1`, in its context menu and on the copy key; the dialog
// connects it to its handler.
QAction* PlaceCopyAction(QDialog* dialog);

// Sizes a label to its text: now if its window has been shown, else when it first is. Measuring
// text loads fonts, which windows still hidden at start-up need not do before the first frame.
void FitToText(QLabel* label);

// Pollutant names as screens write them, one per row top: "SO" and "NO" with a small "2" placed
// at `subscript` from the name, and "TSP".
void PlacePollutantNames(QWidget* parent, int x, const std::array<int, 3>& tops, QPoint subscript,
                         int subscriptPixelHeight);

// An empty field per pollutant row; a screen reader describes each as "<pollutant> <quantity>".
std::array<QLabel*, 3> PlaceFieldColumn(QWidget* parent, int x, const std::array<int, 3>& tops,
                                        const QString& quantity);

// Object names "Label<first>", "Label<first + 1>", ... in the order given.
void NameLabels(std::span<QLabel* const> labels, int first);

// A group box at a fixed place whose title sits on its frame line, as the positions inside it
// assume; only the box itself is drawn so, its contents keep the application's style.
QGroupBox* PlaceGroupBox(QWidget* parent, const QString& title, int x, int y, int width,
                         int height);

// A sizeable dialog with the program's caption icon and font, whose outer size and screen position
// are those of its layout.
void PlaceSizeableDialog(QDialog* dialog, const QString& caption, QSize outerSize, QPoint position);

// What every OK button of the program reads, the error box's included.
inline const QString OkCaption = QStringLiteral("确定");

// The dialog's "确定" button `Button1` at its place; the dialog connects it to its handler.
QPushButton* PlaceOkButton(QDialog* dialog, const QRect& geometry);
