#pragma once

#include <QIcon>

// The program icon, the window icon of every window.
QIcon AppIcon();
