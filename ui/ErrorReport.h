#pragma once

#include <QString>
#include <exception>
#include <functional>

// How a failed handler is reported: the caption and the text of the error box.
using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;

// Replaces the reporter (tests record instead of showing a box) and returns the one it replaced.
// An empty reporter restores the default: a critical message box with one OK button.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Reports an error the way the application reports every failure: captioned with the
// application title, the message given the closing full stop.
void ReportError(const std::exception& error);

// Runs a handler's body. Exceptions must not cross Qt's event loop, so this is the one place
// where a failure ends: it is reported and false returned, and the handler goes no further.
template <typename Body> bool ReportErrors(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ReportError(error);
        return false;
    }
}
