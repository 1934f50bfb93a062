#pragma once

#include <QIcon>
#include <QList>
#include <QProxyStyle>
#include <QSize>
#include <functional>

// An icon whose pictures `make` gives the first time anything asks for one, then keeps; `sizes`
// answers which sizes it has without making them.
QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes = {});

// A style whose extension-button icons are made when first used. A menu bar builds an extension
// button whose icon only a window too narrow for its menus shows; decoding it at start-up loaded
// every image-format plugin. Everything else is the base style's own.
class DeferredIconStyle : public QProxyStyle {
public:
    explicit DeferredIconStyle(QStyle* base); // owns `base`, as QProxyStyle does

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
