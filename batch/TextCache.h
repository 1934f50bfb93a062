#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvent::cli {

// What texts seen before in one column gave: a series' readings repeat (three decimals of
// mg/m3, whole µg/m3), and the same text always gives the same result. Direct-mapped and fixed
// in size, so memory stays flat; texts that fail are not kept. Slots is a power of two.
template <typename Value, std::size_t Slots = 1024> class TextCache {
public:
    template <typename Compute> Value Get(std::string_view text, Compute compute) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        Slot& slot = slots_[hash & (slots_.size() - 1)];
        if (slot.filled && slot.text == text) {
            return slot.value;
        }
        const Value value = compute();
        if (text.size() <= MaxText) {
            slot.text.assign(text);
            slot.value = value;
            slot.filled = true;
        }
        return value;
    }

private:
    static constexpr std::size_t MaxText = 32;
    struct Slot {
        std::string text;
        Value value{};
        bool filled = false;
    };
    static_assert((Slots & (Slots - 1)) == 0);
    std::array<Slot, Slots> slots_{};
};

} // namespace halvent::cli
