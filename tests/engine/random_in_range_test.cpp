// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// RandomInRange: the fixed first draws, the bounds' repair and the limit of low + 32767.

#include "random_in_range.h"

#include <gtest/gtest.h>
#include <vector>

namespace deskcalc {
namespace {

TEST(RandomInRange, FirstFifteenDrawsOfAFreshStateAreFixed)
{
    // The generator's first outputs are 41, 18467, 6334, 26500, 19169, ...; modulo 256 they are
    // the colours of the first five ticks.
    RandomState state;
    std::vector<int> drawn;
    drawn.reserve(15);
    for (int i = 0; i < 15; ++i)
        drawn.push_back(RandomInRange(state, 0, 255));
    // The second draw is 18467 = 72·256 + 35, hence 35. Order matters, as each draw moves the
    // shared state on.
    const std::vector<int> expected{41, 35,  190, 132, 225, 108, 214, 174,
                                    82, 144, 73,  241, 241, 187, 233};
    EXPECT_EQ(drawn, expected);
}

TEST(RandomInRange, WholeRangeGivesTheRawOutput)
{
    RandomState state;
    EXPECT_EQ(RandomInRange(state), 41);
    EXPECT_EQ(RandomInRange(state), 18467);
    // Empty braces for both bounds act like leaving them out, so the third raw output follows.
    EXPECT_EQ(RandomInRange(state, {}, {}), 6334);
}

TEST(RandomInRange, EqualBoundsDoNotAdvance)
{
    RandomState state;
    EXPECT_EQ(RandomInRange(state, 5, 5), 5);
    // A fresh state holds 1, so finding 1 here shows that no draw was made.
    EXPECT_EQ(state.value, 1u);
    EXPECT_EQ(RandomInRange(state, -4, -9), 0); // both count as 0
    EXPECT_EQ(state.value, 1u);
}

TEST(RandomInRange, BoundsAreRepaired)
{
    // Each case has its own state, since a shared one would give later calls later outputs than
    // 41.
    RandomState swapped, ordered, negative, clamped;
    EXPECT_EQ(RandomInRange(swapped, 10, 3), RandomInRange(ordered, 3, 10));
    EXPECT_EQ(swapped.value, ordered.value);
    EXPECT_EQ(RandomInRange(negative, -5, 3), 41 % 4); // as (0, 3)
    EXPECT_EQ(RandomInRange(clamped, 100), 100 + 41);  // high defaults to 2147483647
}

TEST(RandomInRange, NeverPassesLowPlus32767)
{
    RandomState state;
    for (int i = 0; i < 100000; ++i) {
        // High is left at its default, yet a raw output is at most 32767, so low plus that is the
        // ceiling.
        const int drawn = RandomInRange(state, 1000);
        ASSERT_GE(drawn, 1000);
        ASSERT_LE(drawn, 1000 + 32767);
    }
}

} // namespace
} // namespace deskcalc
