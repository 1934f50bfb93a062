// Checks StrToInt against the independent grammar and value, and IntToStr against StrToInt.

#include "NumberText.h"
#include "Oracles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzzcheck;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    bool outOfRange = false;
    const std::optional<std::int32_t> expected = ReadInteger(input, outOfRange);
    std::int32_t value = 0;
    try {
        value = halvent::StrToInt(input);
    } catch (const halvent::ConvertError& e) {
        Expect(e.message() == IntMessage(input), "wrong message for a rejected integer", input);
        Expect(!expected, "a valid integer text was rejected", input);
        return 0;
    }
    Expect(!outOfRange, "a decimal beyond 32 bits was accepted", input);
    Expect(expected.has_value(), "a text outside the grammar was accepted", input);
    Expect(value == *expected, "not the value of the text", input);
    Expect(halvent::StrToInt(halvent::IntToStr(value)) == value,
           "IntToStr does not read back to the same integer", input);
    return 0;
}
