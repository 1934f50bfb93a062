#include "AppIcon.h"

#include <QString>

// Outside any namespace: the resource initialiser is declared where it is used.
static void LoadResources() {
    // The pictures live in this static library; nothing else would pull them into the program.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(halvent);
        return true;
    }();
    (void)loaded;
}

QIcon AppIcon() {
    // Every window shows the same pictures: decoded once and shared, not once per window. Title
    // bars and task lists want at most 64 pixels even on doubled screens; the larger pictures
    // reach menus and docks through the installed icon theme, so start-up does not decode them.
    static const QIcon icon = [] {
        LoadResources();
        QIcon pictures;
        for (int size : {16, 24, 32, 48, 64}) {
            pictures.addFile(QStringLiteral(":/icons/halvent-%1.png").arg(size), QSize(size, size));
        }
        return pictures;
    }();
    return icon;
}

QPixmap AppPicture(qreal devicePixelRatio) {
    LoadResources();
    // The icon finds the picture's double-resolution twin beside it for scaled screens.
    const QIcon picture(QStringLiteral(":/icons/halvent-32.png"));
    return picture.pixmap(QSize(32, 32), devicePixelRatio);
}
