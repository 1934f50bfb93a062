#include "ErrorReport.h"

#include "Conventions.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <utility>

namespace {

void ShowErrorBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // The text quotes what the user typed; it must show as typed, not as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorReporter& CurrentReporter() {
    static ErrorReporter reporter = ShowErrorBox;
    return reporter;
}

} // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    if (!reporter) {
        reporter = ShowErrorBox;
    }
    return std::exchange(CurrentReporter(), std::move(reporter));
}

void ReportError(const std::exception& error) {
    const QString caption = QString::fromStdString(
        halvent::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    CurrentReporter()(caption, QString::fromStdString(halvent::ErrorBoxText(error.what())));
}
