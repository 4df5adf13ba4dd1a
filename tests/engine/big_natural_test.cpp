// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// BigNatural: its arithmetic against plain reference values.

#include "big_natural.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace deskcalc {
namespace {

// Checks big-number arithmetic by reaching one value along two routes, or by ordering two known
// values, and expecting exactly -1, 0 or 1 from Compare. This helper builds value · 2^bits, so
// expected numbers can exceed 64 bits. It relies on ShiftLeft, so a change there can also fail the
// multiplication tests.
BigNatural Shifted(std::uint64_t value, std::uint64_t bits)
{
    BigNatural x(value);
    x.ShiftLeft(bits);
    return x;
}

TEST(BigNatural, MultipliesByPowersOfFiveAcrossWords)
{
    BigNatural power(1);
    // 28 is the smallest exponent whose power of five exceeds 64 bits: 5^27 is still below 2^64.
    power.MultiplyByPowerOfFive(28);
    BigNatural expected = Shifted(2, 64); // 5^28 = 2·2^64 + 359414837200037393
    expected.MultiplyAdd(1, 359414837200037393u);
    EXPECT_EQ(Compare(power, expected), 0);
}

TEST(BigNatural, MultiplyAddCarriesIntoANewWord)
{
    BigNatural x(UINT64_MAX);
    x.MultiplyAdd(UINT64_MAX, UINT64_MAX); // (2^64 - 1)^2 + 2^64 - 1 = (2^64 - 1)·2^64
    EXPECT_EQ(Compare(x, Shifted(UINT64_MAX, 64)), 0);
    BigNatural zero(5);
    // 5 · 0 + 0 must equal a default-constructed value, so a number reduced to zero compares like
    // one that never held anything.
    zero.MultiplyAdd(0, 0);
    EXPECT_EQ(Compare(zero, BigNatural()), 0);
}

TEST(BigNatural, ShiftsByWholeAndPartWords)
{
    EXPECT_EQ(Compare(Shifted(3, 130), Shifted(12, 128)), 0);
    EXPECT_EQ(Compare(Shifted(UINT64_MAX, 1), Shifted(UINT64_MAX >> 1, 2)), 1); // 2^65-2 > 2^65-4
    // 2^193 against 2^192 - 2^128: the single high bit must outweigh 64 set bits below it.
    EXPECT_EQ(Compare(Shifted(1, 193), Shifted(UINT64_MAX, 128)), 1);
    EXPECT_EQ(Compare(Shifted(0, 500), BigNatural()), 0);
}

TEST(BigNatural, ComparesByMagnitude)
{
    EXPECT_EQ(Compare(BigNatural(), BigNatural(1)), -1);
    EXPECT_EQ(Compare(BigNatural(7), BigNatural(7)), 0);
    // Neighbours 2^64 and 2^64 - 1: the larger has all its low 64 bits clear, so comparing low
    // parts first would give the wrong order.
    EXPECT_EQ(Compare(Shifted(1, 64), BigNatural(UINT64_MAX)), 1);
    EXPECT_EQ(Compare(Shifted(5, 64), Shifted(6, 64)), -1);
}

} // namespace
} // namespace deskcalc
