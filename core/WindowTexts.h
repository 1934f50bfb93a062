#pragma once

#include <string>
#include <string_view>

// What the windows' frames say: the error box's text and the title bars' application title.
namespace halvent {

// The error box's text: the message, plus "." when its last character sorts after ".".
std::string ErrorBoxText(std::string_view message);

// The application title from the executable's path: file name without folder and without
// everything from its first ".", first letter capitalised, every later letter lower-cased.
std::string ApplicationTitle(std::string_view executablePath);

} // namespace halvent
