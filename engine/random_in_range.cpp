// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// RandomInRange: the linear congruential generator and its bounds.

#include "random_in_range.h"

#include <algorithm>
#include <utility>

namespace deskcalc {

namespace {

constexpr int kHighest = 2147483647;
constexpr int kWidestSpan = 2147483646; // only the range 0..2147483647 is wider

} // namespace

int RandomInRange(RandomState &state, std::optional<int> low, std::optional<int> high)
{
    int from = std::max(low.value_or(0), 0);
    int to = std::max(high.value_or(kHighest), 0);
    if (from > to)
        std::swap(from, to);
    if (from == to)
        return from;
    const int span = std::min(to - from, kWidestSpan);
    state.value = state.value * 214013u + 2531011u; // modulo 2^32 by unsigned wrap-around
    const int output = static_cast<int>((state.value >> 16) & 0x7FFF);
    return from + output % (span + 1);
}

} // namespace deskcalc
