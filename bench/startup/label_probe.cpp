// The least a Qt Widgets program shows: one label, "Halvent" or the text given.
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Halvent"));
    FirstFrameProbe probe(&label);
    label.show();
    return QApplication::exec();
}
