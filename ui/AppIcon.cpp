#include "AppIcon.h"

#include "Resources.h"

#include <QIconEngine>
#include <QPainter>
#include <QString>

namespace {

constexpr int IconSizes[] = {16, 24, 32, 48, 64};

// Every window shows the same pictures: decoded once and shared, not once per window, and only
// when a window system first asks for one (an offscreen or icon-less desktop never does). Title
// bars and task lists want at most 64 pixels even on doubled screens; the larger pictures reach
// menus and docks through the installed icon theme.
const QIcon& DecodedIcon() {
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

class DeferredIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        DecodedIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DecodedIcon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DecodedIcon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return DecodedIcon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : IconSizes) {
            sizes.append(QSize(size, size));
        }
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("halvent-deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine; }
};

} // namespace

QIcon AppIcon() {
    static const QIcon icon(new DeferredIconEngine);
    return icon;
}

QPixmap AppPicture(qreal devicePixelRatio) {
    LoadResources();
    // The icon finds the picture's double-resolution twin beside it for scaled screens.
    const QIcon picture(QStringLiteral(":/icons/halvent-32.png"));
    return picture.pixmap(QSize(32, 32), devicePixelRatio);
}
