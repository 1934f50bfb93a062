#include "Resources.h"

#include <QtCore/qglobal.h>

// Outside any namespace: the resource initialiser is declared where it is used.
void LoadResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(halvent);
        return true;
    }();
    (void)loaded;
}
