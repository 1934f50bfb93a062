#pragma once

#include <QIcon>
#include <QPixmap>

// The program icon, the window icon of every window.
QIcon AppIcon();

// The icon's 32 x 32 picture, as the about box shows it, for a screen of that pixel ratio.
QPixmap AppPicture(qreal devicePixelRatio);
