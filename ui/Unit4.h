#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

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

// A glossary text as a label shows it: every CR LF becomes a line break.
QString GlossaryLabelText(std::string_view text);
