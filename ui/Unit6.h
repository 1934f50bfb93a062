#pragma once

#include "Aqi.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// The index/concentration table, or the air quality index table. The main window chooses the
// table and writes all its cells before every showing.
class TForm6 : public QDialog {
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The grid is built the first time it is asked for or the dialog is shown: Qt's item views
    // are the heaviest part of start-up (0.7 MiB of code paged in), for a table few runs open.
    QTableWidget* StringGrid1();
    // The air quality table's grid, built as lazily: a header row and a row per value.
    QTableWidget* StringGrid2();
    QPushButton* Button1;
    QLabel* Label1; // the index table's title
    QLabel* Label2; // its unit
    QLabel* Label3; // the unit's small 3
    QLabel* Label4; // the air quality table's title
    QLabel* Label5; // its first two notes
    QLabel* Label6;
    // A line per note of the edition with the most: Label5, Label6, Label7, ...
    std::vector<QLabel*> AqiNotes;

    enum class Table { Index, Aqi };
    // Shows the one table's grid, labels, caption and size; the index table until chosen.
    void SelectTable(Table table);
    // The air quality table's notes, a line each; the dialog fits them.
    void SetAqiNotes(const std::vector<std::string>& notes);

    void Button1Click();

    void setVisible(bool visible) override;

private:
    QTableWidget* grid_ = nullptr;
    QTableWidget* aqiGrid_ = nullptr;
    Table table_ = Table::Index;
    std::size_t aqiNoteCount_ = 0;
};
