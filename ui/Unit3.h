#pragma once

#include "DialogTexts.h"

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

// The concentration dialog. It computes nothing: the main window writes its fields and shows it.
class TForm3 : public QDialog {
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QPushButton* Button1;
    QAction* Copy1; // "复制": the whole result to the clipboard

    void Button1Click();
    void Copy1Click();

    // The fields as they stand, and writing all of them at once.
    const halvent::ConcentrationReport& Fields() const { return fields_; }
    void SetFields(const halvent::ConcentrationReport& fields);

private:
    halvent::ConcentrationReport fields_;
};
