#pragma once

#include <QString>
#include <functional>

class QWidget;

// Show commands the about dialog passes.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// What a shell hand-off asks for. Null pointers stand for "none".
struct ShellRequest {
    QWidget* owner = nullptr;
    QString verb;
    bool hasVerb = false;
    QString file;
    bool hasParams = false;
    bool hasDirectory = false;
    int showCommand = 0;
};

using ShellHandler = std::function<void(const ShellRequest&)>;

// Hands a file or address to the desktop. Texts are UTF-8. The result is deliberately not
// reported: the caller has nothing to do if no program takes the address.
void ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char* params,
                   const char* directory, int showCommand);

// Replaces the hand-off (tests record instead of opening); returns the previous one.
// An empty handler restores the default, which opens through the desktop's URL handler.
ShellHandler SetShellHandler(ShellHandler handler);
