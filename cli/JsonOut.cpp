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
    return std::string(NumberMark) + *text + std::string(NumberMark);
}

std::string Dump(const Json& json) {
    std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
    for (std::size_t at; (at = text.find(OpenMark)) != std::string::npos;) {
        const std::size_t end = text.find(CloseMark, at + OpenMark.size());
        text.erase(end, CloseMark.size());
        text.erase(at, OpenMark.size());
    }
    return text;
}

} // namespace halvent::cli
