#include "JsonOut.h"

#include <cstdio>
#include <string_view>

namespace halvent::cli {

namespace {

// A number is held as a string between marks, whose quotes and marks Dump takes away. Number
// texts are checked and hold no control character.
constexpr std::string_view NumberMark = "\x01";
constexpr std::string_view OpenMark = "\"\\u0001";  // as dumped
constexpr std::string_view CloseMark = "\\u0001\""; // as dumped

bool IsNumberText(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789.+-eE") == std::string_view::npos;
}

} // namespace

std::string ColourText(const Rgb& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

Json JsonNumber(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    if (!IsNumberText(*text)) {
        return *text; // not a number: a string is still valid JSON
    }
    return std::string(NumberMark) + *text + std::string(NumberMark);
}

std::string Dump(const Json& json) {
    const std::string dumped = json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
    // Only a whole string of marks around a number text is a number: a text that merely holds
    // U+0001 (dumped as \u0001) stays a string, and a quote inside a string is escaped.
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = dumped.find(OpenMark); at != std::string::npos;
         at = dumped.find(OpenMark, at + 1)) {
        const std::size_t begin = at + OpenMark.size();
        const std::size_t end = dumped.find(CloseMark, begin);
        if (at < from || (at > 0 && dumped[at - 1] == '\\') || end == std::string::npos ||
            !IsNumberText(std::string_view(dumped).substr(begin, end - begin))) {
            continue;
        }
        text.append(dumped, from, at - from).append(dumped, begin, end - begin);
        from = end + CloseMark.size();
    }
    return text.append(dumped, from);
}

} // namespace halvent::cli
