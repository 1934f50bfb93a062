// The arithmetic's preconditions are checked where asserts run (the asan and fuzz builds): a
// future caller that breaks one stops at once instead of computing a wrong number.
#include "BigInt.h"
#include "ExtendedRounding.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace halvent {
namespace {

TEST(Preconditions, BrokenOnesStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are off in this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BigInt twoTo128 = BigInt::FromDigits("340282366920938463463374607431768211456");
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"quotient of 2^128",
         [&] {
             bool inexact = false;
             BigInt::Quotient(twoTo128, BigInt(1), inexact);
         }},
        {"subtracting a larger value",
         [] {
             BigInt small(5);
             small.Subtract(BigInt(6));
         }},
        {"shift left by 128",
         [] {
             U128{0, 1}.ShiftLeft(128);
         }},
        {"shift right by -1",
         [] {
             U128{0, 1}.ShiftRight(-1);
         }},
    };
    for (const auto& [tag, broken] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_DEATH(broken(), "Assertion");
    }
    // The edges themselves hold.
    bool inexact = true;
    const BigInt below = BigInt::FromDigits("340282366920938463463374607431768211455");
    EXPECT_EQ(BigInt::Quotient(below, BigInt(1), inexact), (U128{~0ull, ~0ull}));
    EXPECT_FALSE(inexact);
    BigInt same(6);
    same.Subtract(BigInt(6));
    EXPECT_TRUE(same.IsZero());
    EXPECT_EQ((U128{0, 1}.ShiftLeft(127)), (U128{1ull << 63, 0}));
    EXPECT_EQ((U128{1ull << 63, 0}.ShiftRight(127)), (U128{0, 1}));
#endif
}

} // namespace
} // namespace halvent
