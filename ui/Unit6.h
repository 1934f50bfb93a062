#pragma once

#include <QDialog>
#include <array>

class QPushButton;
class QTableWidget;

// The index/concentration table. The main window writes all 49 cells before every showing.
class TForm6 : public QDialog {
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The grid is built the first time it is asked for or the dialog is shown: Qt's item views
    // are the heaviest part of start-up (0.7 MiB of code paged in), for a table few runs open.
    QTableWidget* StringGrid1();
    QPushButton* Button1;

    void Button1Click();

    void setVisible(bool visible) override;

private:
    QTableWidget* grid_ = nullptr;
};

// The table's cells, row-major, header row and column included. These are the dialog's own
// texts, deliberately not formatted from the index table: some of them differ from it.
extern const std::array<std::array<const char*, 7>, 7> TableCells;
