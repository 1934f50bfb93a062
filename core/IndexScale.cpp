#include "IndexScale.h"

#include "ConvertError.h"
#include "NumberWriting.h"

namespace halvent {

void AppendToPollutantList(std::string& list, std::string_view name) {
    if (!list.empty()) {
        list += PollutantListSeparator;
    }
    list += name;
}

std::string PrimaryRequiredMessage(std::string_view what) {
    std::string message(what);
    return message.append(" above ")
        .append(IntToStr(NoPrimaryUpTo))
        .append(" names its primary pollutant");
}

std::string NoPrimaryAllowedMessage(std::string_view what) {
    std::string message(what);
    return message.append(" of ")
        .append(IntToStr(NoPrimaryUpTo))
        .append(" or less has no primary pollutant");
}

void FailPrimaryList(std::string_view text, std::initializer_list<std::string_view> why) {
    std::string message = "'";
    message.append(text).append("' is not a valid primary pollutant list: ");
    for (std::string_view part : why) {
        message.append(part);
    }
    throw ConvertError(message);
}

std::string JoinNames(std::span<const std::string_view> names, std::string_view separator) {
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty()) {
            text += separator;
        }
        text += name;
    }
    return text;
}

} // namespace halvent
