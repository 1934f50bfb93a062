#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

// The glossary of the three pollutants. The main window fills Label1..Label3 before every showing.
class TForm4 : public QDialog {
public:
    explicit TForm4(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;

    void Button1Click();
};

// The explanation of SO2, NO2 and TSP, in UTF-8, their lines joined by "\r\n".
extern const std::array<const char*, 3> GlossaryTexts;

// A glossary text as a label shows it: every CR LF becomes a line break.
QString GlossaryLabelText(const char* text);
