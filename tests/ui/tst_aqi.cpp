#include "GuiTest.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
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
    return {Form1->Edit7,  Form1->Edit8,  Form1->Edit9, Form1->Edit10,
            Form1->Edit11, Form1->Edit12, Form1->Edit13};
}

void Type(const QStringList& texts) {
    const QList<QLineEdit*> boxes = Boxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        boxes[i]->setText(texts.value(i));
    }
}

QStringList Column(const std::array<QLabel*, TForm7::Rows>& labels) {
    QStringList texts;
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    return texts;
}

// The middle of the swatch as drawn.
QColor SwatchPixel() {
    const QPoint at = Form7->Label7->mapTo(Form7, QPoint(12, 16));
    return Form7->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

QString TestSeparator() {
    return qEnvironmentVariable("HALVENT_TEST_SEPARATOR", QStringLiteral("."));
}

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class AqiTest : public QObject, GuiTest::HandlerFixture {
    Q_OBJECT

    // Runs the page's calculation expecting its dialog; `inspect` sees the dialog while it is up.
    void Calculate(const std::function<void()>& inspect = [] {}) {
        modals.expect([=](QWidget* shown) {
            QCOMPARE(shown, static_cast<QWidget*>(Form7));
            inspect();
        });
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        QVERIFY(modals.verifyDone());
        QVERIFY(!Form7->isVisible());
    }

private slots:
    void init() { start(); }

    void cleanup() { QVERIFY(finish()); }

    void pageStartsEmptyWithTheNewestEdition() {
        QCOMPARE(Form1->PageControl1->indexOf(Form1->TabSheet3), 2);
        for (const QLineEdit* box : Boxes()) {
            QCOMPARE(box->text(), QString());
        }
        QCOMPARE(Form1->ComboBox1->count(), int(halvent::AqiEditions.size()));
        QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("HJ 633-2012"));
        QCOMPARE(Form1->AqiEditionChosen(), halvent::NewestAqiEdition());
        QCOMPARE(Form1->Button3->text(), QStringLiteral("计算结果"));
    }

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
        auto* widget = Form1->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(Accessible(widget)->text(QAccessible::Name), name);
        QCOMPARE(Accessible(widget)->text(QAccessible::Description), description);
    }

    // A combo box reads out its current text on Linux; its label comes through the relation.
    void editionBoxIsLabelled() {
        QCOMPARE(Form1->ComboBox1->accessibleName(), QStringLiteral("标准"));
        QStringList labels;
        for (const auto& [label, relation] :
             Accessible(Form1->ComboBox1)->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        QCOMPARE(labels, QStringList{QStringLiteral("标准：")});
    }

    void keyboardOrder() {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet3);
        Form1->Edit7->setFocus();
        const QStringList order{"Edit7",  "Edit8",  "Edit9",     "Edit10", "Edit11",
                                "Edit12", "Edit13", "ComboBox1", "Button3"};
        QStringList reached{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, order);
        Form1->hide();
    }

    void calculation_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("subIndices");
        QTest::addColumn<QStringList>("rating");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("health");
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
        QTest::newRow("beyond the scale")
            << QStringList{"", "", "700", "", "", "", ""}
            << QStringList{"PM10 24小时平均", "", "", "", "", "", "", ""}
            << QStringList{"500（超出分指数范围）", "", "", "", "", "", "", ""}
            << QStringList{"空气质量指数为500",          "空气质量指数级别为六级",
                           "空气质量指数类别为严重污染", "首要污染物为PM10",
                           "超标污染物为PM10",           "HJ 633-2012 日报"}
            << QColor(126, 0, 35) << "健康人群运动耐受力降低，有明显强烈症状，提前出现某些疾病";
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
        // A longer result first: the shorter one must leave none of its lines behind.
        Type({"1", "1", "1", "1", "1", "1", "1"});
        Calculate();
        Type(inputs);
        Calculate([&] {
            QCOMPARE(SwatchPixel(), colour);
            QVERIFY(Form7->screen()->availableGeometry().contains(Form7->frameGeometry()));
            for (const QLabel* label : Form7->findChildren<QLabel*>()) {
                QVERIFY2(label->width() >= label->sizeHint().width() &&
                             label->parentWidget()->rect().contains(label->geometry()),
                         label->text().toUtf8().constData());
            }
        });
        QCOMPARE(Column(Form7->Names), names);
        QCOMPARE(Column(Form7->SubIndices), subIndices);
        QCOMPARE(QStringList({Form7->Label1->text(), Form7->Label2->text(), Form7->Label3->text(),
                              Form7->Label4->text(), Form7->Label5->text(), Form7->Label6->text()}),
                 rating);
        QCOMPARE(Form7->Label8->text(), health);
        QCOMPARE(Accessible(Form7->Label7)->text(QAccessible::Description),
                 QStringLiteral("空气质量指数类别颜色：") + rating[2]);
        QCOMPARE(Boxes().last()->text(), inputs.last());
        QVERIFY(reports.isEmpty());
    }

    // The user's separator, here the comma run's too.
    void decimalSeparator() {
        const QString separator = TestSeparator();
        Type({"", "", "", "2" + separator + "2", "", "", "135" + separator + "3"});
        Calculate();
        QCOMPARE(Column(Form7->SubIndices).mid(0, 2), QStringList({"55", "179"}));
        QCOMPARE(Form7->Concentrations[1]->text(), "135" + separator + QStringLiteral("3 µg/m³"));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing measured") << QStringList{} << "No concentration to assess."
                                          << "";
        QTest::newRow("negative") << QStringList{"", "", "-1", "", "", "", "20"}
                                  << "PM10 24-hour concentration '-1' is negative."
                                  << "Edit9";
        QTest::newRow("not a number") << QStringList{"", "", "", "", "", "", "12 µg"}
                                      << "'12 µg' is not a valid floating point value."
                                      << "Edit13";
        QTest::newRow("O3 8-hour above 800 without the 1-hour value")
            << QStringList{"", "", "", "", "", "800.01", ""}
            << "O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration."
            << "Edit11";
    }

    void failures() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, text);
        QFETCH(QString, focused);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet3);
        Form1->Button3->setFocus();
        Type(inputs);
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
        QTest::newRow("35 and 100000 digits more") << "35." + QString(99'999, '0') + '1' << "51"
                                                   << "";
        QTest::newRow("blanks and a number") << QString(99'999, ' ') + "75"
                                             << "100"
                                             << "";
        QTest::newRow("exponent far beyond")
            << QStringLiteral("1e99999999999") << "500（超出分指数范围）"
            << "";
        QTest::newRow("negative zero") << QStringLiteral("-0") << "0"
                                       << "";
        QTest::newRow("only blanks") << QStringLiteral("   ") << ""
                                     << "No concentration to assess.";
        QTest::newRow("letters") << QStringLiteral("abc") << ""
                                 << "'abc' is not a valid floating point value.";
        QTest::newRow("NUL inside")
            << QStringLiteral("1") + QChar(0) + QStringLiteral("2") << ""
            << "'1" + QString(QChar(0)) + "2' is not a valid floating point value.";
        QTest::newRow("full-width digits") << QStringLiteral("１２") << ""
                                           << "'１２' is not a valid floating point value.";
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
        Form1->Edit13->setText(text);
        QCOMPARE(Form1->Edit13->text(), text);
        if (!iaqi.isEmpty()) {
            Calculate([&] {
                QVERIFY(Form7->screen()->availableGeometry().contains(Form7->frameGeometry()));
            });
            QCOMPARE(Form7->SubIndices[0]->text(), iaqi);
            QCOMPARE(Form7->Concentrations[0]->text(), text + QStringLiteral(" µg/m³"));
            QVERIFY(reports.isEmpty());
        } else {
            QTest::mouseClick(Form1->Button3, Qt::LeftButton);
            QCOMPARE(modals.handled(), 0);
            QCOMPARE(reports.size(), 1);
            QCOMPARE(reports[0].text, error);
        }
        QCOMPARE(Form1->Edit13->text(), text);
    }

    void copyResult_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("key") << false;
    }

    void copyResult() {
        QFETCH(bool, byMenu);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        Type({"", "", "150", "", "", "", "75"});
        QString untouched, after;
        Calculate([&] {
            untouched = clipboard->text();
            if (byMenu) {
                QCOMPARE(Form7->contextMenuPolicy(), Qt::ActionsContextMenu);
                QCOMPARE(Form7->Copy1->text(), QStringLiteral("复制"));
                Form7->Copy1->trigger();
            } else {
                QVERIFY(QTest::qWaitForWindowActive(Form7));
                QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
            }
            after = clipboard->text();
        });
        QCOMPARE(untouched, QStringLiteral("before"));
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

    // The help menu's air quality table comes from the core's table; the index table is as
    // before when chosen again.
    void tables() {
        modals.expect([](QWidget* shown) {
            QCOMPARE(shown, static_cast<QWidget*>(Form6));
            QCOMPARE(Form6->windowTitle(), QStringLiteral("空气质量分指数/浓度限值表"));
            QTableWidget* grid = Form6->StringGrid2();
            QVERIFY(grid->isVisible());
            QCOMPARE(grid->rowCount(), 11);
            QCOMPARE(grid->columnCount(), 9);
            QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("500"));
            QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("SO2 24小时平均 (µg/m³)"));
            QCOMPARE(grid->item(1, 8)->text(), QStringLiteral("2620"));
            QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("800"));
            QCOMPARE(grid->item(2, 6)->text(), QStringLiteral("(1)"));
            QCOMPARE(grid->item(2, 7)->text(), QString());
            QCOMPARE(grid->item(6, 0)->text(), QStringLiteral("CO 24小时平均 (mg/m³)"));
            QCOMPARE(grid->item(6, 3)->text(), QStringLiteral("4"));
            QCOMPARE(grid->item(9, 7)->text(), QStringLiteral("(2)"));
            QCOMPARE(grid->item(10, 3)->text(), QStringLiteral("75"));
            QVERIFY(Form6->Label4->text().endsWith(QStringLiteral("（HJ 633-2012）")));
            QVERIFY(Form6->Label5->text().startsWith(QStringLiteral("(1) 二氧化硫1小时")));
            QVERIFY(Form6->Label6->text().startsWith(QStringLiteral("(2) 臭氧8小时")));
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

QTEST_MAIN(AqiTest)
#include "tst_aqi.moc"
