#include "GuiTest.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

class StartupTest : public QObject {
    Q_OBJECT

    GuiTest::ModalGuard modals;

private slots:
    void cleanup() {
        QVERIFY(modals.verifyDone());
        DestroyForms();
    }

    void createsEveryWindowHidden() {
        CreateForms();
        const QList<QWidget*> windows{Form1, Form2, Form3, Form4, AboutBox, Form6};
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
