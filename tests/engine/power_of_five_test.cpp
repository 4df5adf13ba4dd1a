// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The powers of five against a plain big integer's.

#include "power_of_five.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace deskcalc {
namespace {

// A plain binary big integer, 32 bits a word, least significant first: slow and obvious.
using Words = std::vector<std::uint32_t>;

// Drops zero words at the top so that each value has one form, with zero as the empty vector; Less
// relies on this when it compares sizes.
void Trim(Words &x)
{
    while (!x.empty() && x.back() == 0)
        x.pop_back();
}

Words Times(Words x, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (auto &word : x) {
        // The largest product plus the largest carry is (2^32 - 1)·2^32, which still fits 64 bits,
        // so no bit is lost.
        const std::uint64_t product = std::uint64_t{word} * factor + carry;
        word = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0)
        x.push_back(static_cast<std::uint32_t>(carry));
    return x;
}

Words Shifted(const Words &x, int bits) // x·2^bits, bits >= 0
{
    // Whole words of the shift become zero words, and the remaining 0 to 31 bits are moved in the
    // loop: 37 bits give one zero word, then a shift by 5.
    Words result(static_cast<std::size_t>(bits / 32), 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t word : x) {
        const std::uint64_t wide = (std::uint64_t{word} << (bits % 32)) | carry;
        result.push_back(static_cast<std::uint32_t>(wide));
        carry = static_cast<std::uint32_t>(wide >> 32);
    }
    result.push_back(carry);
    Trim(result);
    return result;
}

Words Of128(std::uint64_t high, std::uint64_t low)
{
    Words x{static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
            static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
    Trim(x);
    return x;
}

Words PowerOfFiveExactly(int n)
{
    Words x{1};
    for (int i = 0; i < n; ++i)
        x = Times(x, 5);
    return x;
}

bool Less(const Words &a, const Words &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    // With equal sizes the most significant differing word decides, so both are read from the
    // back.
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// Every entry T·2^e must be 5^q truncated to 128 bits: T·2^e <= 5^q < (T + 1)·2^e, with the
// top bit of T set. Multiplied out so that only natural numbers appear.
TEST(PowersOfFive, EveryEntryIsTheTruncatedPower)
{
    for (int q = kMinPowerOfFive; q <= kMaxPowerOfFive; ++q) {
        const PowerOfFive &entry = PowerOfFiveFor(q);
        ASSERT_EQ(entry.high >> 63, 1u) << q;
        const Words t = Of128(entry.high, entry.low);
        const Words next =
            entry.low == UINT64_MAX ? Shifted(Words{1}, 128) : Of128(entry.high, entry.low + 1);
        const int e = entry.binaryExponent;
        Words lowSide, valueSide, highSide;
        if (q >= 0) { // T·2^e <= 5^q < (T + 1)·2^e
            const Words power = PowerOfFiveExactly(q);
            lowSide = e >= 0 ? Shifted(t, e) : t;
            highSide = e >= 0 ? Shifted(next, e) : next;
            // A negative e would mean dividing, so the power is multiplied by 2^-e instead: for q
            // = 0, T is 2^127 and e is -127, and 1 shifted by 127 equals T.
            valueSide = e >= 0 ? power : Shifted(power, -e);
        } else { // T·5^n <= 2^-e < (T + 1)·5^n
            // T is at least 2^127 and 5^q is below 1, so e must be negative, and Shifted needs -e
            // >= 0. For q = -1, e is -130: 5·T <= 2^130 < 5·(T + 1).
            ASSERT_LT(e, 0) << q;
            const Words power = PowerOfFiveExactly(-q);
            lowSide = t;
            highSide = next;
            for (int i = 0; i < -q; ++i) {
                lowSide = Times(lowSide, 5);
                highSide = Times(highSide, 5);
            }
            valueSide = Shifted(Words{1}, -e);
        }
        EXPECT_FALSE(Less(valueSide, lowSide)) << "entry above 5^" << q;
        EXPECT_TRUE(Less(valueSide, highSide)) << "entry more than one unit below 5^" << q;
        // Once the first check holds, "not less" means equal. Powers past the last exact one, and
        // all negative ones, must lie strictly above their entry.
        EXPECT_EQ(q >= 0 && q <= kLastExactPowerOfFive, !Less(lowSide, valueSide))
            << "exactness of 5^" << q;
    }
}

} // namespace
} // namespace deskcalc
