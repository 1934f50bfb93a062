#include "ErrorReport.h"
#include "GuiTest.h"
#include "Project1.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest/QTest>

namespace {

using GuiTest::Report;

// A text nobody should type, and whether each page's request accepts it.
struct HostileText {
    const char* name;
    QString text;
    bool concentration; // a number StrToFloat reads
    bool index;         // a number StrToInt reads
};

QString Cycle(const QString& pattern, qsizetype length) {
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        text += pattern;
    }
    text.truncate(length);
    return text;
}

QString ControlCharacters() {
    QString text;
    for (char16_t c = 1; c < 0x20; ++c) {
        text += QChar(c);
    }
    return text + QChar(0x7f);
}

// Longer than the 32767 characters a line edit takes unless told otherwise.
constexpr qsizetype Long = 100'000;

QList<HostileText> HostileTexts() {
    return {
        {"100000 nines", QString(Long, '9'), false, false},
        {"100000 letters", Cycle(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), Long), false, false},
        {"100000 zeros", QString(Long, '0'), true, true},
        {"100000 characters of blanks and a 1", QString(Long - 1, ' ') + '1', true, true},
        {"100000 words", Cycle(QStringLiteral("1 "), Long), false, false},
        {"control characters", ControlCharacters(), false, false},
        {"tab before a digit", QStringLiteral("\t1"), false, false},
        {"line break after a digit", QStringLiteral("1\n"), false, false},
        {"NUL inside", QStringLiteral("1") + QChar(0) + QStringLiteral("2"), false, false},
        {"NUL alone", QString(QChar(0)), false, false},
        {"right-to-left marks", QStringLiteral("\u200f5\u200f"), false, false},
        {"right-to-left override", QStringLiteral("\u202e1.0\u202c"), false, false},
        {"Arabic-Indic digits", QStringLiteral("\u0661\u0662"), false, false},
        {"mixed scripts", QStringLiteral("1二三abcПривет٣"), false, false},
        {"full-width digits", QStringLiteral("１２３"), false, false},
        {"ideographic blank", QStringLiteral("\u30001"), false, false},
        {"zero-width space", QStringLiteral("\u200b1"), false, false},
        {"combining accent", QStringLiteral("1\u0301"), false, false},
        {"emoji", QStringLiteral("1😀"), false, false},
        {"only blanks", QStringLiteral("   "), false, false},
        {"markup", QStringLiteral("<b>1</b>"), false, false},
        {"exponent beyond range", QStringLiteral("1e99999"), false, false},
        {"nine hex digits", QStringLiteral("$FFFFFFFFF"), false, false},
        {"eight hex digits", QStringLiteral("$FFFFFFFF"), false, true},
        {"lone surrogates", QStringLiteral("1") + QChar(0xd800) + QChar(0xdfff), false, false},
    };
}

QRect AvailableGeometry(const QWidget* window) {
    return window->screen()->availableGeometry();
}

} // namespace

class HostileInputTest : public QObject, GuiTest::HandlerFixture {
    Q_OBJECT

private slots:
    void init() { start(); }

    void cleanup() { QVERIFY(finish()); }

    void hostileText_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        for (const HostileText& hostile : HostileTexts()) {
            for (int edit = 1; edit <= 6; ++edit) {
                QTest::addRow("%s in Edit%d", hostile.name, edit)
                    << edit << hostile.text << (edit <= 3 ? hostile.concentration : hostile.index);
            }
        }
    }

    void hostileText() {
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const bool concentrations = edit <= 3;
        const std::array<QLineEdit*, 6> edits{Form1->Edit1, Form1->Edit2, Form1->Edit3,
                                              Form1->Edit4, Form1->Edit5, Form1->Edit6};
        QLineEdit* target = edits[edit - 1];
        target->setText(text);
        QCOMPARE(target->text(), text);
        QStringList typed;
        for (const QLineEdit* box : edits) {
            typed << box->text();
        }

        QDialog* dialog = concentrations ? static_cast<QDialog*>(Form2) : Form3;
        const QString label = QStringLiteral("Label%1").arg(6 + (edit - 1) % 3);
        const auto* shownText = dialog->findChild<QLabel*>(label);
        QVERIFY(shownText);
        if (accepted) {
            modals.expect([&](QWidget* shown) {
                QCOMPARE(shown, dialog);
                QCOMPARE(shownText->text(), text);
                QVERIFY(AvailableGeometry(shown).contains(shown->frameGeometry()));
            });
        }
        QTest::mouseClick(concentrations ? Form1->Button1 : Form1->Button2, Qt::LeftButton);
        QVERIFY(modals.verifyDone()); // also fails if a dialog opened after an error

        // A text can be quoted only as the handler reads it: UTF-8, which has no form for a
        // lone surrogate. Every other text is quoted exactly as typed.
        const QString read = text.isValidUtf16() ? text : QString::fromUtf8(text.toUtf8());
        QCOMPARE(shownText->text(), read);
        if (accepted) {
            QVERIFY(reports.isEmpty());
        } else {
            QCOMPARE(reports.size(), 1);
            const QString kind =
                concentrations ? QStringLiteral("floating point") : QStringLiteral("integer");
            QCOMPARE(reports[0].text, "'" + read + "' is not a valid " + kind + " value.");
        }
        for (std::size_t i = 0; i < edits.size(); ++i) {
            QCOMPARE(edits[i]->text(), typed[qsizetype(i)]);
        }
    }

    void errorBoxFitsTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls"); // whether the box shows its text in a scrolling view
        QTest::addColumn<int>("key");      // 0: the button is clicked
        const QString letters(Long, QChar('x'));
        QTest::newRow("long, Return") << letters << true << int(Qt::Key_Return);
        QTest::newRow("long, keypad Enter") << letters << true << int(Qt::Key_Enter);
        QTest::newRow("long, button") << letters << true << 0;
        QTest::newRow("long with blanks, Return")
            << Cycle(QStringLiteral("x "), Long) << true << int(Qt::Key_Return);
        QTest::newRow("many line breaks, Return")
            << QString(2000, QChar('\n')) << true << int(Qt::Key_Return);
        QTest::newRow("short, Return") << QStringLiteral("abc") << false << int(Qt::Key_Return);
        QTest::newRow("short, button") << QStringLiteral("abc") << false << 0;
    }

    void errorBoxFitsTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        QFETCH(int, key);
        SetErrorReporter({});
        const GuiTest::StandardButtonIcons icons;
        const QString message = "'" + text + "' is not a valid floating point value.";
        Form1->Edit2->setText(text);
        modals.expect([&](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), message);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QVERIFY(AvailableGeometry(box).contains(box->frameGeometry()));
            QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
            QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());
            const auto* view = box->findChild<QPlainTextEdit*>();
            if (!scrolls) {
                // A short message is the ordinary box.
                QCOMPARE(view, nullptr);
            } else {
                // The long one shows whole, in a view that scrolls through it.
                QVERIFY(view && view->isVisible() && view->isReadOnly());
                QCOMPARE(view->toPlainText(), message);
                QVERIFY(view->verticalScrollBar()->maximum() > 0);
            }
            if (key == 0) {
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            } else {
                QVERIFY(QTest::qWaitForWindowActive(box));
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus && box->isAncestorOf(focus));
                QTest::keyClick(focus, Qt::Key(key));
            }
            QVERIFY(!box->isVisible());
        });
        Form1->Button1Click();
        QCOMPARE(modals.handled(), 1);
        QVERIFY(modals.verifyDone());
    }
};

QTEST_MAIN(HostileInputTest)
#include "tst_hostile.moc"
