#include "Project1.h"

#include "DeferredIcon.h"
#include "DialogLook.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TAboutBox* AboutBox = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;

namespace {

// Only the main window ends the program when it closes. A dialog and its controls are polished
// when it is first shown (showing polishes them all) rather than by the requests every new widget
// posts, which would run before the main window's first frame and measure labels in fonts the
// main window does not use.
template <typename Form> Form* CreateDialog() {
    auto* form = new Form;
    form->setAttribute(Qt::WA_QuitOnClose, false);
    QCoreApplication::removePostedEvents(form, QEvent::PolishRequest);
    for (QWidget* control : form->template findChildren<QWidget*>()) {
        QCoreApplication::removePostedEvents(control, QEvent::PolishRequest);
    }
    return form;
}

template <typename Form> void Destroy(Form*& form) {
    delete form;
    form = nullptr;
}

} // namespace

void InitializeApplication() {
    QGuiApplication::setDesktopFileName(QStringLiteral("net.halvent.Halvent"));
    // The dialog face, as the classic system font was: message boxes and popup menus match the
    // windows, and line edits, which lay out their text in the application font before taking
    // their own, load no face that nothing shows.
    QApplication::setFont(SansFont(11));
    // The style the desktop or the command line chose, its menu extension icon made when used.
    QApplication::setStyle(
        new DeferredIconStyle(QStyleFactory::create(QApplication::style()->name())));
}

void CreateForms() {
    Form1 = new TForm1;
    Form2 = CreateDialog<TForm2>();
    Form3 = CreateDialog<TForm3>();
    Form4 = CreateDialog<TForm4>();
    AboutBox = CreateDialog<TAboutBox>();
    Form6 = CreateDialog<TForm6>();
    Form7 = CreateDialog<TForm7>();
}

int RunApplication() {
    Form1->show();
    return QApplication::exec();
}

void DestroyForms() {
    Destroy(Form7);
    Destroy(Form6);
    Destroy(AboutBox);
    Destroy(Form4);
    Destroy(Form3);
    Destroy(Form2);
    Destroy(Form1);
}
