#pragma once

#include "AqiTexts.h"

#include <QDialog>
#include <array>
#include <cstddef>

class QAction;
class QLabel;
class QPushButton;

// The air quality index result. It computes nothing: the main window writes its fields and
// shows it.
class TForm7 : public QDialog {
public:
    explicit TForm7(QWidget* parent = nullptr);

    // One line per value a report can hold; lines beyond the result's are empty.
    static constexpr std::size_t Rows = 8;
    std::array<QLabel*, Rows> Names;
    std::array<QLabel*, Rows> Concentrations;
    std::array<QLabel*, Rows> SubIndices;
    QLabel* Label1; // AQI
    QLabel* Label2; // level
    QLabel* Label3; // category
    QLabel* Label4; // primary pollutants, may be empty
    QLabel* Label5; // exceeding pollutants, may be empty
    QLabel* Label6; // edition and report
    QLabel* Label7; // the colour swatch
    QLabel* Label8; // health effects
    QLabel* Label9; // measures
    QPushButton* Button1;
    QAction* Copy1; // "复制": the whole result to the clipboard

    void Button1Click();
    void Copy1Click();

    const halvent::AqiResultTexts& Fields() const { return fields_; }
    void SetFields(const halvent::AqiResultTexts& fields);

private:
    halvent::AqiResultTexts fields_;
};
