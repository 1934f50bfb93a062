// The least a Qt Widgets program shows: one label.
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Halvent"));
    FirstFrameProbe probe(&label);
    label.show();
    return QApplication::exec();
}
