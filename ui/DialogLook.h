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
    return installed;
}

// The CJK faces preferred for the Chinese texts, where the face in use has no such glyphs.
inline QStringList CjkFamilies() {
    return InstalledFamilies({QStringLiteral("WenQuanYi Micro Hei"),
                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
}

// The layouts' face where installed, else the desktop's own UI face; a CJK face draws what
// either lacks, so every Chinese text shows. Pixel sizes are character heights, as the layouts
// give them.
inline QFont SansFont(int pixelHeight) {
    static const QStringList families = [] {
        QStringList faces = InstalledFamilies({QStringLiteral("MS Sans Serif")});
        if (faces.isEmpty()) {
            // Without a desktop theme the face is only the generic alias; resolving it costs a
            // font-configuration search per font, and the CJK face serves Latin text as well.
            const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
            const QStringList generic{QStringLiteral("Sans Serif"), QStringLiteral("sans-serif"),
                                      QStringLiteral("Sans")};
            if (!generic.contains(desktop, Qt::CaseInsensitive)) {
                faces << desktop;
            }
        }
        return faces + CjkFamilies();
    }();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

// The rounded display face of the about box, bold; a CJK face in bold where it is missing.
inline QFont RoundFont(int pixelHeight) {
    static const QStringList families =
        InstalledFamilies({QStringLiteral("幼圆"), QStringLiteral("YouYuan")}) + CjkFamilies();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

// The layouts give outer sizes of sizeable windows; this is what a classic sizeable frame with
// its caption takes, so the client area is the one the layout was made for.
inline constexpr QSize SizeableFrame{8, 27};
