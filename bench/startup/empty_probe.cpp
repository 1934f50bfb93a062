// An empty main window, the memory a Qt Widgets program needs for nothing.
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    FirstFrameProbe probe(&window);
    window.show();
    return QApplication::exec();
}
