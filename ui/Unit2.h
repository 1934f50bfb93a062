#pragma once

#include "DialogTexts.h"
#include "ResultDialog.h"

// The assessment dialog: the concentrations and their sub-indices, the overall index, grade,
// primary pollutant, colour, health effects and measures.
class TForm2 : public TResultDialog<halvent::IndexReport> {
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15; // the colour swatch
    QLabel* Label16;
    QLabel* Label17;

    // Writing all of the fields at once.
    void SetFields(const halvent::IndexReport& fields);
};
