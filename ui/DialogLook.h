#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QSize>
#include <QString>
#include <QStringList>

// The faces of `families` that are installed, in their order. A missing face would cost a search
// through all fonts for its substitutes, for every script shown, while the windows are built.
// Looked up in the list of installed families: asking for each face by name resolves aliases
// through the font configuration, which costs more than the whole list.
inline QStringList InstalledFamilies(const QStringList& families) {
    const QStringList all = QFontDatabase::families();
    QStringList installed;
    for (const QString& family : families) {
        if (all.contains(family, Qt::CaseInsensitive)) {
            installed << family;
        }
    }
    return installed.isEmpty() ? families : installed;
}

// The faces the layouts name are rarely installed; the CJK face then draws what they lack, so
// every Chinese text shows. Pixel sizes are character heights, as the layouts give them.
inline QFont SansFont(int pixelHeight) {
    static const QStringList families =
        InstalledFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("WenQuanYi Micro Hei")});
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

// The rounded display face of the about box, bold.
inline QFont RoundFont(int pixelHeight) {
    static const QStringList families = InstalledFamilies(
        {QStringLiteral("幼圆"), QStringLiteral("YouYuan"), QStringLiteral("WenQuanYi Micro Hei")});
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

// The layouts give outer sizes of sizeable windows; this is what a classic sizeable frame with
// its caption takes, so the client area is the one the layout was made for.
inline constexpr QSize SizeableFrame{8, 27};
