#include "ShellApi.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {

std::optional<QString> OptionalText(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return QString::fromUtf8(text);
}

// The desktop has one action per address, so the verb chooses nothing here. Opening goes through
// the desktop's handler directly, never through a command line.
void OpenWithDesktop(const ShellRequest& request) {
    QDesktopServices::openUrl(QUrl(request.file));
}

ShellHandler& CurrentHandler() {
    static ShellHandler handler = OpenWithDesktop;
    return handler;
}

} // namespace

void ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char* params,
                   const char* directory, int showCommand) {
    CurrentHandler()(ShellRequest{owner, OptionalText(verb), QString::fromUtf8(file),
                                  OptionalText(params), OptionalText(directory), showCommand});
}

ShellHandler SetShellHandler(ShellHandler handler) {
    if (!handler) {
        handler = OpenWithDesktop;
    }
    return std::exchange(CurrentHandler(), std::move(handler));
}
