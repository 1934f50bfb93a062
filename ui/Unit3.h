#pragma once

#include "DialogTexts.h"
#include "ResultDialog.h"

// The concentration dialog: the indices and the concentrations that reach them.
class TForm3 : public TResultDialog<halvent::ConcentrationReport> {
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Writing all of the fields at once.
    void SetFields(const halvent::ConcentrationReport& fields);
};
