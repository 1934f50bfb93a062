#pragma once

// Modal windows in headless GUI tests. A handler that calls exec() only returns once the window
// closes, so a test arms ModalGuard::expect() before triggering it: the guard's timer, running
// inside the modal event loop, hands the window to the inspection and then closes it. A modal
// window that nobody expected is a failure, and the guard closes it too, so a test never hangs.
//
//     GuiTest::ModalGuard modals; // a member of the test class
//     modals.expect([&](QWidget* w) { shown = w->windowTitle(); });
//     Form1->Button1Click();      // returns after the inspection
//     QVERIFY(modals.verifyDone()); // in the test or in cleanup()

#include "ErrorReport.h"
#include "Project1.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <utility>

namespace GuiTest {

class ModalGuard : public QObject {
public:
    using Inspect = std::function<void(QWidget*)>;

    ModalGuard() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &ModalGuard::poll);
        timer_.start();
    }

    // The next modal window that opens goes to `inspect`, then closes unless `inspect` closed it.
    void expect(Inspect inspect) { expected_.push_back(std::move(inspect)); }

    // How many windows handled since construction or the last verifyDone().
    int handled() const { return handled_; }

    // True when every expected window came and no modal window is left open. Closes anything
    // still open and forgets what was not used, so the next test starts clean.
    bool verifyDone() {
        bool clean = expected_.empty();
        if (!clean) {
            QTest::qFail("an expected modal window never opened", __FILE__, __LINE__);
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            clean = false;
            QTest::qFail(("modal window left open: " + describe(modal)).constData(), __FILE__,
                         __LINE__);
            closeWindow(modal);
        }
        expected_.clear();
        handled_ = 0;
        return clean;
    }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || busy_) {
            return;
        }
        if (expected_.empty()) {
            QTest::qFail(("unexpected modal window: " + describe(modal)).constData(), __FILE__,
                         __LINE__);
            closeWindow(modal);
            return;
        }
        Inspect inspect = std::move(expected_.front());
        expected_.pop_front();
        ++handled_;
        // The inspection may process events; the timer must not reenter meanwhile.
        busy_ = true;
        QPointer<QWidget> guarded(modal);
        inspect(modal);
        busy_ = false;
        if (guarded && guarded->isVisible()) {
            closeWindow(guarded);
        }
    }

    static void closeWindow(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }

    static QByteArray describe(const QWidget* window) {
        return QByteArray(window->metaObject()->className()) + " \"" +
               window->windowTitle().toUtf8() + "\"";
    }

    QTimer timer_;
    std::deque<Inspect> expected_;
    int handled_ = 0;
    bool busy_ = false;
};

// An error report as the box would have shown it.
struct Report {
    QString caption;
    QString text;
};

// Sends every error report to `reports` instead of showing a box, until SetErrorReporter({}).
inline void RecordErrors(QList<Report>& reports) {
    SetErrorReporter([&reports](const QString& caption, const QString& text) {
        reports.append({caption, text});
    });
}

// While alive, the application's style puts icons on the standard buttons of dialogs, as some
// desktop themes ask (offscreen they have none); then the style it replaced returns.
class StandardButtonIcons {
public:
    StandardButtonIcons() : previous_(QApplication::style()->name()) {
        QApplication::setStyle(new Style(QStyleFactory::create(previous_)));
    }
    ~StandardButtonIcons() { QApplication::setStyle(previous_); }
    StandardButtonIcons(const StandardButtonIcons&) = delete;
    StandardButtonIcons& operator=(const StandardButtonIcons&) = delete;

private:
    class Style : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override {
            return hint == SH_DialogButtonBox_ButtonsHaveIcons
                       ? 1
                       : QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };

    QString previous_;
};

// Around each test function that drives the handlers: every window created afresh, error
// reports recorded instead of shown, modal windows guarded. A test class derives from it after
// QObject, calls start() from init() and QVERIFY(finish()) from cleanup().
class HandlerFixture {
protected:
    void start() {
        CreateForms();
        RecordErrors(reports);
    }

    // False, with the test failed, when a modal window was left open or never came; the windows
    // are destroyed either way.
    bool finish() {
        SetErrorReporter({});
        reports.clear();
        const bool done = modals.verifyDone();
        DestroyForms();
        return done;
    }

    ModalGuard modals;
    QList<Report> reports;
};

} // namespace GuiTest
