#include "WindowTexts.h"

#include "AsciiText.h"

namespace halvent {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as bytes: every byte of a multi-byte UTF-8 character sorts after ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

std::string ApplicationTitle(std::string_view executablePath) {
    std::string_view name = executablePath.substr(executablePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 0; i < title.size(); ++i) {
        title[i] = i == 0 ? AsciiUpper(title[i]) : AsciiLower(title[i]);
    }
    return title;
}

} // namespace halvent
