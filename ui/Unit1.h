#pragma once

#include "Aqi.h"

#include <QMainWindow>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabWidget;

// The main window: three input pages, each with its calculate button, and the help menu.
class TForm1 : public QMainWindow {
public:
    explicit TForm1(QWidget* parent = nullptr);

    QMenu* N1;
    QAction* N2;
    QAction* N5;
    QAction* N6;
    QAction* N3;
    QAction* N4;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QScrollBar* ScrollBar1;
    QScrollBar* ScrollBar2;
    QScrollBar* ScrollBar3;
    QScrollBar* ScrollBar4;
    QScrollBar* ScrollBar5;
    QScrollBar* ScrollBar6;
    // The air quality index page: a box per value the daily report takes in some edition
    // (AqiReportInputsOfAnyEdition), named Edit7, Edit8, ... in that order, and the edition to
    // use. A box the chosen edition does not use is disabled, the reason in its tooltip.
    std::vector<QLineEdit*> AqiEdits;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void ScrollBar4Change();
    void ScrollBar5Change();
    void ScrollBar6Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ComboBox1Change();
    void N2Click();
    void N5Click();
    void N6Click();
    void N3Click();
    void N4Click();

    // The box of a value, nullptr for a value the page has no box for.
    QLineEdit* AqiEdit(halvent::AqiInput input) const;
    halvent::AqiEdition AqiEditionChosen() const;

private:
    // Each box's row: its labels and the box, enabled together.
    std::vector<std::vector<QWidget*>> aqiRows_;
};
