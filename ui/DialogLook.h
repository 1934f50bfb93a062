#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The face the program carries: the characters of all its own texts, cut from a CJK face, with
// printable ASCII and Latin-1. Registered at the first call; returns its family.
QString ProgramFace();

// The layouts' face where installed, else the desktop's own UI face; the program's face draws
// what either lacks, so every Chinese text shows. Pixel sizes are character heights, as the
// layouts give them.
QFont SansFont(int pixelHeight);

// The rounded display face of the about box, bold; the program's face in bold where it is
// missing.
QFont RoundFont(int pixelHeight);

// The layouts give outer sizes of sizeable windows; this is what a classic sizeable frame with
// its caption takes, so the client area is the one the layout was made for.
inline constexpr QSize SizeableFrame{8, 27};
