#include "Project1.h"

#include <QApplication>
#include <QScopeGuard>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("net.halvent.Halvent"));
    CreateForms();
    const auto destroy = qScopeGuard(DestroyForms);
    return RunApplication();
}
