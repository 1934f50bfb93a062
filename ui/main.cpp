#include "Project1.h"

#include <QApplication>
#include <QScopeGuard>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    InitializeApplication();
    CreateForms();
    const auto destroy = qScopeGuard(DestroyForms);
    return RunApplication();
}
