#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Show commands the about dialog passes.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// One hand-off to the desktop, as the caller asked for it; an absent text stands for a null
// argument.
struct ShellRequest {
    QWidget* owner = nullptr;
    std::optional<QString> verb;
    QString file;
    std::optional<QString> params;
    std::optional<QString> directory;
    int showCommand = 0;
};

using ShellHandler = std::function<void(const ShellRequest&)>;

// Hands a file or address to the desktop. Texts are UTF-8, null pointers mean "none". Nothing is
// returned: the callers have nothing to do when no program takes the address.
void ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char* params,
                   const char* directory, int showCommand);

// Replaces the hand-off (tests record instead of opening) and returns the one it replaced. An
// empty handler restores the default, which gives the file to the desktop's URL handler.
ShellHandler SetShellHandler(ShellHandler handler);
