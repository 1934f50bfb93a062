#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace halvent {

// A text that does not convert. message() is what the error box shows (before the full stop
// rule of ErrorBoxText); unlike what(), it keeps a NUL typed into the text.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string message)
        : std::runtime_error(message), message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace halvent
