/*
 * Drives the air quality page as a user would: concentrations go into the boxes, an edition is
 * chosen, the button is clicked, and the result dialog is checked while it is open and again after
 * it closes. init() builds new windows for each run of a test and cleanup() destroys them, so no
 * typed text or edition carries over. The fresh page stands on the 2026 edition, so a test that
 * expects 2012 results must choose that edition before calculating. Calculate() is the common path
 * for input that yields a result; refused input is clicked without it and looked for in the
 * recorded reports instead. The expected numbers come in pairs of input and index, many of them on
 * or just beside a limit where rounding decides the result.
 */
#include "GuiTest.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

// The page's boxes in their order: SO2, NO2, PM10, CO 24-hour, O3 1-hour and 8-hour, PM2.5.
QList<QLineEdit*> Boxes() {
    // Read from Form1 at the moment of the call, because the windows are created anew around each
    // test and pointers kept from an earlier one would dangle. The positions here are the
    // positions in the `inputs` lists of the data tables.
    return QList<QLineEdit*>(Form1->AqiEdits.begin(), Form1->AqiEdits.end());
}

// Chooses the edition by its name, as the user does in the box.
void Choose(const QString& edition) {
    // A box that cannot be edited ignores a name it does not list and keeps its old choice. The
    // comparison after it turns a misspelt or renamed edition into a failure here rather than a
    // puzzling wrong index later. QCOMPARE returns from this helper alone; the calling test goes
    // on, already marked as failed.
    Form1->ComboBox1->setCurrentText(edition);
    QCOMPARE(Form1->ComboBox1->currentText(), edition);
}

// These must match the box's entries letter for letter, since Choose() selects by text. The same
// names begin the last line of the rating, as in "HJ 633-2012 日报".
const QString Edition2012 = QStringLiteral("HJ 633-2012");
const QString Edition2026 = QStringLiteral("HJ 633-2026");

// Fills the boxes by position and overwrites what they held, so a second call in one test starts
// from a clean page.
void Type(const QStringList& texts) {
    const QList<QLineEdit*> boxes = Boxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // value() gives an empty string past the end of the list, so a short list clears the
        // remaining boxes and an empty list clears them all. The "nothing measured" case relies on
        // that.
        boxes[i]->setText(texts.value(i));
    }
}

// Takes all the lines of the dialog's table, used or not, so an expected list needs TForm7::Rows
// entries with empty strings for the unused ones. That is how text left over from a longer result
// is noticed. Tests that care about the first lines alone cut the list with mid().
QStringList Column(const std::array<QLabel*, TForm7::Rows>& labels) {
    QStringList texts;
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    return texts;
}

// The middle of the swatch as drawn.
QColor SwatchPixel() {
    // grab() takes its rectangle in the dialog's coordinates, so the point inside the label is
    // mapped there first. Rendering the dialog shows the colour that really ends up on it,
    // whatever mix of palette, style or parent background produced it.
    const QPoint at = Form7->Label7->mapTo(Form7, QPoint(12, 16));
    return Form7->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

// The dialog as drawn: whole on the screen, every label as wide as its text and inside its box,
// the boxes shown inside the dialog and apart, the button under them.
void CheckLayout() {
    // Meant to run inside an inspection, while the dialog is up and its layout and position are
    // final. frameGeometry() includes the window's title bar and border, so those must fit on the
    // screen too.
    QVERIFY(Form7->screen()->availableGeometry().contains(Form7->frameGeometry()));
    for (const QLabel* label : Form7->findChildren<QLabel*>()) {
        // The text goes in as the failure message, since the loop would otherwise not tell which
        // label is cut off or sticks out of its parent.
        QVERIFY2(label->width() >= label->sizeHint().width() &&
                     label->parentWidget()->rect().contains(label->geometry()),
                 label->text().toUtf8().constData());
    }
    // Holds the nested boxes already seen. Each new one is compared with those before it, so every
    // pair is tested once.
    QList<QRect> boxes;
    for (const QGroupBox* box : Form7->findChildren<QGroupBox*>()) {
        // Boxes the dialog hides for this result keep some geometry, which may lie anywhere, so
        // they are left out. isVisibleTo() asks about the box relative to the dialog and does not
        // depend on the dialog itself being shown.
        if (box->isVisibleTo(Form7)) {
            // Boxes can sit inside other boxes, and geometry() is relative to the parent. Mapping
            // the corner to the dialog puts them all in one coordinate system, without which the
            // comparisons with each other and with the button would mean nothing.
            const QRect place(box->mapTo(Form7, QPoint(0, 0)), box->size());
            QVERIFY2(Form7->rect().contains(place), box->title().toUtf8().constData());
            QVERIFY2(box->parentWidget()->rect().contains(box->geometry()),
                     box->title().toUtf8().constData());
            QVERIFY(!place.intersects(Form7->Button1->geometry()));
            // A box placed directly on the dialog may enclose others, so overlap with its own
            // contents is no fault. The nested ones are the ones that must stay apart.
            if (box->parentWidget() != Form7) {
                for (const QRect& other : boxes) {
                    QVERIFY2(!place.intersects(other), box->title().toUtf8().constData());
                }
                boxes << place;
            }
        }
    }
    QVERIFY(Form7->rect().contains(Form7->Button1->geometry()));
}

// The decimal separator of the current run, a point unless the environment names another. Tests
// build both their input and the expected text with it, so the same cases serve runs under
// different locales.
QString TestSeparator() {
    return qEnvironmentVariable("HALVENT_TEST_SEPARATOR", QStringLiteral("."));
}

// Qt keeps the interface in its accessibility cache and owns it, so callers use the pointer at
// once and do not delete it.
QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

// QObject has to be the first base, because moc takes the first base class as the QObject one. The
// fixture's guard holds a running timer, which needs the application object to exist already;
// QTEST_MAIN creates it before this class.
class AqiTest : public QObject, GuiTest::HandlerFixture {
    Q_OBJECT

    // Runs the page's calculation expecting its dialog; `inspect` sees the dialog while it is up.
    void Calculate(const std::function<void()>& inspect = [] {}) {
        // Armed before the click, because the click does not return until the dialog has closed.
        // The lambda copies `inspect`, and the locals an inspection captures by reference stay
        // alive since Calculate() returns after it has run. A different window ends the lambda at
        // the comparison, so `inspect` never looks at the wrong form. The cast is there because
        // QCOMPARE wants both sides of one type.
        modals.expect([=](QWidget* shown) {
            QCOMPARE(shown, static_cast<QWidget*>(Form7));
            inspect();
        });
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        // Asked here as well as in cleanup(): a dialog that never came fails at this calculation,
        // and its unused expectation is dropped instead of catching the next window. It also lets
        // a test call Calculate() several times.
        QVERIFY(modals.verifyDone());
        QVERIFY(!Form7->isVisible());
    }

private slots:
    // Qt Test runs this before each test function and, for those with a data table, before each
    // row, so rows cannot influence one another.
    void init() { start(); }

    // Runs after a test that stopped at a failed check too. That is why tests may return early
    // without hiding Form1 or restoring the error reporter themselves.
    void cleanup() { QVERIFY(finish()); }

    void pageStartsEmptyWithTheNewestEdition() {
        QCOMPARE(Form1->PageControl1->indexOf(Form1->TabSheet3), 2);
        for (const QLineEdit* box : Boxes()) {
            QCOMPARE(box->text(), QString());
        }
        // Ties the box to the core's own list, so an edition added there but not offered on the
        // page is noticed.
        QCOMPARE(Form1->ComboBox1->count(), int(halvent::AqiEditions.size()));
        // The name is written out while the next check asks the core for the newest edition.
        // Together they make this test fail when a newer edition becomes the default, a reminder
        // that the tests relying on the default expect 2026 results.
        QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("HJ 633-2026"));
        QCOMPARE(Form1->AqiEditionChosen(), halvent::NewestAqiEdition());
        QCOMPARE(Form1->Button3->text(), QStringLiteral("计算结果"));
    }

    // Rows name the widgets by object name, which the test looks up with findChild(). The
    // descriptions of the boxes are expected to be empty, since a description there is how the
    // page explains a disabled box.
    void screenReaderNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("SO2") << "Edit7"
                             << "SO2 24小时平均浓度"
                             << "";
        QTest::newRow("NO2") << "Edit8"
                             << "NO2 24小时平均浓度"
                             << "";
        QTest::newRow("PM10") << "Edit9"
                              << "PM10 24小时平均浓度"
                              << "";
        QTest::newRow("CO") << "Edit10"
                            << "CO 24小时平均浓度"
                            << "";
        QTest::newRow("O3 1-hour") << "Edit11"
                                   << "O3 日最大1小时平均浓度"
                                   << "";
        QTest::newRow("O3 8-hour") << "Edit12"
                                   << "O3 日最大8小时滑动平均浓度"
                                   << "";
        QTest::newRow("PM2.5") << "Edit13"
                               << "PM2.5 24小时平均浓度"
                               << "";
        QTest::newRow("button") << "Button3"
                                << "计算结果"
                                << "由浓度计算空气质量指数";
    }

    void screenReaderNames() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Under 2026 the O3 1-hour box carries the reason it is disabled as its description, and
        // the empty one expected for Edit11 would not match.
        Choose(Edition2012);
        auto* widget = Form1->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(Accessible(widget)->text(QAccessible::Name), name);
        QCOMPARE(Accessible(widget)->text(QAccessible::Description), description);
    }

    // A combo box reads out its current text on Linux; its label comes through the relation.
    void editionBoxIsLabelled() {
        // The accessible name has no colon, while the visible label found through the relation
        // below keeps it.
        QCOMPARE(Form1->ComboBox1->accessibleName(), QStringLiteral("标准"));
        QStringList labels;
        for (const auto& [label, relation] :
             Accessible(Form1->ComboBox1)->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        // Comparing whole lists also requires that exactly one label is tied to the box.
        QCOMPARE(labels, QStringList{QStringLiteral("标准：")});
    }

    void keyboardOrder() {
        Form1->show();
        // Keyboard focus exists only in an active window. Before activation focusWidget() may be
        // null, and the first key press would have nowhere to go.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet3);
        // With 2012 all seven boxes are enabled and take part in the order. Under 2026 Tab would
        // pass over Edit11 and the list would come out different.
        Choose(Edition2012);
        Form1->AqiEdits.front()->setFocus();
        const QStringList order{"Edit7",  "Edit8",  "Edit9",     "Edit10", "Edit11",
                                "Edit12", "Edit13", "ComboBox1", "Button3"};
        QStringList reached{QApplication::focusWidget()->objectName()};
        // The first name is recorded before the loop, so nine names take eight Tab presses. Each
        // press goes to the widget that has the focus at that moment, so the list shows the path
        // really taken, and comparing it at the end prints the first place where it departs.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, order);
        Form1->hide();
    }

    // The lists of names and sub-indices have one entry per line of the dialog's table, and
    // `rating` holds Label1 to Label6 in order. Sub-indices round up: CO 0.5 lies halfway to the
    // 25 of 1 mg/m³, and 12.5 becomes 13.
    void calculation_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("subIndices");
        QTest::addColumn<QStringList>("rating");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("health");
        // PM2.5 135.3 checks exact arithmetic. It lies 20.3 into the 35 between 115 and 150, which
        // covers 50 index points: 20.3 × 50 / 35 is exactly 29, giving 150 + 29 = 179. The
        // slightest binary excess would be rounded up to 180.
        QTest::newRow("all seven")
            << QStringList{"5", "20", "40", "0.5", "50", "40", "135.3"}
            << QStringList{"SO2 24小时平均",     "NO2 24小时平均",
                           "PM10 24小时平均",    "CO 24小时平均",
                           "O3 日最大1小时平均", "O3 日最大8小时滑动平均",
                           "PM2.5 24小时平均",   ""}
            << QStringList{"5", "25", "40", "13", "16", "20", "179", ""}
            << QStringList{"空气质量指数为179",          "空气质量指数级别为四级",
                           "空气质量指数类别为中度污染", "首要污染物为PM2.5",
                           "超标污染物为PM2.5",          "HJ 633-2012 日报"}
            << QColor(255, 0, 0) << "进一步加剧易感人群症状，可能对健康人群心脏、呼吸系统有影响";
        // A box holding blanks alone counts as empty, not as a wrong number, so the single CO
        // value makes a single line. With 55 there is a primary pollutant but none above 100,
        // hence the empty fifth label.
        QTest::newRow("empty and blank boxes are not measured")
            << QStringList{"", "  ", "", "2.2", "", "", ""}
            << QStringList{"CO 24小时平均", "", "", "", "", "", "", ""}
            << QStringList{"55", "", "", "", "", "", "", ""}
            << QStringList{"空气质量指数为55",
                           "空气质量指数级别为二级",
                           "空气质量指数类别为良",
                           "首要污染物为CO",
                           "",
                           "HJ 633-2012 日报"}
            << QColor(255, 255, 0)
            << "空气质量可接受，但某些污染物可能对极少数异常敏感人群健康有较弱影响";
        // The 8-hour scale ends at 800, so 801 gets a remark in place of a number and the 1-hour
        // value decides: 500 is a quarter of the way from 400 to 800, which is a quarter of the
        // way from 200 to 300, or 225. O3 is named once although two of its lines are shown.
        QTest::newRow("O3 8-hour above 800 by the 1-hour value")
            << QStringList{"", "", "", "", "500", "801", "35"}
            << QStringList{"O3 日最大1小时平均",
                           "O3 日最大8小时滑动平均",
                           "PM2.5 24小时平均",
                           "",
                           "",
                           "",
                           "",
                           ""}
            << QStringList{"225", "—（按1小时平均浓度计算）", "50", "", "", "", "", ""}
            << QStringList{"空气质量指数为225",
                           "空气质量指数级别为五级",
                           "空气质量指数类别为重度污染",
                           "首要污染物为O3",
                           "超标污染物为O3",
                           "HJ 633-2012 日报"}
            << QColor(153, 0, 76)
            << "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群普遍出现症状";
        // A concentration above the last limit is held at 500 and marked as such, rather than
        // extrapolated or refused.
        QTest::newRow("beyond the scale")
            << QStringList{"", "", "700", "", "", "", ""}
            << QStringList{"PM10 24小时平均", "", "", "", "", "", "", ""}
            << QStringList{"500（超出分指数范围）", "", "", "", "", "", "", ""}
            << QStringList{"空气质量指数为500",          "空气质量指数级别为六级",
                           "空气质量指数类别为严重污染", "首要污染物为PM10",
                           "超标污染物为PM10",           "HJ 633-2012 日报"}
            << QColor(126, 0, 35) << "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病";
        // All the values sit exactly on the limit for 300, which still belongs to level five. A
        // tie makes every one of them primary, listed in the order of the boxes.
        QTest::newRow("every pollutant exceeding")
            << QStringList{"1600", "565", "420", "36", "800", "", "250"}
            << QStringList{"SO2 24小时平均",
                           "NO2 24小时平均",
                           "PM10 24小时平均",
                           "CO 24小时平均",
                           "O3 日最大1小时平均",
                           "PM2.5 24小时平均",
                           "",
                           ""}
            << QStringList{"300", "300", "300", "300", "300", "300", "", ""}
            << QStringList{"空气质量指数为300",
                           "空气质量指数级别为五级",
                           "空气质量指数类别为重度污染",
                           "首要污染物为SO2、NO2、PM10、CO、O3、PM2.5",
                           "超标污染物为SO2、NO2、PM10、CO、O3、PM2.5",
                           "HJ 633-2012 日报"}
            << QColor(153, 0, 76)
            << "心脏病和肺病患者症状显著加剧，运动耐受力降低，健康人群普遍出现症状";
        // PM2.5 35 is the limit for exactly 50, and a primary pollutant is named above 50 only.
        // Compare the 55 of the CO case, which does name one.
        QTest::newRow("at 50 no primary pollutant")
            << QStringList{"", "", "", "", "", "", "35"}
            << QStringList{"PM2.5 24小时平均", "", "", "", "", "", "", ""}
            << QStringList{"50", "", "", "", "", "", "", ""}
            << QStringList{"空气质量指数为50",
                           "空气质量指数级别为一级",
                           "空气质量指数类别为优",
                           "",
                           "",
                           "HJ 633-2012 日报"}
            << QColor(0, 228, 0) << "空气质量令人满意，基本无空气污染";
    }

    void calculation() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, names);
        QFETCH(QStringList, subIndices);
        QFETCH(QStringList, rating);
        QFETCH(QColor, colour);
        QFETCH(QString, health);
        Choose(Edition2012);
        // A longer result first: the shorter one must leave none of its lines behind.
        Type({"1", "1", "1", "1", "1", "1", "1"});
        // Uses all seven boxes, so seven lines of the table are filled before the result under
        // test replaces them.
        Calculate();
        Type(inputs);
        // The colour and the layout are checked while the dialog is up, because closing it ends
        // its life on the screen. The label texts can wait until afterwards, since closing hides
        // the form and cleanup() is what destroys it.
        Calculate([&] {
            QCOMPARE(SwatchPixel(), colour);
            CheckLayout();
        });
        QCOMPARE(Column(Form7->Names), names);
        QCOMPARE(Column(Form7->SubIndices), subIndices);
        QCOMPARE(QStringList({Form7->Label1->text(), Form7->Label2->text(), Form7->Label3->text(),
                              Form7->Label4->text(), Form7->Label5->text(), Form7->Label6->text()}),
                 rating);
        QCOMPARE(Form7->Label8->text(), health);
        // A colour says nothing to a screen reader, so the swatch describes itself with the
        // category line, which is the third entry of the rating.
        QCOMPARE(Accessible(Form7->Label7)->text(QAccessible::Description),
                 QStringLiteral("空气质量指数类别颜色：") + rating[2]);
        // Calculating must leave the typed text in the page as it was.
        QCOMPARE(Boxes().last()->text(), inputs.last());
        QVERIFY(reports.isEmpty());
    }

    // The user's separator, here the comma run's too.
    void decimalSeparator() {
        Choose(Edition2012);
        const QString separator = TestSeparator();
        // CO 2.2 and PM2.5 135.3 as in the table above, so the expected 55 and 179 are the same
        // whichever separator is in use.
        Type({"", "", "", "2" + separator + "2", "", "", "135" + separator + "3"});
        Calculate();
        QCOMPARE(Column(Form7->SubIndices).mid(0, 2), QStringList({"55", "179"}));
        // The concentration is shown with the text as typed, not as a number formatted again.
        QCOMPARE(Form7->Concentrations[1]->text(), "135" + separator + QStringLiteral("3 µg/m³"));
    }

    // `focused` names the widget that has the focus after the refusal; empty means that it stays
    // on the button.
    void failures_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing measured") << QStringList{} << "No concentration to assess."
                                          << "";
        // PM2.5 is valid here, yet one bad box refuses the whole calculation and no partial result
        // is shown.
        QTest::newRow("negative") << QStringList{"", "", "-1", "", "", "", "20"}
                                  << "PM10 24-hour concentration '-1' is negative."
                                  << "Edit9";
        QTest::newRow("not a number") << QStringList{"", "", "", "", "", "", "12 µg"}
                                      << "'12 µg' is not a valid floating point value."
                                      << "Edit13";
        // The focus goes to Edit11, the box that still has to be filled in, and not to Edit12,
        // where the value was typed. 800.01 is just past the 800 up to which the 8-hour value can
        // stand alone.
        QTest::newRow("O3 8-hour above 800 without the 1-hour value")
            << QStringList{"", "", "", "", "", "800.01", ""}
            << "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration."
            << "Edit11";
    }

    void failures() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, text);
        QFETCH(QString, focused);
        Choose(Edition2012);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet3);
        // Gives the focus a known starting place, so that a move to the faulty box, or no move at
        // all, can be told apart.
        Form1->Button3->setFocus();
        Type(inputs);
        // No window is expected, so Calculate() is not used: a dialog that opened anyway would be
        // failed and closed by the guard, and the test would not hang.
        Form1->Button3Click();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].caption, QStringLiteral("Tst_aqi"));
        QCOMPARE(reports[0].text, text);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 focused.isEmpty() ? QStringLiteral("Button3") : focused);
        QCOMPARE(modals.handled(), 0);
        Form1->hide();
    }

    // Texts nobody should type, in the PM2.5 box: read exactly whatever their length, or
    // refused with their text quoted as the handler reads it.
    void hostileText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("iaqi"); // empty: refused
        QTest::addColumn<QString>("error");
        const QString nines(100'000, '9');
        QTest::newRow("100000 nines") << nines << "500（超出分指数范围）"
                                      << "";
        QTest::newRow("100000 zeros") << QString(100'000, '0') << "0"
                                      << "";
        // The last of 100000 decimals is the one that matters: 35 exactly gives 50, and the
        // tiniest amount more rounds up to 51. Reading the text as a double would lose that digit
        // and give 50.
        QTest::newRow("35 and 100000 digits more") << "35." + QString(99'999, '0') + '1' << "51"
                                                   << "";
        // Blanks before the number are skipped for the calculation, and 75 gives its 100, but the
        // dialog still shows the text with them.
        QTest::newRow("blanks and a number") << QString(99'999, ' ') + "75"
                                             << "100"
                                             << "";
        // The exponent itself does not fit in 32 bits. The value has to end up above the scale,
        // not wrap round to something small.
        QTest::newRow("exponent far beyond")
            << QStringLiteral("1e99999999999") << "500（超出分指数范围）"
            << "";
        // A minus sign alone does not make a value negative. This is the counterpart of the "tiny
        // negative" row, where the number is really below zero although a double would underflow
        // to the same negative zero.
        QTest::newRow("negative zero") << QStringLiteral("-0") << "0"
                                       << "";
        QTest::newRow("only blanks") << QStringLiteral("   ") << ""
                                     << "No concentration to assess.";
        QTest::newRow("letters") << QStringLiteral("abc") << ""
                                 << "'abc' is not a valid floating point value.";
        // The expected message is put together from QChar(0) because a plain string literal would
        // end at the NUL. It requires the quoted text to go on past it.
        QTest::newRow("NUL inside")
            << QStringLiteral("1") + QChar(0) + QStringLiteral("2") << ""
            << "'1" + QString(QChar(0)) + "2' is not a valid floating point value.";
        QTest::newRow("full-width digits") << QStringLiteral("１２") << ""
                                           << "'１２' is not a valid floating point value.";
        // A lone surrogate has no UTF-8 form and is replaced on conversion. The expected text
        // makes the same round trip, so the test does not depend on which replacement Qt picks.
        QTest::newRow("lone surrogate")
            << QStringLiteral("1") + QChar(0xd800) << ""
            << "'1" + QString::fromUtf8(QString(QChar(0xd800)).toUtf8()) +
                   "' is not a valid floating point value.";
        QTest::newRow("tiny negative") << QStringLiteral("-1e-99999999") << ""
                                       << "PM2.5 24-hour concentration '-1e-99999999' is negative.";
    }

    void hostileText() {
        QFETCH(QString, text);
        QFETCH(QString, iaqi);
        QFETCH(QString, error);
        Choose(Edition2012);
        QLineEdit* pm25 = Form1->AqiEdit(halvent::AqiInput::PM25_24h);
        pm25->setText(text);
        // A QLineEdit cuts text at 32767 characters by default, so this fails unless the page
        // allows more. Without it the long cases could pass on a shortened number.
        QCOMPARE(pm25->text(), text);
        if (!iaqi.isEmpty()) {
            // CheckLayout() would ask for labels as wide as their text, which 100000 digits cannot
            // have on any screen. What must still hold is that the dialog itself stays within it.
            Calculate([&] {
                QVERIFY(Form7->screen()->availableGeometry().contains(Form7->frameGeometry()));
            });
            QCOMPARE(Form7->SubIndices[0]->text(), iaqi);
            QCOMPARE(Form7->Concentrations[0]->text(), text + QStringLiteral(" µg/m³"));
            QVERIFY(reports.isEmpty());
        } else {
            // Clicked without an expectation, since a refusal is reported and opens no dialog.
            QTest::mouseClick(Form1->Button3, Qt::LeftButton);
            QCOMPARE(modals.handled(), 0);
            QCOMPARE(reports.size(), 1);
            QCOMPARE(reports[0].text, error);
        }
        // Holds after a result and after a refusal alike, so the user can correct what was typed.
        QCOMPARE(pm25->text(), text);
    }

    void copyResult_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("key") << false;
    }

    void copyResult() {
        QFETCH(bool, byMenu);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A known text to start from. Reading it again when the dialog opens shows that
        // calculating alone leaves the clipboard untouched.
        clipboard->setText(QStringLiteral("before"));
        Choose(Edition2012);
        // Both values are the 2012 limits for 100, so the two pollutants tie and both are primary.
        // Nothing exceeds 100, so the copied text has no line for exceeding pollutants rather than
        // an empty one.
        Type({"", "", "150", "", "", "", "75"});
        QString untouched, after;
        Calculate([&] {
            untouched = clipboard->text();
            if (byMenu) {
                QCOMPARE(Form7->contextMenuPolicy(), Qt::ActionsContextMenu);
                QCOMPARE(Form7->Copy1->text(), QStringLiteral("复制"));
                Form7->Copy1->trigger();
            } else {
                // The shortcut is sent to the focused widget, which is one of the dialog's only
                // after the dialog has become active.
                QVERIFY(QTest::qWaitForWindowActive(Form7));
                QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
            }
            after = clipboard->text();
        });
        QCOMPARE(untouched, QStringLiteral("before"));
        // The first line begins with a tab for the empty heading above the names, so the columns
        // line up when the text is pasted into a table.
        QCOMPARE(
            after,
            QStringLiteral("\t浓度\t空气质量分指数\n"
                           "PM10 24小时平均\t150 µg/m³\t100\n"
                           "PM2.5 24小时平均\t75 µg/m³\t100\n"
                           "空气质量指数为100\n空气质量指数级别为二级\n空气质量指数类别为良\n"
                           "首要污染物为PM10、PM2.5\nHJ 633-2012 日报\n"
                           "对健康影响情况：空气质量可接受，但某些污染物可能对极少数异常敏感"
                           "人群健康有较弱影响\n建议采取的措施：极少数异常敏感人群应减少户外活动"));
    }

    // The edition decides which boxes count: 2026's daily report has no O3 1-hour value, so its
    // box is disabled with the reason, and what it holds stays for the other edition.
    void editionChoosesTheBoxes() {
        QLineEdit* o3 = Form1->AqiEdit(halvent::AqiInput::O3_1h);
        QVERIFY(o3);
        QCOMPARE(o3->objectName(), QStringLiteral("Edit11"));
        const QString reason =
            QStringLiteral("HJ 633-2026的日报不含臭氧1小时平均，按日最大8小时滑动平均计算");
        // Going to 2012 and back shows that the box is enabled again with its reason removed, and
        // then disabled once more. The loop ends on 2026, which the checks below need.
        for (const QString& edition : {Edition2026, Edition2012, Edition2026}) {
            Choose(edition);
            const bool is2026 = edition == Edition2026;
            for (QLineEdit* box : Boxes()) {
                const bool off = is2026 && box == o3;
                QCOMPARE(box->isEnabled(), !off);
                QCOMPARE(box->toolTip(), off ? reason : QString());
                QCOMPARE(Accessible(box)->text(QAccessible::Description), off ? reason : QString());
            }
        }
        // The row's labels go grey with the box and give the same reason.
        int greyed = 0;
        for (const QLabel* label : Form1->Panel3->findChildren<QLabel*>()) {
            if (!label->isEnabled()) {
                ++greyed;
                QCOMPARE(label->toolTip(), reason);
                // Dividing by 28 turns a vertical position into a row number, so a label a few
                // pixels higher or lower than the box still counts as beside it: 60 and 70 both
                // give 2, while 84 gives 3.
                QCOMPARE(label->y() / 28, o3->y() / 28);
            }
        }
        // Without a minimum the loop above would also pass when no label was grey at all.
        QVERIFY(greyed >= 2);

        // Keyboard users pass the disabled box by.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet3);
        // The box before the disabled one in the Tab order, so a single Tab has to land on the one
        // after it.
        Form1->AqiEdit(halvent::AqiInput::CO_24h)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->AqiEdit(halvent::AqiInput::O3_8h));
        Form1->hide();

        // 2012 would take O3 1-hour 600 (IAQI 250); 2026 leaves it out and keeps it typed.
        Type({"", "", "", "", "600", "40", "35"});
        Calculate();
        // The third entry is empty, which shows that O3 1-hour got no line although its box holds
        // 600.
        QCOMPARE(Column(Form7->Names).mid(0, 3),
                 QStringList({"O3 日最大8小时滑动平均", "PM2.5 24小时平均", ""}));
        QCOMPARE(o3->text(), QStringLiteral("600"));
        Choose(Edition2012);
        Calculate();
        // The same boxes, not typed again: 600 lies halfway between 400 and 800, so its index is
        // halfway between 200 and 300. O3 1-hour is the first line because the three boxes before
        // the O3 ones and CO are empty.
        QCOMPARE(Form7->SubIndices[0]->text(), QStringLiteral("250"));
    }

    // A 2026 result beside the same values in 2012: the rounded concentrations, the new PM10
    // and PM2.5 rows at 100, the sensitive groups and no exceeding pollutant.
    void calculation2026_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("rounded");
        QTest::addColumn<QStringList>("subIndices");
        QTest::addColumn<QStringList>("rating");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("sensitive");
        // NO2 20.5 and CO 0.55 round half to even to 20 and 0.6.
        const QStringList day{"5", "20.5", "130", "0.55", "", "40", "70"};
        // 2026 puts the two particulate lines last and calculates from the rounded values. PM10
        // 130 is 10 past its limit of 120 on the way to 250, so 100 + 10 × 50 / 130 rounds up to
        // 104; PM2.5 70 is 10 past 60 on the way to 115 and gives 110. Both are above 100, yet the
        // line for exceeding pollutants stays empty.
        QTest::newRow("2026: PM10 130 and PM2.5 70 above 100")
            << Edition2026 << day
            << QStringList{"SO2 24小时平均",
                           "NO2 24小时平均",
                           "CO 24小时平均",
                           "O3 日最大8小时滑动平均",
                           "PM10 24小时平均",
                           "PM2.5 24小时平均",
                           "",
                           ""}
            << QStringList{"5 µg/m³",   "20 µg/m³", "0.6 mg/m³", "40 µg/m³",
                           "130 µg/m³", "70 µg/m³", "",          ""}
            << QStringList{"5", "25", "15", "20", "104", "110", "", ""}
            << QStringList{"空气质量指数为110",
                           "空气质量指数级别为三级",
                           "空气质量指数类别为轻度污染",
                           "首要污染物为PM2.5",
                           "",
                           "HJ 633-2026 日报"}
            << QColor(255, 126, 0)
            << "可吸入颗粒物（PM10）、细颗粒物（PM2.5）："
               "患有心血管系统疾病或呼吸系统疾病（如哮喘）的人、"
               "青少年儿童、户外活动频繁的人以及老年人";
        // Nothing is rounded before the calculation here: NO2 20.5 gives 26 instead of 25, and CO
        // 0.55 gives 14 instead of 15. With the higher particulate limits PM10 and PM2.5 stay
        // below 100, so the day is 94 rather than 110.
        QTest::newRow("2012: the same values")
            << Edition2012 << day
            << QStringList{"SO2 24小时平均",
                           "NO2 24小时平均",
                           "PM10 24小时平均",
                           "CO 24小时平均",
                           "O3 日最大8小时滑动平均",
                           "PM2.5 24小时平均",
                           "",
                           ""}
            << QStringList{"", "", "", "", "", "", "", ""}
            << QStringList{"5", "26", "90", "14", "20", "94", "", ""}
            << QStringList{"空气质量指数为94",
                           "空气质量指数级别为二级",
                           "空气质量指数类别为良",
                           "首要污染物为PM2.5",
                           "",
                           "HJ 633-2012 日报"}
            << QColor(255, 255, 0) << "";
        // The sensitive groups cover all the pollutants above 100, with PM10 and PM2.5 sharing an
        // entry, while the primary pollutant is just the highest, CO. CO keeps one decimal after
        // rounding, so 36 becomes 36.0; the others are whole numbers.
        QTest::newRow("2026: PM2.5 135.3 rounds to 135, every sensitive group")
            << Edition2026 << QStringList{"900", "300", "250", "36", "", "300", "135.3"}
            << QStringList{"SO2 24小时平均",
                           "NO2 24小时平均",
                           "CO 24小时平均",
                           "O3 日最大8小时滑动平均",
                           "PM10 24小时平均",
                           "PM2.5 24小时平均",
                           "",
                           ""}
            << QStringList{"900 µg/m³", "300 µg/m³", "36.0 mg/m³", "300 µg/m³",
                           "250 µg/m³", "135 µg/m³", "",           ""}
            << QStringList{"213", "208", "300", "207", "150", "179", "", ""}
            << QStringList{"空气质量指数为300",
                           "空气质量指数级别为五级",
                           "空气质量指数类别为重度污染",
                           "首要污染物为CO",
                           "",
                           "HJ 633-2026 日报"}
            << QColor(153, 0, 76)
            << "二氧化硫（SO2）：患有哮喘的人、青少年儿童以及老年人\n"
               "二氧化氮（NO2）：患有呼吸系统疾病（如哮喘）的人、青少年儿童以及老年人\n"
               "一氧化碳（CO）：患有心血管系统疾病的人\n"
               "臭氧（O3）：患有呼吸系统疾病（如哮喘）的人、"
               "青少年儿童、户外活动频繁的人以及老年人\n"
               "可吸入颗粒物（PM10）、细颗粒物（PM2.5）："
               "患有心血管系统疾病或呼吸系统疾病（如哮喘）的人、"
               "青少年儿童、户外活动频繁的人以及老年人";
    }

    void calculation2026() {
        QFETCH(QString, edition);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, names);
        QFETCH(QStringList, rounded);
        QFETCH(QStringList, subIndices);
        QFETCH(QStringList, rating);
        QFETCH(QColor, colour);
        QFETCH(QString, sensitive);
        Choose(edition);
        Type(inputs);
        Calculate([&] {
            QCOMPARE(SwatchPixel(), colour);
            // Asked while the dialog is up, because isVisible() is false for everything in a
            // closed window.
            QCOMPARE(Form7->GroupBox8->isVisible(), !sensitive.isEmpty());
            QCOMPARE(Form7->Rounded[0]->isVisible(), edition == Edition2026);
            CheckLayout();
        });
        QCOMPARE(Column(Form7->Names), names);
        QCOMPARE(Column(Form7->Rounded), rounded);
        QCOMPARE(Column(Form7->SubIndices), subIndices);
        QCOMPARE(QStringList({Form7->Label1->text(), Form7->Label2->text(), Form7->Label3->text(),
                              Form7->Label4->text(), Form7->Label5->text(), Form7->Label6->text()}),
                 rating);
        QCOMPARE(Form7->Label11->text(), sensitive);
        QCOMPARE(Form7->GroupBox8->title(), QStringLiteral("建议采取措施的敏感人群"));
        QVERIFY(reports.isEmpty());
    }

    // 2026, 5.3.1: with a value missing the AQI is published only above 100, from the rounded
    // concentrations; otherwise NA with the reason, no colour, health effects or measures.
    void withheld_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("rating");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("iaqi");
        // 60.5 rounds half to even to 60, the limit for 100, and 100 is not above 100. The next
        // row adds 0.01, which rounds to 61 and gives 101, enough to publish despite the gap. The
        // sub-indices are shown in either case.
        QTest::newRow("PM10 missing, PM2.5 60.5 rounds to 60: 100, withheld")
            << QStringList{"5", "20", "", "1", "", "40", "60.5"}
            << QStringList{"空气质量指数为NA", "空气质量指数级别为NA", "空气质量指数类别为NA",
                           "首要污染物为NA"}
            << "缺测PM10 24小时平均，其他污染物计算的空气质量指数为100，不大于100，"
               "仅发布单项污染物浓度及分指数（HJ 633-2026 5.3.1）"
            << "100";
        QTest::newRow("PM10 missing, PM2.5 60.51 rounds to 61: 101, published")
            << QStringList{"5", "20", "", "1", "", "40", "60.51"}
            << QStringList{"空气质量指数为101", "空气质量指数级别为三级",
                           "空气质量指数类别为轻度污染", "首要污染物为PM2.5"}
            << ""
            << "101";
        // The same PM2.5 as in the first row, but with PM10 present the 100 is published. The O3
        // 1-hour box is empty here too and does not count as missing, since 2026 does not use it.
        QTest::newRow("nothing missing: 100, published")
            << QStringList{"5", "20", "50", "1", "", "40", "60.5"}
            << QStringList{"空气质量指数为100", "空气质量指数级别为二级", "空气质量指数类别为良",
                           "首要污染物为PM2.5"}
            << ""
            << "100";
    }

    void withheld() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, rating);
        QFETCH(QString, reason);
        QFETCH(QString, iaqi);
        // This test relies on the edition a new page starts with, and the check makes that visible
        // if the default ever changes.
        QCOMPARE(Form1->AqiEditionChosen(), halvent::AqiEdition::HJ633_2026);
        Type(inputs);
        // An empty reason in the table stands for a published index.
        const bool published = reason.isEmpty();
        Calculate([&] {
            // The colour, health effects and measures give way to the box with the reason; exactly
            // one of the two sets is shown.
            QCOMPARE(Form7->Label7->isVisible(), published);
            QCOMPARE(Form7->GroupBox5->isVisible(), published);
            QCOMPARE(Form7->GroupBox6->isVisible(), published);
            QCOMPARE(Form7->GroupBox7->isVisible(), !published);
            CheckLayout();
        });
        QCOMPARE(QStringList({Form7->Label1->text(), Form7->Label2->text(), Form7->Label3->text(),
                              Form7->Label4->text()}),
                 rating);
        QCOMPARE(Form7->Label10->text(), reason);
        QCOMPARE(Accessible(Form7->Label10)->text(QAccessible::Description),
                 QStringLiteral("空气质量指数未发布"));
        // PM2.5, the last line.
        QCOMPARE(Form7->SubIndices[Form7->Fields().rows.size() - 1]->text(), iaqi);
        QCOMPARE(Form7->Label5->text(), QString());
        QVERIFY(published || Form7->Label8->text().isEmpty());
    }

    // The copy holds what the dialog shows: the rounded column, the reason an AQI is withheld,
    // and the sensitive groups under the measures.
    void copyResult2026_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("text");
        // The health effects and measures are absent from the text because the index is withheld;
        // the reason stands in their place. The column of rounded values shows 60.5 as 60 and 1 as
        // 1.0.
        QTest::newRow("withheld")
            << QStringList{"5", "20", "", "1", "", "40", "60.5"}
            << QStringLiteral(
                   "\t浓度\t修约后浓度\t空气质量分指数\n"
                   "SO2 24小时平均\t5 µg/m³\t5 µg/m³\t5\n"
                   "NO2 24小时平均\t20 µg/m³\t20 µg/m³\t25\n"
                   "CO 24小时平均\t1 mg/m³\t1.0 mg/m³\t25\n"
                   "O3 日最大8小时滑动平均\t40 µg/m³\t40 µg/m³\t20\n"
                   "PM2.5 24小时平均\t60.5 µg/m³\t60 µg/m³\t100\n"
                   "空气质量指数为NA\n空气质量指数级别为NA\n空气质量指数类别为NA\n"
                   "首要污染物为NA\nHJ 633-2026 日报\n"
                   "空气质量指数未发布：缺测PM10 24小时平均，其他污染物计算的空气质量指数为100，"
                   "不大于100，仅发布单项污染物浓度及分指数（HJ 633-2026 5.3.1）");
        // Four of the six values are missing, but 110 is above 100, so the index is published.
        // 70.5 rounds half to even to 70, hence the 110.
        QTest::newRow("sensitive groups")
            << QStringList{"", "", "130", "", "", "", "70.5"}
            << QStringLiteral(
                   "\t浓度\t修约后浓度\t空气质量分指数\n"
                   "PM10 24小时平均\t130 µg/m³\t130 µg/m³\t104\n"
                   "PM2.5 24小时平均\t70.5 µg/m³\t70 µg/m³\t110\n"
                   "空气质量指数为110\n空气质量指数级别为三级\n空气质量指数类别为轻度污染\n"
                   "首要污染物为PM2.5\nHJ 633-2026 日报\n"
                   "对健康影响情况：敏感人群症状有轻度加剧，健康人群出现刺激症状\n"
                   "建议采取的措施：青少年儿童、老年人及心血管系统疾病、呼吸系统疾病患者应减少"
                   "长时间、高强度的户外锻炼\n"
                   "建议采取措施的敏感人群：\n"
                   "可吸入颗粒物（PM10）、细颗粒物（PM2.5）：患有心血管系统疾病或呼吸系统疾病（如哮"
                   "喘）的人、青少年儿童、户外活动频繁的人以及老年人");
    }

    void copyResult2026() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, text);
        Type(inputs);
        // Copies while the dialog is open, under the edition the page starts with.
        Calculate([] { Form7->Copy1->trigger(); });
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // 2026 writes its rounded concentrations in the user's separator: CO 1.25 rounds half to
    // even to 1.2 (IAQI 30; 2012 reads 1.25 as typed: 32).
    void roundedDecimalSeparator() {
        const QString separator = TestSeparator();
        Type({"", "", "", "1" + separator + "25", "", "", "135" + separator + "3"});
        Calculate();
        QCOMPARE(Form7->Concentrations[0]->text(), "1" + separator + QStringLiteral("25 mg/m³"));
        QCOMPARE(Form7->Rounded[0]->text(), "1" + separator + QStringLiteral("2 mg/m³"));
        // Concentrations in µg/m³ round to whole numbers, so no separator appears here.
        QCOMPARE(Form7->Rounded[1]->text(), QStringLiteral("135 µg/m³"));
        QCOMPARE(Column(Form7->SubIndices).mid(0, 2), QStringList({"30", "179"}));
        // The boxes are left as they are, so the difference comes from the edition alone: 1.25 ×
        // 25 is 31.25, which rounds up to 32, where the rounded 1.2 gave exactly 30.
        Choose(Edition2012);
        Calculate();
        QCOMPARE(Column(Form7->SubIndices).mid(0, 2), QStringList({"32", "179"}));
    }

    // The table follows the page's edition: 2026's PM10 and PM2.5 rows at 100 and its four
    // notes, 2012's again when it is chosen.
    void tableFollowsTheEdition() {
        Choose(Edition2026);
        // The menu action opens the table as a modal window, so the expectation is armed first and
        // trigger() returns after the inspection.
        modals.expect([](QWidget*) {
            QTableWidget* grid = Form6->StringGrid2();
            // CO stands in row 5 here and in row 6 under 2012, because this edition moves the
            // particulates to the end. The order of the rows has to follow the edition as well as
            // the limits.
            QCOMPARE(grid->item(5, 0)->text(), QStringLiteral("CO 24小时平均 (mg/m³)"));
            QCOMPARE(grid->item(9, 0)->text(), QStringLiteral("PM10 24小时平均 (µg/m³)"));
            QCOMPARE(grid->item(9, 3)->text(), QStringLiteral("120"));
            QCOMPARE(grid->item(10, 3)->text(), QStringLiteral("60"));
            QVERIFY(Form6->Label4->text().endsWith(QStringLiteral("（HJ 633-2026）")));
            QCOMPARE(Form6->AqiNotes.size(), std::size_t(4));
            QVERIFY(Form6->AqiNotes[1]->text().contains(QStringLiteral("IAQI按照300计")));
            QVERIFY(Form6->AqiNotes[3]->text().startsWith(QStringLiteral("(4) ")));
            // Four notes need more room than two, so each must be fully inside the window and end
            // above the button.
            for (const QLabel* note : Form6->AqiNotes) {
                QVERIFY(note->isVisible());
                QVERIFY(Form6->rect().contains(note->geometry()));
                QVERIFY(note->geometry().bottom() < Form6->Button1->y());
            }
            QVERIFY(Form6->rect().contains(Form6->Button1->geometry()));
            QVERIFY(Form6->screen()->availableGeometry().contains(Form6->frameGeometry()));
        });
        Form1->N6->trigger();
        QVERIFY(modals.verifyDone());
        Choose(Edition2012);
        modals.expect([](QWidget*) {
            // In the same window, row 5 now holds PM10 with its 2012 limit of 150, where CO was a
            // moment ago.
            QCOMPARE(Form6->StringGrid2()->item(5, 3)->text(), QStringLiteral("150"));
            QVERIFY(Form6->Label4->text().endsWith(QStringLiteral("（HJ 633-2012）")));
            // 2012 has two notes. The third, shown for 2026 just before, must not stay behind.
            QVERIFY(!Form6->AqiNotes[2]->isVisible());
            QVERIFY(Form6->Label6->geometry().bottom() < Form6->Button1->y());
        });
        Form1->N6->trigger();
        QVERIFY(modals.verifyDone());
    }

    // The help menu's air quality table comes from the core's table; the index table is as
    // before when chosen again.
    void tables() {
        Choose(Edition2012);
        modals.expect([](QWidget* shown) {
            QCOMPARE(shown, static_cast<QWidget*>(Form6));
            QCOMPARE(Form6->windowTitle(), QStringLiteral("空气质量分指数/浓度限值表"));
            QTableWidget* grid = Form6->StringGrid2();
            QVERIFY(grid->isVisible());
            // One heading row and ten rows of limits; the first column holds the names and the
            // others the index steps up to 500.
            QCOMPARE(grid->rowCount(), 11);
            QCOMPARE(grid->columnCount(), 9);
            QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("500"));
            QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("SO2 24小时平均 (µg/m³)"));
            QCOMPARE(grid->item(1, 8)->text(), QStringLiteral("2620"));
            QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("800"));
            // SO2 1-hour ends at 800, so the next cell refers to the first note and the one after
            // it stays empty, instead of repeating a limit or showing zero.
            QCOMPARE(grid->item(2, 6)->text(), QStringLiteral("(1)"));
            QCOMPARE(grid->item(2, 7)->text(), QString());
            QCOMPARE(grid->item(6, 0)->text(), QStringLiteral("CO 24小时平均 (mg/m³)"));
            QCOMPARE(grid->item(6, 3)->text(), QStringLiteral("4"));
            QCOMPARE(grid->item(9, 7)->text(), QStringLiteral("(2)"));
            QCOMPARE(grid->item(10, 3)->text(), QStringLiteral("75"));
            QVERIFY(Form6->Label4->text().endsWith(QStringLiteral("（HJ 633-2012）")));
            QVERIFY(Form6->Label5->text().startsWith(QStringLiteral("(1) 二氧化硫1小时")));
            QVERIFY(Form6->Label6->text().startsWith(QStringLiteral("(2) 臭氧8小时")));
            // This label goes with the index table, which shares the window; it is expected back
            // below.
            QVERIFY(!Form6->Label1->isVisible());
            for (const QLabel* label : {Form6->Label4, Form6->Label5, Form6->Label6}) {
                QVERIFY(label->isVisible());
                QVERIFY(label->width() >= label->sizeHint().width());
                QVERIFY(Form6->rect().contains(label->geometry()));
            }
            QVERIFY(Form6->rect().contains(grid->geometry()));
            QVERIFY(Form6->screen()->availableGeometry().contains(Form6->frameGeometry()));
            // Every column shows whole: no sideways scrolling.
            QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        });
        Form1->N6->trigger();
        QVERIFY(modals.verifyDone());

        // Opened after the larger table on purpose: the window must return to the exact size and
        // positions of the index table, with nothing left from the resizing and the notes.
        modals.expect([](QWidget*) {
            QCOMPARE(Form6->windowTitle(), QStringLiteral("污染指数/浓度表"));
            QVERIFY(Form6->StringGrid1()->isVisible());
            QVERIFY(!Form6->StringGrid2()->isVisible());
            QCOMPARE(Form6->StringGrid1()->geometry(), QRect(16, 56, 497, 209));
            QCOMPARE(Form6->Button1->geometry(), QRect(232, 280, 81, 25));
            QCOMPARE(Form6->size(), QSize(532, 317));
            QVERIFY(Form6->Label1->isVisible());
            QVERIFY(!Form6->Label5->isVisible());
        });
        Form1->N5->trigger();
        QVERIFY(modals.verifyDone());
    }
};

// Creates the application object and then runs the private slots. The moc output is included below
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(AqiTest)
#include "tst_aqi.moc"
