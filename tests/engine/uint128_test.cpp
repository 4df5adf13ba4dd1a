// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// PortableUInt128: edge values, random values and known results of its arithmetic.

#include "uint128.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace deskcalc {
namespace {

using Portable = PortableUInt128;

// Both halves are zero-padded to 16 digits, so equal values always give equal text. With the
// underscore and the ending zero that is 34 bytes, which fit the buffer of 40.
std::string Hex(std::uint64_t high, std::uint64_t low)
{
    char buffer[40];
    // The casts are needed because %llx takes unsigned long long, while std::uint64_t may be
    // unsigned long.
    std::snprintf(buffer, sizeof buffer, "%016llx_%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return buffer;
}

std::string Hex(Portable x)
{
    return Hex(High(x), Low(x));
}

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// Values at the edges of the words and halves the portable form splits into.
const auto kEdgeValues = std::to_array<Portable>({
    {0, 0},
    {0, 1},
    {0, 2},
    {0, 5},
    {0, 0xFFFFFFFF},
    {0, 0x100000000},
    {0, 0x7FFFFFFFFFFFFFFF},
    {0, 0x8000000000000000},
    {0, kAllOnes},
    {1, 0},
    {1, 1},
    {1, kAllOnes},
    {0xFFFFFFFF, 0xFFFFFFFF00000000},
    {0x8000000000000000, 0},
    {0x7FFFFFFFFFFFFFFF, kAllOnes},
    {kAllOnes, 0},
    {kAllOnes, kAllOnes - 1},
    {kAllOnes, kAllOnes},
    {0x0123456789ABCDEF, 0xFEDCBA9876543210},
});

// A value of random width with runs of ones and zeros now and then, since carries and borrows
// across the halves are what can go wrong.
Portable RandomValue(std::mt19937_64 &random)
{
    // 0 to 128 inclusive, so both the empty and the full width can come up.
    const int width = static_cast<int>(random() % 129);
    // Braces evaluate from left to right, so the high word takes the first draw and a seed gives
    // the same values everywhere.
    Portable x{random(), random()};
    switch (random() % 4) {
    case 0:
        x = x | Portable{0xFFFFFFFF00000000, 0xFFFFFFFF00000000};
        break;
    case 1:
        x = x & Portable{0xFFFFFFFF, 0xFFFFFFFF};
        break;
    default:
        break;
    }
    // The mask keeps the lowest width bits: width 3 gives 8 - 1 = 7. Width 128 is taken apart
    // because the shift would need 128 places, and these tests shift by 127 at most. The cut comes
    // after the runs are set, so width 40 after case 0 leaves ones in bits 32 to 39.
    return width == 0 ? Portable{} : width == 128 ? x : x & ((Portable{1} << width) - 1);
}

testing::AssertionResult Same(Portable got, Portable expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Hex(got) << " instead of " << Hex(expected);
}

// Properties that hold for any correct 128-bit arithmetic, checked on every processor.
void ExpectIdentities(Portable a, Portable b, int places)
{
    const Portable allOnes{kAllOnes, kAllOnes};
    // Holds even when the sum overflows, as arithmetic wraps at 2^128: all ones + 1 is 0, and 0 -
    // 1 is all ones again.
    EXPECT_TRUE(Same(a + b - b, a)) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a < b, !(a >= b)) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a == b, !(a < b) && !(b < a)) << Hex(a) << ' ' << Hex(b);
    if (b != 0) {
        const Portable quotient = a / b;
        const Portable remainder = a % b;
        // Needed beside the next check: a quotient of 0 with remainder a would satisfy that one
        // alone.
        EXPECT_TRUE(remainder < b) << Hex(a) << ' ' << Hex(b);
        EXPECT_TRUE(Same(quotient * b + remainder, a)) << Hex(a) << ' ' << Hex(b);
    }
    // Shifting out and back must lose the top places bits and bring in zeros: for 4 places the
    // mask clears the top four bits. places must stay within 0 to 127.
    EXPECT_TRUE(Same((a << places) >> places, a & (allOnes >> places))) << Hex(a) << ' ' << places;
    EXPECT_TRUE(Same((a >> places) << places, a & (allOnes << places))) << Hex(a) << ' ' << places;
}

#if defined(__SIZEOF_INT128__)
Portable FromNative(NativeUInt128 x)
{
    return {High(x), Low(x)};
}

NativeUInt128 ToNative(Portable x)
{
    // Widened before the shift, since moving a 64-bit value by 64 places is undefined.
    return (static_cast<NativeUInt128>(High(x)) << 64) | Low(x);
}

// Every operation the engine uses, on the portable form and on the compiler's own type.
void ExpectSameAsNative(Portable a, Portable b, int places)
{
    const NativeUInt128 x = ToNative(a);
    const NativeUInt128 y = ToNative(b);
    EXPECT_TRUE(Same(a + b, FromNative(x + y))) << Hex(a) << ' ' << Hex(b);
    // With b above a both sides wrap, so borrows through the top are compared too.
    EXPECT_TRUE(Same(a - b, FromNative(x - y))) << Hex(a) << ' ' << Hex(b);
    EXPECT_TRUE(Same(a * b, FromNative(x * y))) << Hex(a) << ' ' << Hex(b);
    EXPECT_TRUE(Same(a & b, FromNative(x & y))) << Hex(a) << ' ' << Hex(b);
    EXPECT_TRUE(Same(a | b, FromNative(x | y))) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a < b, x < y) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a <= b, x <= y) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a > b, x > y) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a >= b, x >= y) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a == b, x == y) << Hex(a) << ' ' << Hex(b);
    EXPECT_EQ(a != b, x != y) << Hex(a) << ' ' << Hex(b);
    if (b != 0) {
        EXPECT_TRUE(Same(a / b, FromNative(x / y))) << Hex(a) << ' ' << Hex(b);
        EXPECT_TRUE(Same(a % b, FromNative(x % y))) << Hex(a) << ' ' << Hex(b);
    }
    // The 64 by 64 bit product and the 128 by 64 bit quotient, the engine's commonest forms.
    EXPECT_TRUE(Same(Portable{Low(a)} * Low(b), FromNative(NativeUInt128{Low(x)} * Low(y))))
        << Hex(a) << ' ' << Hex(b);
    // Tested apart from b, which can be nonzero with a zero low half, as {1, 0} is.
    if (Low(b) != 0) {
        EXPECT_TRUE(Same(a / Low(b), FromNative(x / Low(y)))) << Hex(a) << ' ' << Hex(b);
    }
    // Incremented on copies, because a and x are still compared below.
    Portable next = a;
    NativeUInt128 nativeNext = x;
    EXPECT_TRUE(Same(++next, FromNative(++nativeNext))) << Hex(a);
    EXPECT_EQ(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(x)) << Hex(a);
    EXPECT_EQ(BitWidth(a), BitWidth(x)) << Hex(a);
    EXPECT_TRUE(Same(a << places, FromNative(x << places))) << Hex(a) << ' ' << places;
    EXPECT_TRUE(Same(a >> places, FromNative(x >> places))) << Hex(a) << ' ' << places;
}
#endif

void ExpectCorrect(Portable a, Portable b, int places)
{
    ExpectIdentities(a, b, places);
#if defined(__SIZEOF_INT128__)
    ExpectSameAsNative(a, b, places);
#endif
}

TEST(PortableUInt128, EdgeValues)
{
    for (const Portable a : kEdgeValues) {
        for (const Portable b : kEdgeValues) {
            // Pairs are taken in both orders and with themselves, so subtraction and division meet
            // larger, smaller and equal operands.
            for (int places = 0; places < 128; ++places)
                ExpectCorrect(a, b, places);
        }
    }
}

TEST(PortableUInt128, RandomValues)
{
    std::mt19937_64 random(20261216);
    // EXPECT failures do not end a test, so the loop stops itself after the first failing round
    // instead of repeating the messages.
    for (int i = 0; i < 100000 && !HasFailure(); ++i) {
        // Separate statements fix the order of the draws, which function arguments would leave
        // open.
        const Portable a = RandomValue(random);
        const Portable b = RandomValue(random);
        ExpectCorrect(a, b, static_cast<int>(random() % 128));
    }
}

// Compared as text, so these checks do not rely on the type's own ==.
TEST(PortableUInt128, KnownResults)
{
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1.
    EXPECT_EQ(Hex(Portable{kAllOnes} * kAllOnes), Hex(kAllOnes - 1, 1));
    // 2^127 / 3 and its remainder.
    EXPECT_EQ(Hex((Portable{1} << 127) / 3), Hex(0x2AAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAAAAA));
    // 2 is -1 modulo 3, and an odd power of -1 is -1, that is 2.
    EXPECT_EQ(Hex((Portable{1} << 127) % 3), Hex(0, 2));
    EXPECT_EQ(Hex(Portable{0, 0} - 1), Hex(kAllOnes, kAllOnes));
    EXPECT_EQ(BitWidth(Portable{}), 0);
    // {1, 0} is 2^64, whose only set bit is the 65th.
    EXPECT_EQ(BitWidth(Portable{1, 0}), 65);
    // Usable in constant expressions, as the power-of-five table needs.
    static_assert((Portable{5} * 5 + 3) % 7 == 0);
}

} // namespace
} // namespace deskcalc
