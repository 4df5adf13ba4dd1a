// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Truncated 128-bit powers of five, shared by TextToNumber and NumberToText: 10^q is 5^q·2^q, so
// one table scales a decimal exponent in either direction.

#include "uint128.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace deskcalc {

// 5^q = (high·2^64 + low + f)·2^binaryExponent with 0 <= f < 1 and the top bit of high set.
// f == 0 (the entry is exact) exactly when 0 <= q <= kLastExactPowerOfFive.
struct PowerOfFive {
    std::uint64_t high;
    std::uint64_t low;
    int binaryExponent;
};

// The range covers every scale the conversions need: decimal exponents q of 19-digit values
// w·10^q that can round to a finite non-zero double (-343 .. 308), and the 10^k that bring any
// double to 17..19 digits before the point (-291 .. 342).
inline constexpr int kMinPowerOfFive = -343;
inline constexpr int kMaxPowerOfFive = 342;
inline constexpr int kLastExactPowerOfFive = 55; // 5^55 < 2^128 < 5^56

// Built at compile time (power_of_five.cpp) by exact big-integer arithmetic.
extern const std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> kPowersOfFive;

// Requires kMinPowerOfFive <= q <= kMaxPowerOfFive.
inline const PowerOfFive &PowerOfFiveFor(int q)
{
    assert(q >= kMinPowerOfFive && q <= kMaxPowerOfFive);
    return kPowersOfFive[static_cast<std::size_t>(q - kMinPowerOfFive)];
}

} // namespace deskcalc
