#include "AqiTexts.h"
#include "Assessment.h"
#include "DeferredIcon.h"
#include "DialogLook.h"
#include "DialogTexts.h"
#include "GuiTest.h"
#include "HelpTexts.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

namespace {

// Every text a window of the program carries once created.
QStringList WindowTexts(const QList<QWidget*>& windows) {
    QStringList texts;
    for (QWidget* window : windows) {
        texts << window->windowTitle();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            texts << edit->text();
        }
        for (const QGroupBox* group : window->findChildren<QGroupBox*>()) {
            texts << group->title();
        }
        for (const QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i) {
                texts << pages->tabText(i);
            }
        }
        for (const QAction* action : window->findChildren<QAction*>()) {
            texts << action->text();
        }
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            texts << widget->toolTip();
        }
    }
    return texts;
}

// Every text the assessment dialog can show: each grade, and a tie naming all three pollutants.
QStringList AssessmentTexts() {
    QStringList texts;
    for (const char* so2 : {"0.05", "0.1", "0.3", "0.6", "1.2", "1.8", "2.4", "9"}) {
        for (const char* others : {"0", "0.06"}) {
            halvent::IndexReport report;
            halvent::AssessIndex(so2, others, others, ".", report);
            for (const std::string* field : {&report.Label12, &report.Label13, &report.Label14,
                                             &report.Label16, &report.Label17}) {
                texts << QString::fromStdString(*field);
            }
        }
    }
    halvent::IndexReport tie;
    halvent::AssessIndex("0.15", "0.12", "0.3", ".", tie);
    texts << QString::fromStdString(tie.Label14);
    return texts;
}

// The lines of an air quality result as the dialog shows them.
QStringList AqiResultLines(const halvent::AqiResultTexts& result) {
    QStringList texts;
    for (const halvent::AqiSubIndexTexts& row : result.rows) {
        texts << QString::fromStdString(row.name + row.concentration + row.rounded + row.iaqi);
    }
    for (const std::string* line : {&result.aqi, &result.level, &result.category, &result.primary,
                                    &result.exceeding, &result.edition, &result.withheld}) {
        texts << QString::fromStdString(*line);
    }
    for (const std::string& line : result.sensitive) {
        texts << QString::fromStdString(line);
    }
    return texts;
}

// Every text the air quality result and table can show: each level's, each note of a row, the
// lines of a result that names the two rules, the top of the scale and every sensitive group,
// and of a result whose AQI is withheld, and why a box is not used.
QStringList AqiResultTexts() {
    QStringList texts;
    for (halvent::AqiEdition edition : halvent::AqiEditions) {
        for (const halvent::AqiLevel& level : halvent::AqiLevels(edition)) {
            for (std::string_view text :
                 {level.level, level.category, level.health, level.measures}) {
                texts << QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
        }
        const halvent::AqiTableTexts table = halvent::AqiTableTextsOf(edition);
        for (const std::vector<std::string>& row : table.cells) {
            for (const std::string& cell : row) {
                texts << QString::fromStdString(cell);
            }
        }
        texts << QString::fromStdString(table.title);
        for (const std::string& note : table.notes) {
            texts << QString::fromStdString(note);
        }
        for (halvent::AqiReport report : {halvent::AqiReport::Daily, halvent::AqiReport::Hourly}) {
            halvent::AqiTexts given;
            for (halvent::AqiInput input : halvent::AqiInputs) {
                // The SO2 24-hour value too where an hourly report takes it above SO2 1-hour 800.
                if (halvent::AqiReportTakes(edition, report, input)) {
                    given[static_cast<std::size_t>(input)] = "900";
                }
            }
            texts << AqiResultLines(
                halvent::AqiResultTextsOf(halvent::AssessAqi(edition, report, given, ".")));
            // One value alone at a low IAQI: every other is missing, and 2026 withholds the AQI.
            halvent::AqiTexts one;
            one[static_cast<std::size_t>(halvent::AqiReportInputs(edition, report).front())] = "1";
            texts << AqiResultLines(
                halvent::AqiResultTextsOf(halvent::AssessAqi(edition, report, one, ".")));
            for (halvent::AqiInput input : halvent::AqiReportInputsOfAnyEdition(report)) {
                texts << QString::fromStdString(halvent::AqiNotTakenNote(edition, report, input));
            }
        }
    }
    return texts;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    GuiTest::ModalGuard modals;

private slots:
    void cleanup() {
        QVERIFY(modals.verifyDone());
        DestroyForms();
    }

    // Runs first, before anything in this process decodes a picture. Start-up shows no picture
    // offscreen, so it must not load the image-format plugins (and their libraries) either; the
    // style the desktop chose stays in charge.
    void startsWithoutImagePlugins() {
        const QString style = QApplication::style()->name();
        InitializeApplication();
        const auto* deferred = dynamic_cast<DeferredIconStyle*>(QApplication::style());
        QVERIFY(deferred != nullptr);
        QCOMPARE(deferred->baseStyle()->name(), style);
        CreateForms();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("/imageformats/"));
    }

    // Deferred or not, a standard icon gives the base style's own pictures once asked.
    void standardIconsAreTheStylesOwn_data() {
        QTest::addColumn<QStyle::StandardPixmap>("icon");
        QTest::newRow("menu extension") << QStyle::SP_ToolBarHorizontalExtensionButton;
        QTest::newRow("error box") << QStyle::SP_MessageBoxCritical;
    }

    void standardIconsAreTheStylesOwn() {
        QFETCH(QStyle::StandardPixmap, icon);
        const DeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        const QImage shown = deferred.standardIcon(icon).pixmap(32).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, plain->standardIcon(icon).pixmap(32).toImage());
    }

    void createsEveryWindowHidden() {
        CreateForms();
        const QList<QWidget*> windows{Form1, Form2, Form3, Form4, AboutBox, Form6, Form7};
        for (const QWidget* window : windows) {
            QVERIFY(window != nullptr);
            QVERIFY(window->isWindow());
            QVERIFY(!window->isVisible());
        }
        for (QWidget* window : windows) {
            QVERIFY(QApplication::topLevelWidgets().contains(window));
        }
        // Only the main window's closing ends the program.
        QVERIFY(Form1->testAttribute(Qt::WA_QuitOnClose));
        for (const QWidget* dialog : windows.mid(1)) {
            QVERIFY(!dialog->testAttribute(Qt::WA_QuitOnClose));
        }
        DestroyForms();
        QCOMPARE(Form1, nullptr);
        QCOMPARE(Form6, nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Start-up leaves the table's grid unbuilt; showing the dialog, even without the menu's
    // filling, builds it in its place and gives it the focus, as if made with the window.
    void tableGridIsBuiltWhenFirstShown() {
        CreateForms();
        QCOMPARE(Form6->findChild<QAbstractItemView*>(), nullptr);
        QTableWidget* grid = nullptr;
        QWidget* focused = nullptr;
        modals.expect([&](QWidget* window) {
            grid = window->findChild<QTableWidget*>();
            if (QTest::qWaitForWindowActive(window)) {
                focused = QApplication::focusWidget();
            }
        });
        Form6->exec();
        QVERIFY(grid);
        QCOMPARE(Form6->StringGrid1(), grid);
        QCOMPARE(grid->geometry(), QRect(16, 56, 497, 209));
        QCOMPARE(grid->rowCount() * grid->columnCount(), 49);
        QCOMPARE(grid->item(6, 6)->text(), QString());
        QCOMPARE(focused, grid);
    }

    // The program's face must hold every character its texts use, or those characters would come
    // from whatever system font has them (scripts/subset-font.sh brings it up to date).
    void everyTextIsInTheProgramFace() {
        CreateForms();
        QFile file(QStringLiteral(":/fonts/halvent-hei.ttf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont face(file.readAll(), 11);
        QVERIFY(face.isValid());
        QCOMPARE(face.familyName(), ProgramFace());
        // No desktop theme and no classic face offscreen: the windows draw in the program's face.
        QCOMPARE(QFontInfo(Form1->font()).family(), ProgramFace());

        QStringList texts = WindowTexts({Form1, Form2, Form3, Form4, AboutBox, Form6, Form7}) +
                            AssessmentTexts() + AqiResultTexts();
        for (const auto& row : halvent::IndexTableCells()) {
            for (const std::string& cell : row) {
                texts << QString::fromStdString(cell);
            }
        }
        QVERIFY(texts.join(QString()).contains(QStringLiteral("健康人群中普遍出现症状")));
        QString missing;
        for (const QString& text : texts) {
            for (const char32_t c : text.toUcs4()) {
                const bool drawn = c >= U' ' && c != U'\u2028' && c != U'\u2029';
                if (drawn && !face.supportsCharacter(c) && !missing.contains(QChar(c))) {
                    missing += QChar(c);
                }
            }
        }
        QCOMPARE(missing, QString());
    }

    void closingTheMainWindowEnds_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("退出") << true;
        QTest::newRow("title-bar button") << false;
    }

    void closingTheMainWindowEnds() {
        QFETCH(bool, byMenu);
        CreateForms();
        // A result dialog shown and closed before must not keep the program running.
        modals.expect([](QWidget*) {});
        Form1->Button2Click();
        // Nor inputs that do not convert.
        Form1->Edit2->setText(QStringLiteral("abc"));
        Form1->Edit5->setText(QStringLiteral("1.5"));

        QTimer::singleShot(0, Form1, [byMenu] {
            if (byMenu) {
                Form1->N4->trigger();
            } else {
                Form1->close();
            }
        });
        // Should the program not end, this ends the loop with a code the check below rejects.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stuck.start(10'000);
        QCOMPARE(RunApplication(), 0);
        QVERIFY(!Form1->isVisible());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
