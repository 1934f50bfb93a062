#pragma once

#include "FormLayout.h"
#include "ResultCopyTexts.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <array>
#include <tuple>

// Where a result dialog's two columns stand inside their group.
struct ResultColumnPlaces {
    int headerTop;
    std::array<int, 2> headerX; // the given column's header, the result column's
    std::array<int, 3> rowTops;
    QPoint subscript;          // of the "2" of SO2 and NO2, from the name
    std::array<int, 2> fieldX; // the given column's fields, the result column's
};

// What the old index's two result dialogs share: the typed texts (Label6 to Label8) and their
// results (Label9 to Label11) in two columns under the core's headers, the OK button and "复制",
// which copies the core's text of the result. The dialogs compute nothing: the main window
// writes their fields and shows them.
template <typename Report> class TResultDialog : public QDialog {
public:
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QPushButton* Button1;
    QAction* Copy1; // "复制": the whole result to the clipboard

    void Button1Click() { close(); }
    void Copy1Click() {
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(halvent::ResultCopyText(fields_)));
    }

    // The fields as they stand.
    const Report& Fields() const { return fields_; }

protected:
    using QDialog::QDialog;

    // The two columns' headers, pollutant names and fields in `group`.
    void PlaceColumns(QWidget* group, const halvent::ResultColumns& columns,
                      const ResultColumnPlaces& places) {
        PlaceLabel(group, QString::fromStdString(columns.given), places.headerX[0],
                   places.headerTop);
        PlaceLabel(group, QString::fromStdString(columns.result), places.headerX[1],
                   places.headerTop);
        PlacePollutantNames(group, 32, places.rowTops, places.subscript, 8);
        const auto given = PlaceFieldColumn(group, places.fieldX[0], places.rowTops,
                                            QString::fromStdString(columns.givenName));
        const auto result = PlaceFieldColumn(group, places.fieldX[1], places.rowTops,
                                             QString::fromStdString(columns.resultName));
        std::tie(Label6, Label7, Label8) = std::tuple_cat(given);
        std::tie(Label9, Label10, Label11) = std::tuple_cat(result);
    }

    // The OK button that closes the dialog, and "复制".
    void PlaceButtons(const QRect& ok) {
        Button1 = PlaceOkButton(this, ok);
        connect(Button1, &QPushButton::clicked, this, &TResultDialog::Button1Click);
        Copy1 = PlaceCopyAction(this);
        connect(Copy1, &QAction::triggered, this, &TResultDialog::Copy1Click);
    }

    // Keeps the fields and shows the two columns.
    void ShowColumns(const Report& fields) {
        fields_ = fields;
        ShowTextsAndResults({Label6, Label7, Label8, Label9, Label10, Label11},
                            TextsAndResults(fields));
    }

    Report fields_;
};
