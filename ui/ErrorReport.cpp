#include "ErrorReport.h"

#include "FormLayout.h"
#include "NumberText.h"
#include "WindowTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <utility>

namespace {

// A message too long for the box's own label (a pasted page of text, quoted whole) would make
// the box taller than the screen even when wrapped anywhere. It is shown instead in a read-only
// scrolling view of a size the screen holds; the box's text stays the whole message.
void ScrollLongText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (label == nullptr || grid == nullptr) {
        return;
    }
    const QRect screen = box.screen()->availableGeometry();
    const QRect wrapped = QFontMetrics(label->font())
                              .boundingRect(QRect(0, 0, qMin(screen.width() / 2, 500), 0),
                                            Qt::TextWrapAnywhere, box.text());
    if (wrapped.height() <= screen.height() / 2) {
        return;
    }
    auto* view = new QPlainTextEdit(box.text(), &box);
    view->setObjectName(QStringLiteral("ErrorText"));
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAnywhere);
    // The button keeps the focus, so Enter answers the box as with a short message.
    view->setFocusPolicy(Qt::ClickFocus);
    view->setFixedSize(qMin(screen.width() / 3, 400), qMin(screen.height() / 2, 300));
    delete grid->replaceWidget(label, view);
    label->hide();
}

void ShowErrorBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // The button reads and looks as every OK button of the program: its text whatever language
    // Qt's own texts are in, and no icon even where the desktop theme gives standard buttons one.
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setText(OkCaption);
    ok->setIcon(QIcon());
    // The text quotes what the user typed; it must show as typed, not as markup.
    box.setTextFormat(Qt::PlainText);
    ScrollLongText(box);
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
    // A conversion error quotes the text whole, a NUL typed into it included.
    const auto* convert = dynamic_cast<const halvent::ConvertError*>(&error);
    const std::string message = convert != nullptr ? convert->message() : std::string(error.what());
    CurrentReporter()(caption, QString::fromStdString(halvent::ErrorBoxText(message)));
}
