#include "ErrorReport.h"
#include "GuiTest.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <algorithm>

namespace {

using GuiTest::Report;

// The assessment dialog's band-dependent fields, as a test expects them.
struct Band {
    QString index;
    QString grade;
    QString primary;
    QColor colour;
    QString health;
    QString measures;
};

// A pixel of the assessment dialog as drawn, `offset` from the swatch's top left corner.
QColor DialogPixel(QPoint offset) {
    const QPoint at = Form2->Label15->mapTo(Form2, offset);
    return Form2->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

// The middle of the swatch, with whatever shows through it.
QColor SwatchPixel() {
    return DialogPixel({12, 16});
}

void SetInputs(QLineEdit* a, QLineEdit* b, QLineEdit* c, const QStringList& texts) {
    a->setText(texts[0]);
    b->setText(texts[1]);
    c->setText(texts[2]);
}

template <typename Widget> QStringList Texts(std::initializer_list<Widget*> widgets) {
    QStringList texts;
    for (const Widget* widget : widgets) {
        texts << widget->text();
    }
    return texts;
}

QStringList SubIndices() {
    return Texts({Form2->Label9, Form2->Label10, Form2->Label11});
}

QStringList Concentrations() {
    return Texts({Form3->Label9, Form3->Label10, Form3->Label11});
}

Band ShownBand() {
    return {Form2->Label12->text(), Form2->Label13->text(), Form2->Label14->text(),
            SwatchPixel(),          Form2->Label16->text(), Form2->Label17->text()};
}

void CompareBand(const Band& shown, const Band& expected) {
    QCOMPARE(shown.index, expected.index);
    QCOMPARE(shown.grade, expected.grade);
    QCOMPARE(shown.primary, expected.primary);
    QCOMPARE(shown.colour, expected.colour);
    QCOMPARE(shown.health, expected.health);
    QCOMPARE(shown.measures, expected.measures);
}

const QString NormalActivity = QStringLiteral("可正常活动");
const QColor Blue(0, 0, 255);
const QColor DarkGreen(0, 64, 0);
const QColor Rose(255, 0, 128);

const Band Band100{QStringLiteral("空气污染指数为100"),
                   QStringLiteral("空气质量为良"),
                   QStringLiteral("首要污染物为NO2、TSP"),
                   DarkGreen,
                   NormalActivity,
                   NormalActivity};
const Band Band999{
    QStringLiteral("空气污染指数为999"),
    QStringLiteral("空气质量为重污染"),
    QStringLiteral("首要污染物为TSP"),
    Rose,
    QStringLiteral("健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病"),
    QStringLiteral("老年人和病人应当留在室内，避免体力消耗，一般人群应避免户外活动")};

// The decimal separator the run's locale gives; the comma run of this test sets it.
QString TestSeparator() {
    return qEnvironmentVariable("HALVENT_TEST_SEPARATOR", QStringLiteral("."));
}

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

Q_DECLARE_METATYPE(Band)

class MainWindowTest : public QObject, GuiTest::HandlerFixture {
    Q_OBJECT

    // Runs a calculate handler expecting its dialog; `inspect` sees the dialog while it is up.
    void Calculate(
        QPushButton* button, QDialog* dialog, const std::function<void()>& inspect = [] {}) {
        modals.expect([=](QWidget* shown) {
            QCOMPARE(shown, dialog);
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            inspect();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(modals.verifyDone());
        QVERIFY(!dialog->isVisible());
    }

    void Assess(const QStringList& texts) {
        SetInputs(Form1->Edit1, Form1->Edit2, Form1->Edit3, texts);
        Calculate(Form1->Button1, Form2);
    }

    void Request(const QStringList& texts) {
        SetInputs(Form1->Edit4, Form1->Edit5, Form1->Edit6, texts);
        Calculate(Form1->Button2, Form3);
    }

private slots:
    void init() { start(); }

    void cleanup() { QVERIFY(finish()); }

    void startUpInputs_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::newRow("SO2 concentration") << "Edit1"
                                           << "ScrollBar1"
                                           << "0.001" << 2620;
        QTest::newRow("NO2 concentration") << "Edit2"
                                           << "ScrollBar2"
                                           << "0.001" << 940;
        QTest::newRow("TSP concentration") << "Edit3"
                                           << "ScrollBar3"
                                           << "0.001" << 1000;
        QTest::newRow("SO2 index") << "Edit4"
                                   << "ScrollBar4"
                                   << "1" << 500;
        QTest::newRow("NO2 index") << "Edit5"
                                   << "ScrollBar5"
                                   << "1" << 500;
        QTest::newRow("TSP index") << "Edit6"
                                   << "ScrollBar6"
                                   << "1" << 500;
    }

    void startUpInputs() {
        QFETCH(QString, edit);
        QFETCH(QString, bar);
        QFETCH(QString, text);
        QFETCH(int, maximum);
        const auto* editBox = Form1->findChild<QLineEdit*>(edit);
        const auto* scrollBar = Form1->findChild<QScrollBar*>(bar);
        QVERIFY(editBox && scrollBar);
        QCOMPARE(editBox->text(), text);
        QCOMPARE(scrollBar->orientation(), Qt::Horizontal);
        QCOMPARE(scrollBar->value(), 1);
        QCOMPARE(scrollBar->minimum(), 1);
        QCOMPARE(scrollBar->maximum(), maximum);
        QCOMPARE(scrollBar->singleStep(), 1);
        QCOMPARE(scrollBar->pageStep(), 10);
    }

    void startUpWindow() {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Halvent"));
        QCOMPARE(Form1->PageControl1->count(), 3);
        QCOMPARE(Form1->PageControl1->tabText(0), QStringLiteral("浓度->污染指数"));
        QCOMPARE(Form1->PageControl1->tabText(1), QStringLiteral("污染指数->浓度"));
        QCOMPARE(Form1->PageControl1->tabText(2), QStringLiteral("空气质量指数"));
        QCOMPARE(Form1->PageControl1->currentWidget(), Form1->TabSheet1);
        QCOMPARE(Form1->N1->title(), QStringLiteral("帮助"));
        QStringList entries;
        for (const QAction* action : Form1->N1->actions()) {
            entries << action->objectName() + ' ' + action->text();
        }
        QCOMPARE(entries,
                 QStringList({QStringLiteral("N2 名词解释"), QStringLiteral("N5 指数/浓度表"),
                              QStringLiteral("N6 空气质量分指数表"), QStringLiteral("N3 关于"),
                              QStringLiteral("N4 退出")}));
        QCOMPARE(Form1->Button1->text(), QStringLiteral("计算结果"));
        QCOMPARE(Form1->Button2->text(), QStringLiteral("计算结果"));
        QCOMPARE(Form1->Button3->text(), QStringLiteral("计算结果"));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("计算结果"));
        QCOMPARE(Form3->windowTitle(), QStringLiteral("计算结果"));
        for (const QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
            QVERIFY(!dialog->isVisible());
        }
    }

    void scrollBarWritesItsEdit_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("SO2 left end") << "ScrollBar1"
                                      << "Edit1" << 1 << "0.001";
        QTest::newRow("SO2 right end") << "ScrollBar1"
                                       << "Edit1" << 2620 << "2.62";
        QTest::newRow("SO2 150") << "ScrollBar1"
                                 << "Edit1" << 150 << "0.15";
        QTest::newRow("NO2 right end") << "ScrollBar2"
                                       << "Edit2" << 940 << "0.94";
        QTest::newRow("TSP right end") << "ScrollBar3"
                                       << "Edit3" << 1000 << "1";
        QTest::newRow("TSP 10") << "ScrollBar3"
                                << "Edit3" << 10 << "0.01";
        QTest::newRow("SO2 index left end") << "ScrollBar4"
                                            << "Edit4" << 1 << "1";
        QTest::newRow("SO2 index right end") << "ScrollBar4"
                                             << "Edit4" << 500 << "500";
        QTest::newRow("NO2 index 250") << "ScrollBar5"
                                       << "Edit5" << 250 << "250";
        QTest::newRow("TSP index right end") << "ScrollBar6"
                                             << "Edit6" << 500 << "500";
        QTest::newRow("TSP beyond the end") << "ScrollBar3"
                                            << "Edit3" << 5000 << "1";
    }

    void scrollBarWritesItsEdit() {
        QFETCH(QString, bar);
        QFETCH(QString, edit);
        QFETCH(int, position);
        QFETCH(QString, text);
        auto* scrollBar = Form1->findChild<QScrollBar*>(bar);
        const auto* editBox = Form1->findChild<QLineEdit*>(edit);
        // Start elsewhere so that every position is a change, the left end included.
        scrollBar->setValue(7);
        scrollBar->setValue(position);
        QCOMPARE(editBox->text(), text);
    }

    void keyboardReachesAndMovesScrollBars_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("concentrations")
            << 0 << QStringList{"Edit1", "ScrollBar1", "Edit2",  "ScrollBar2",
                                "Edit3", "ScrollBar3", "Button1"};
        QTest::newRow("indices") << 1 << QStringList{"Edit4", "ScrollBar4", "Edit5",  "ScrollBar5",
                                                     "Edit6", "ScrollBar6", "Button2"};
    }

    void keyboardReachesAndMovesScrollBars() {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentIndex(page);
        auto* first = Form1->findChild<QWidget*>(order.first());
        first->setFocus();
        QStringList reached{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, order);

        // The first scroll bar takes the arrow keys and the page keys.
        auto* bar = Form1->findChild<QScrollBar*>(order[1]);
        auto* edit = Form1->findChild<QLineEdit*>(order[0]);
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->value(), 2);
        QTest::keyClick(bar, Qt::Key_PageDown);
        QCOMPARE(bar->value(), 12);
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(bar->value(), 11);
        QCOMPARE(edit->text(), page == 0 ? QStringLiteral("0.011") : QStringLiteral("11"));
        QTest::keyClick(bar, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 1);
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        Form1->hide();
    }

    void typingLeavesTheScrollBar() {
        Form1->Edit1->selectAll();
        QTest::keyClicks(Form1->Edit1, QStringLiteral("5"));
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("5"));
        QCOMPARE(Form1->ScrollBar1->value(), 1);
        Assess({QStringLiteral("5"), QStringLiteral("0.001"), QStringLiteral("0.001")});
        QCOMPARE(Form2->Label9->text(), QStringLiteral("999"));
        // A later move of the scroll bar overwrites what was typed.
        Form1->ScrollBar1->setValue(2);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("0.002"));
    }

    void assessment_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("subIndices");
        QTest::addColumn<Band>("band");
        QTest::newRow("NO2 and TSP tie at 100")
            << QStringList{"0.12", "0.12", "0.3"} << QStringList{"85", "100", "100"} << Band100;
        QTest::newRow("TSP above its table")
            << QStringList{"0.001", "0.001", "1.5"} << QStringList{"1", "1", "999"} << Band999;
        QTest::newRow("texts kept as typed")
            << QStringList{" 0.5 ", "-1", "+1.5E0"} << QStringList{"154", "0", "999"} << Band999;
    }

    void assessment() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, subIndices);
        QFETCH(Band, band);
        SetInputs(Form1->Edit1, Form1->Edit2, Form1->Edit3, inputs);
        Calculate(Form1->Button1, Form2, [&] {
            QCOMPARE(Texts({Form2->Label6, Form2->Label7, Form2->Label8}), inputs);
            QCOMPARE(SubIndices(), subIndices);
            CompareBand(ShownBand(), band);
            QVERIFY(Form2->Label15->text().isEmpty());
            QCOMPARE(Form2->Label15->size(), QSize(25, 33));
        });
        QVERIFY(reports.isEmpty());
        QCOMPARE(Texts({Form1->Edit1, Form1->Edit2, Form1->Edit3}), inputs);
    }

    void concentrationRequest_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("concentrations");
        QTest::newRow("hexadecimal 100")
            << QStringList{"$64", "$64", "$64"} << QStringList{"0.15", "0.12", "0.3"};
        QTest::newRow("breakpoint, inner point, beyond")
            << QStringList{"500", "301", "501"} << QStringList{"2.62", "0.56685", "999"};
        QTest::newRow("zero and below")
            << QStringList{"0", "-5", " 1"} << QStringList{"0", "0", "0.0024"};
    }

    void concentrationRequest() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, concentrations);
        SetInputs(Form1->Edit4, Form1->Edit5, Form1->Edit6, inputs);
        Calculate(Form1->Button2, Form3, [&] {
            QCOMPARE(Texts({Form3->Label6, Form3->Label7, Form3->Label8}), inputs);
            QCOMPARE(Concentrations(), concentrations);
        });
        QVERIFY(reports.isEmpty());
    }

    void failedAssessment_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("subIndices");
        QTest::newRow("SO2 letters")
            << QStringList{"abc", "0.08", "0.12"} << "'abc' is not a valid floating point value."
            << QStringList{"85", "100", "100"};
        QTest::newRow("NO2 letters")
            << QStringList{"0.05", "abc", "0.12"} << "'abc' is not a valid floating point value."
            << QStringList{"50", "100", "100"};
        QTest::newRow("TSP empty")
            << QStringList{"0.05", "0.08", ""} << "'' is not a valid floating point value."
            << QStringList{"50", "50", "100"};
        QTest::newRow("NO2 beyond double")
            << QStringList{"0.05", "1e400", "0.12"} << "Floating point overflow."
            << QStringList{"50", "100", "100"};
        QTest::newRow("TSP ends in a blank")
            << QStringList{"0.05", "0.08", "x "} << "'x ' is not a valid floating point value."
            << QStringList{"50", "50", "100"};
    }

    void failedAssessment() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, message);
        QFETCH(QStringList, subIndices);
        Assess({QStringLiteral("0.12"), QStringLiteral("0.12"), QStringLiteral("0.3")});

        SetInputs(Form1->Edit1, Form1->Edit2, Form1->Edit3, inputs);
        Form1->Button1Click(); // a dialog opening here fails the test through the guard
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, message);
        QCOMPARE(reports[0].caption, QStringLiteral("Tst_mainwindow"));
        QCOMPARE(Texts({Form2->Label6, Form2->Label7, Form2->Label8}), inputs);
        QCOMPARE(SubIndices(), subIndices);
        CompareBand(ShownBand(), Band100);

        // The next success rewrites every field, those the failure changed included.
        const QStringList low{"0.001", "0.001", "0.001"};
        Assess(low);
        QCOMPARE(Texts({Form2->Label6, Form2->Label7, Form2->Label8}), low);
        QCOMPARE(SubIndices(), QStringList({"1", "1", "1"}));
        CompareBand(ShownBand(), {QStringLiteral("空气污染指数为1"), QStringLiteral("空气质量为优"),
                                  QString(), Blue, NormalActivity, NormalActivity});
    }

    void failedRequest_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("concentrations");
        QTest::newRow("SO2 fraction")
            << QStringList{"1.5", "50", "50"} << "'1.5' is not a valid integer value."
            << QStringList{"0.15", "0.12", "0.3"};
        QTest::newRow("NO2 empty")
            << QStringList{"50", "", "50"} << "'' is not a valid integer value."
            << QStringList{"0.05", "0.12", "0.3"};
        QTest::newRow("TSP trailing blank")
            << QStringList{"50", "50", "1 "} << "'1 ' is not a valid integer value."
            << QStringList{"0.05", "0.08", "0.3"};
        QTest::newRow("TSP beyond 32 bits")
            << QStringList{"50", "50", "2147483648"} << "'2147483648' is not a valid integer value."
            << QStringList{"0.05", "0.08", "0.3"};
    }

    void failedRequest() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, message);
        QFETCH(QStringList, concentrations);
        Request({QStringLiteral("$64"), QStringLiteral("$64"), QStringLiteral("$64")});

        SetInputs(Form1->Edit4, Form1->Edit5, Form1->Edit6, inputs);
        Form1->Button2Click();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, message);
        QCOMPARE(Texts({Form3->Label6, Form3->Label7, Form3->Label8}), inputs);
        QCOMPARE(Concentrations(), concentrations);

        Request({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        QCOMPARE(Concentrations(), QStringList({"0.001", "0.0016", "0.0024"}));
    }

    void errorBox_data() {
        QTest::addColumn<bool>("concentrations");
        QTest::addColumn<QString>("text");
        QTest::newRow("assessment") << true << "'abc' is not a valid floating point value.";
        QTest::newRow("request") << false << "'<b>x</b>' is not a valid integer value.";
    }

    void errorBox() {
        QFETCH(bool, concentrations);
        QFETCH(QString, text);
        SetErrorReporter({});
        const GuiTest::StandardButtonIcons icons;
        QLineEdit* edit = concentrations ? Form1->Edit2 : Form1->Edit5;
        edit->setText(concentrations ? QStringLiteral("abc") : QStringLiteral("<b>x</b>"));
        modals.expect([&](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box->windowTitle(), QStringLiteral("Tst_mainwindow"));
            QCOMPARE(box->text(), text);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            // Its one button reads as every other button of the program, without an icon.
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QCOMPARE(ok->text(), QStringLiteral("确定"));
            QVERIFY(ok->icon().isNull());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        if (concentrations) {
            Form1->Button1Click();
        } else {
            Form1->Button2Click();
        }
        QCOMPARE(modals.handled(), 1); // the box, and no result dialog after it
        QVERIFY(modals.verifyDone());
    }

    void resultDialogCloses_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("确定") << true;
        QTest::newRow("title-bar button") << false;
    }

    void resultDialogCloses() {
        QFETCH(bool, byButton);
        const QStringList inputs{"0.051", "0.001", "0.001"};
        SetInputs(Form1->Edit1, Form1->Edit2, Form1->Edit3, inputs);
        Calculate(Form1->Button1, Form2, [&] {
            QVERIFY(Form2->isModal());
            if (byButton) {
                QTest::mouseClick(Form2->Button1, Qt::LeftButton);
            } else {
                Form2->close();
            }
            QVERIFY(!Form2->isVisible());
        });
        QCOMPARE(Texts({Form1->Edit1, Form1->Edit2, Form1->Edit3}), inputs);
        QCOMPARE(Form1->ScrollBar1->value(), 1);
    }

    void dialogsAreReused() {
        // Before any assessment the swatch shows the dialog's own background.
        QCOMPARE(SwatchPixel(), DialogPixel({-4, 16}));

        Assess({QStringLiteral("0.051"), QStringLiteral("0.001"), QStringLiteral("0.001")});
        CompareBand(ShownBand(),
                    {QStringLiteral("空气污染指数为51"), QStringLiteral("空气质量为良"),
                     QStringLiteral("首要污染物为SO2"), DarkGreen, NormalActivity, NormalActivity});
        Assess({QStringLiteral("0.03"), QStringLiteral("0.001"), QStringLiteral("0.001")});
        CompareBand(ShownBand(),
                    {QStringLiteral("空气污染指数为30"), QStringLiteral("空气质量为优"), QString(),
                     Blue, NormalActivity, NormalActivity});
    }

    // Right after start the boxes hold what their scroll bars at the minimum write, in the
    // user's separator, and both calculations take them as they stand.
    void startUpTextsCalculate() {
        const QString separator = TestSeparator();
        QCOMPARE(Texts({Form1->Edit1, Form1->Edit2, Form1->Edit3}),
                 QStringList(3, "0" + separator + "001"));
        QCOMPARE(Texts({Form1->Edit4, Form1->Edit5, Form1->Edit6}), QStringList(3, "1"));
        Calculate(Form1->Button1, Form2);
        Calculate(Form1->Button2, Form3);
        QCOMPARE(reports.size(), 0);
        QCOMPARE(SubIndices(), QStringList({"1", "1", "1"}));
        QCOMPARE(Concentrations(), QStringList({"0" + separator + "001", "0" + separator + "0016",
                                                "0" + separator + "0024"}));
    }

    void decimalSeparator() {
        const QString separator = TestSeparator();
        const QString other =
            separator == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
        QCOMPARE(QLocale::system().decimalPoint(), separator);

        Form1->ScrollBar1->setValue(2620);
        QCOMPARE(Form1->Edit1->text(), "2" + separator + "62");
        Form1->ScrollBar1->setValue(1);
        QCOMPARE(Form1->Edit1->text(), "0" + separator + "001");

        Assess({"0" + separator + "5", "0" + separator + "001", "0" + separator + "001"});
        QCOMPARE(Form2->Label9->text(), QStringLiteral("154"));
        Request({QStringLiteral("301"), QStringLiteral("1"), QStringLiteral("1")});
        QCOMPARE(Form3->Label9->text(), "1" + separator + "605");

        Form1->Edit1->setText("0" + other + "5");
        Form1->Button1Click();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, "'0" + other + "5' is not a valid floating point value.");
    }

    void copyResult_data() {
        QTest::addColumn<bool>("assessment");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<bool>("byMenu"); // the context menu's 复制, else the copy key
        QTest::addColumn<QString>("copied");
        const QString tie = QStringLiteral("\t浓度(mg/m3)\t污染指数\n"
                                           "SO2\t0.12\t85\nNO2\t0.12\t100\nTSP\t0.3\t100\n"
                                           "空气污染指数为100\n空气质量为良\n首要污染物为NO2、TSP\n"
                                           "对健康的影响：可正常活动\n建议采取的措施：可正常活动");
        // Below 51 the primary-pollutant line is empty: no line for it.
        const QString clean =
            QStringLiteral("\t浓度(mg/m3)\t污染指数\n"
                           "SO2\t0.03\t30\nNO2\t0.001\t1\nTSP\t0.001\t1\n"
                           "空气污染指数为30\n空气质量为优\n"
                           "对健康的影响：可正常活动\n建议采取的措施：可正常活动");
        const QString concentrations = QStringLiteral("\t污染指数\t浓度( mg/m3)\n"
                                                      "SO2\t$64\t0.15\nNO2\t 100\t0.12\n"
                                                      "TSP\t-5\t0");
        for (const bool byMenu : {false, true}) {
            const char* how = byMenu ? "menu" : "key";
            QTest::addRow("assessment, tie, %s", how)
                << true << QStringList{"0.12", "0.12", "0.3"} << byMenu << tie;
            QTest::addRow("assessment, no primary pollutant, %s", how)
                << true << QStringList{"0.03", "0.001", "0.001"} << byMenu << clean;
            QTest::addRow("concentrations, %s", how)
                << false << QStringList{"$64", " 100", "-5"} << byMenu << concentrations;
        }
    }

    // The whole result goes to the clipboard as plain text when the user asks, and only then.
    void copyResult() {
        QFETCH(bool, assessment);
        QFETCH(QStringList, inputs);
        QFETCH(bool, byMenu);
        QFETCH(QString, copied);
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString before = QStringLiteral("what the user copied before");
        clipboard->setText(before);
        QString untouched, after;
        QDialog* dialog = assessment ? static_cast<QDialog*>(Form2) : Form3;
        if (assessment) {
            SetInputs(Form1->Edit1, Form1->Edit2, Form1->Edit3, inputs);
        } else {
            SetInputs(Form1->Edit4, Form1->Edit5, Form1->Edit6, inputs);
        }
        Calculate(assessment ? Form1->Button1 : Form1->Button2, dialog, [&] {
            untouched = clipboard->text();
            if (byMenu) {
                QCOMPARE(dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
                const QList<QAction*> actions = dialog->actions();
                const auto copy = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
                    return a->text() == QStringLiteral("复制");
                });
                QVERIFY(copy != actions.end());
                (*copy)->trigger();
            } else {
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
            }
            after = clipboard->text();
        });
        QCOMPARE(untouched, before);
        QCOMPARE(after, copied);
    }

    void helpMenuShowsItsDialog_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("名词解释") << "N2";
        QTest::newRow("指数/浓度表") << "N5";
        QTest::newRow("关于") << "N3";
    }

    void helpMenuShowsItsDialog() {
        QFETCH(QString, entry);
        auto* action = Form1->findChild<QAction*>(entry);
        QVERIFY(action);
        // Content left by an earlier showing is replaced before the dialog opens.
        Form4->Label1->clear();
        Form6->StringGrid1()->item(0, 0)->setText(QString());
        SetFontColour(AboutBox->Label1, LinkUsed);
        const std::map<QString, QWidget*> dialogs{{"N2", Form4}, {"N5", Form6}, {"N3", AboutBox}};
        modals.expect([&](QWidget* shown) {
            QCOMPARE(shown, dialogs.at(entry));
            if (entry == "N2") {
                QVERIFY(Form4->Label1->text().startsWith(QStringLiteral("二氧化硫")));
                QVERIFY(Form4->Label1->text().contains('\n'));
                QVERIFY(Form4->Label1->width() >= Form4->Label1->sizeHint().width());
            } else if (entry == "N5") {
                QCOMPARE(Form6->StringGrid1()->item(0, 0)->text(), QStringLiteral("污染指数"));
                QCOMPARE(Form6->StringGrid1()->item(6, 3)->text(), QStringLiteral("1.0"));
            } else {
                QCOMPARE(FontColour(AboutBox->Label1), LinkFresh);
                QCOMPARE(FontColour(AboutBox->Comments), LinkFresh);
            }
        });
        action->trigger();
        QVERIFY(modals.verifyDone());
    }

    void screenReaderTexts_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("SO2 concentration box") << "Form1"
                                               << "Edit1"
                                               << "SO2 浓度"
                                               << "";
        QTest::newRow("TSP concentration bar") << "Form1"
                                               << "ScrollBar3"
                                               << "TSP 浓度调节"
                                               << "";
        QTest::newRow("SO2 index box") << "Form1"
                                       << "Edit4"
                                       << "SO2 污染指数"
                                       << "";
        QTest::newRow("NO2 index bar") << "Form1"
                                       << "ScrollBar5"
                                       << "NO2 污染指数调节"
                                       << "";
        QTest::newRow("assess button") << "Form1"
                                       << "Button1"
                                       << "计算结果"
                                       << "由浓度计算空气污染指数";
        QTest::newRow("request button") << "Form1"
                                        << "Button2"
                                        << "计算结果"
                                        << "由污染指数计算浓度";
        QTest::newRow("assessed SO2 concentration") << "Form2"
                                                    << "Label6"
                                                    << "0.12"
                                                    << "SO2 浓度";
        QTest::newRow("assessed SO2 index") << "Form2"
                                            << "Label9"
                                            << "85"
                                            << "SO2 污染指数";
        QTest::newRow("overall index") << "Form2"
                                       << "Label12"
                                       << "空气污染指数为100"
                                       << "空气污染指数";
        QTest::newRow("primary pollutant") << "Form2"
                                           << "Label14"
                                           << "首要污染物为NO2、TSP"
                                           << "首要污染物";
        // The swatch has no text; Qt names it after its group.
        QTest::newRow("swatch") << "Form2"
                                << "Label15"
                                << "空气质量评价"
                                << "空气质量颜色：空气质量为良";
        QTest::newRow("measures") << "Form2"
                                  << "Label17"
                                  << "可正常活动"
                                  << "建议采取的措施";
        QTest::newRow("requested TSP index") << "Form3"
                                             << "Label8"
                                             << "$64"
                                             << "TSP 污染指数";
        QTest::newRow("requested NO2 concentration") << "Form3"
                                                     << "Label10"
                                                     << "0.12"
                                                     << "NO2 浓度";
    }

    void screenReaderTexts() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Assess({QStringLiteral("0.12"), QStringLiteral("0.12"), QStringLiteral("0.3")});
        Request({QStringLiteral("$64"), QStringLiteral("$64"), QStringLiteral("$64")});
        const std::map<QString, QWidget*> windows{
            {"Form1", Form1}, {"Form2", Form2}, {"Form3", Form3}};
        auto* widget = windows.at(window)->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* accessible = Accessible(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), description);
    }

    void swatchDescriptionBeforeAssessment() {
        QCOMPARE(Accessible(Form2->Label15)->text(QAccessible::Description),
                 QStringLiteral("空气质量颜色"));
    }

    void labelsFitTheirWindows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("main window") << "Form1" << QStringList{};
        QTest::newRow("assessment 201-300") << "Form2" << QStringList{"1.0", "0.001", "0.001"};
        QTest::newRow("assessment three-way tie") << "Form2" << QStringList{"3", "1", "1.5"};
        QTest::newRow("concentrations") << "Form3" << QStringList{"499", "499", "-2147483648"};
    }

    void labelsFitTheirWindows() {
        QFETCH(QString, window);
        QFETCH(QStringList, inputs);
        QWidget* shown = Form1;
        // Labels take their size when first polished, as showing the window does.
        Form1->ensurePolished();
        if (window == "Form2") {
            Assess(inputs);
            shown = Form2;
        } else if (window == "Form3") {
            Request(inputs);
            shown = Form3;
        }
        const QList<QLabel*> labels = shown->findChildren<QLabel*>();
        QVERIFY(labels.size() >= 12);
        for (const QLabel* label : labels) {
            const QByteArray what = (label->objectName() + " \"" + label->text() + '"').toUtf8();
            QVERIFY2(label->width() >= label->sizeHint().width() &&
                         label->height() >= label->sizeHint().height(),
                     what.constData());
            QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), what.constData());
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
