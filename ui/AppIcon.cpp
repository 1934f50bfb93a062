#include "AppIcon.h"

#include "DeferredIcon.h"
#include "Resources.h"

#include <QString>

namespace {

constexpr int IconSizes[] = {16, 24, 32, 48, 64};

// Every window shows the same pictures: decoded once and shared, not once per window, and only
// when a window system first asks for one (an offscreen or icon-less desktop never does). Title
// bars and task lists want at most 64 pixels even on doubled screens; the larger pictures reach
// menus and docks through the installed icon theme.
QIcon DecodedIcon() {
    static const QIcon icon = [] {
        LoadResources();
        QIcon pictures;
        for (int size : IconSizes) {
            pictures.addFile(QStringLiteral(":/icons/halvent-%1.png").arg(size), QSize(size, size));
        }
        return pictures;
    }();
    return icon;
}

} // namespace

QIcon AppIcon() {
    static const QIcon icon = DeferredIcon(DecodedIcon, [] {
        QList<QSize> sizes;
        for (int size : IconSizes) {
            sizes.append(QSize(size, size));
        }
        return sizes;
    }());
    return icon;
}

QPixmap AppPicture(qreal devicePixelRatio) {
    LoadResources();
    // The icon finds the picture's double-resolution twin beside it for scaled screens.
    const QIcon picture(QStringLiteral(":/icons/halvent-32.png"));
    return picture.pixmap(QSize(32, 32), devicePixelRatio);
}
