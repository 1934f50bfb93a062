#pragma once

#include <cstdint>

namespace halvent::bench {

// The same numbers below `range` in every run, so that generated files repeat.
class Sequence {
public:
    int operator()(std::uint64_t range) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(state_ % range);
    }

private:
    std::uint64_t state_ = 88172645463325252ull;
};

} // namespace halvent::bench
