#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// The faces the layouts name are rarely installed; the CJK face then draws what they lack, so
// every Chinese text shows. Pixel sizes are character heights, as the layouts give them.
inline QFont SansFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelHeight);
    return font;
}

// The rounded display face of the about box, bold.
inline QFont RoundFont(int pixelHeight) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("幼圆"), QStringLiteral("YouYuan"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

// The layouts give outer sizes of sizeable windows; this is what a classic sizeable frame with
// its caption takes, so the client area is the one the layout was made for.
inline constexpr QSize SizeableFrame{8, 27};
