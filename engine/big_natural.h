// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// A fixed-size unsigned big integer for the exact fallbacks of TextToNumber and NumberToText:
// only what deciding a rounding by comparison needs (multiply-add by a word, powers of five,
// shifts, comparison), no division and no heap.

#include <array>
#include <cstdint>

namespace deskcalc {

class BigNatural
{
public:
    // 4096 bits. The largest operand the conversions build is below 2^2700: an 801-digit mantissa
    // (2661 bits) or 5^1124 times a 54-bit midpoint, never both (see text_to_number.cpp).
    static constexpr int kLimbCapacity = 64;

    BigNatural() = default;
    explicit BigNatural(std::uint64_t value);

    // *this = *this·factor + addend.
    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend);
    // *this = *this·5^exponent.
    void MultiplyByPowerOfFive(std::uint64_t exponent);
    // *this = *this·2^bits.
    void ShiftLeft(std::uint64_t bits);

    // Returns -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int Compare(const BigNatural &a, const BigNatural &b);

    // Returns -1, 0 or 1 as value·5^fivePower·2^twoPower is less than, equal to or greater than
    // other: the exact comparison that settles a rounding. Each power, when negative, moves to
    // the other side, so both sides stay integers.
    friend int CompareScaled(BigNatural value, std::int64_t fivePower, std::int64_t twoPower,
                             BigNatural other);

private:
    void Push(std::uint64_t limb);

    std::array<std::uint64_t, kLimbCapacity> limbs_{}; // least significant first
    int size_ = 0;                                     // limbs in use; the top one is non-zero
};

} // namespace deskcalc
