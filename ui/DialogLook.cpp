#include "DialogLook.h"

#include "Resources.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace {

// The faces of `families` that are installed, in their order. A missing face would cost a search
// through all fonts for its substitutes, for every script shown, while the windows are built.
// Looked up in the list of installed families: asking for each face by name resolves aliases
// through the font configuration, which costs more than the whole list.
QStringList InstalledFamilies(const QStringList& families) {
    const QStringList all = QFontDatabase::families();
    QStringList installed;
    for (const QString& family : families) {
        if (all.contains(family, Qt::CaseInsensitive)) {
            installed << family;
        }
    }
    return installed;
}

} // namespace

// A system CJK face would do, but the first frame would wait for it: a few dozen characters
// scattered over a file of several MiB page most of it in. The program's own cut is 90 KiB, read
// in place from the program's image (stored uncompressed, so nothing is copied), and the same on
// every machine. What it lacks, such as Chinese typed into a box, still comes from the system's
// fonts.
QString ProgramFace() {
    static const QString family = [] {
        LoadResources();
        const QResource resource(QStringLiteral(":/fonts/halvent-hei.ttf"));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                          resource.size())
                : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        return QFontDatabase::applicationFontFamilies(id).value(0, QStringLiteral("Halvent Hei"));
    }();
    return family;
}

// A single family where no named face is installed: with more than one, Qt sorts every installed
// font for fallbacks of each script at start-up; with one, only when a character is missing.
QFont SansFont(int pixelHeight) {
    static const QStringList families = [] {
        QStringList faces = InstalledFamilies({QStringLiteral("MS Sans Serif")});
        if (faces.isEmpty()) {
            // Without a desktop theme the face is only the generic alias; resolving it costs a
            // font-configuration search per font, and the program's face serves Latin text too.
            const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
            const QStringList generic{QStringLiteral("Sans Serif"), QStringLiteral("sans-serif"),
                                      QStringLiteral("Sans")};
            if (!generic.contains(desktop, Qt::CaseInsensitive)) {
                faces << desktop;
            }
        }
        return faces << ProgramFace();
    }();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont RoundFont(int pixelHeight) {
    static const QStringList families =
        InstalledFamilies({QStringLiteral("幼圆"), QStringLiteral("YouYuan")}) << ProgramFace();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}
