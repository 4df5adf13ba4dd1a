// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// RandomInRange and RandomState: the program's one fixed sequence of random numbers.

#include <cstdint>
#include <optional>

namespace deskcalc {

// The program's one random-number state: a linear congruential generator that starts at 1 and
// is never seeded, so every run draws the same sequence.
struct RandomState {
    std::uint32_t value = 1;
};

// Returns a number from low to high (missing low: 0, missing high: 2147483647; negative bounds
// count as 0; swapped bounds are put in order). Equal bounds return low without advancing the
// state. Results never exceed low + 32767. First draws of (0, 255) from a fresh state:
// 41, 35, 190, 132, 225.
int RandomInRange(RandomState &state, std::optional<int> low = {}, std::optional<int> high = {});

} // namespace deskcalc
