#pragma once

#include "Assessment.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The single readings' JSON: one way to write colours, exact numbers and the document.
namespace halvent::cli {

using Json = nlohmann::ordered_json;

// "#rrggbb".
std::string ColourText(const Rgb& colour);

// A number with exactly the digits of `text` (a checked number text with "."), which the JSON
// library would otherwise write from a double; null when there is none. Only Dump writes it.
Json JsonNumber(const std::optional<std::string>& text);

// The document, indented, with a newline. Texts as typed are echoed; a byte that is not UTF-8
// shows as U+FFFD rather than failing.
std::string Dump(const Json& json);

} // namespace halvent::cli
