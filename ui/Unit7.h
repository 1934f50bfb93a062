#pragma once

#include "AqiTexts.h"

#include <QDialog>
#include <array>
#include <cstddef>

class QAction;
class QGroupBox;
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
    std::array<QLabel*, Rows> Rounded; // where the edition rounds, else empty and hidden
    std::array<QLabel*, Rows> SubIndices;
    QLabel* Label1;       // AQI
    QLabel* Label2;       // level
    QLabel* Label3;       // category
    QLabel* Label4;       // primary pollutants, may be empty
    QLabel* Label5;       // exceeding pollutants, may be empty
    QLabel* Label6;       // edition and report
    QLabel* Label7;       // the colour swatch, hidden when the AQI is withheld
    QLabel* Label8;       // health effects
    QLabel* Label9;       // measures
    QLabel* Label10;      // why the AQI is withheld, in its box shown only then
    QLabel* Label11;      // the sensitive groups, a line each, in their box shown only when any
    QGroupBox* GroupBox5; // the health effects' box
    QGroupBox* GroupBox6; // the measures' box
    QGroupBox* GroupBox7; // the withheld AQI's box
    QGroupBox* GroupBox8; // the sensitive groups' box
    QPushButton* Button1;
    QAction* Copy1; // "复制": the whole result to the clipboard

    void Button1Click();
    void Copy1Click();

    const halvent::AqiResultTexts& Fields() const { return fields_; }
    void SetFields(const halvent::AqiResultTexts& fields);

private:
    // Places the boxes under the lines, grows the dialog to hold them and keeps it on screen.
    void Arrange();

    halvent::AqiResultTexts fields_;
    QGroupBox* index_;
    QGroupBox* rating_;
    QLabel* roundedHeader_;
    QLabel* subIndexHeader_;
};
