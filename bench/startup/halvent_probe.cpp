// The program's own start-up, step for step as main() runs it, with the first-frame probe on
// the main window.
#include "FirstFrameProbe.h"
#include "Project1.h"
#include "Unit1.h"

#include <QApplication>
#include <QScopeGuard>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    InitializeApplication();
    CreateForms();
    const auto destroy = qScopeGuard(DestroyForms);
    const void* windows[] = {Form1, Form2, Form3, Form4, AboutBox, Form6};
    int created = 0;
    for (const void* window : windows) {
        created += window != nullptr;
    }
    std::printf("windows %d\n", created);
    FirstFrameProbe probe(Form1);
    return RunApplication();
}
