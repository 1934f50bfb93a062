#include "DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct Pictures {
    std::function<QIcon()> make;
    QList<QSize> sizes;
    std::optional<QIcon> made;

    const QIcon& icon() {
        if (!made) {
            made = make();
        }
        return *made;
    }
};

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<Pictures> pictures)
        : pictures_(std::move(pictures)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        pictures_->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pictures_->icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pictures_->icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return pictures_->icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return pictures_->sizes; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(pictures_); }

private:
    std::shared_ptr<Pictures> pictures_; // shared by copies, so they decode once
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes) {
    return QIcon(new DeferredIconEngine(
        std::make_shared<Pictures>(Pictures{std::move(make), std::move(sizes), std::nullopt})));
}

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // Only the extension buttons' icons: any other may be shown at once, and a deferred icon
    // cannot tell beforehand whether the style has a picture for it at all. An option is only
    // lent for this call, so such a request cannot wait either.
    const bool extension =
        icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
    if (!extension || option != nullptr) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Without an option the styles choose the picture by the application's layout direction
    // alone, so the widget need not outlive this call.
    return DeferredIcon([style = QPointer<QStyle>(baseStyle()), icon] {
        return style ? style->standardIcon(icon) : QIcon();
    });
}
