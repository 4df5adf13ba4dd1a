// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The table of truncated 128-bit powers of five and its look-up.

#include "power_of_five.h"

#include <bit>

namespace deskcalc {
namespace {

// Positive powers up to 5^342 (795 bits) and 2^1024 / 5^343 (at least 227 bits) fit in 17 limbs.
constexpr int kLimbs = 17;
constexpr int kReciprocalScale = 1024; // 5^-n is read off floor(2^1024 / 5^n)
using Limbs = std::array<std::uint64_t, kLimbs>;

constexpr int BitLength(const Limbs &x)
{
    for (int i = kLimbs - 1; i >= 0; --i) {
        if (x[static_cast<std::size_t>(i)] != 0)
            return 64 * i + std::bit_width(x[static_cast<std::size_t>(i)]);
    }
    return 0;
}

// Returns bits from .. from + 63 of x; bits below bit 0 read as zero (from >= -127).
constexpr std::uint64_t BitsAt(const Limbs &x, int from)
{
    if (from <= -64)
        return 0;
    if (from < 0)
        return x[0] << -from;
    const auto limb = static_cast<std::size_t>(from / 64);
    const int offset = from % 64;
    std::uint64_t bits = limb < kLimbs ? x[limb] >> offset : 0;
    if (offset != 0 && limb + 1 < kLimbs)
        bits |= x[limb + 1] << (64 - offset);
    return bits;
}

// The top 128 bits of x·2^scale, truncated.
constexpr PowerOfFive Top128(const Limbs &x, int scale)
{
    const int shift = BitLength(x) - 128; // negative when x has fewer than 128 bits: exact
    return {BitsAt(x, shift + 64), BitsAt(x, shift), shift + scale};
}

constexpr void MultiplyByFive(Limbs &x)
{
    std::uint64_t carry = 0;
    for (auto &limb : x) {
        const UInt128 product = static_cast<UInt128>(limb) * 5 + carry;
        limb = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
    }
}

// floor(floor(a) / 5) == floor(a / 5), so repeated division keeps floor(2^1024 / 5^n) exact.
constexpr void DivideByFive(Limbs &x)
{
    std::uint64_t remainder = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
        const UInt128 part =
            (static_cast<UInt128>(remainder) << 64) | x[static_cast<std::size_t>(i)];
        x[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(part / 5);
        remainder = static_cast<std::uint64_t>(part % 5);
    }
}

constexpr auto MakePowersOfFive()
{
    std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> table{};
    Limbs power{};
    power[0] = 1;
    for (int q = 0; q <= kMaxPowerOfFive; ++q) {
        table[static_cast<std::size_t>(q - kMinPowerOfFive)] = Top128(power, 0);
        MultiplyByFive(power);
    }
    Limbs reciprocal{};
    reciprocal[kReciprocalScale / 64] = std::uint64_t{1} << (kReciprocalScale % 64);
    for (int n = 1; n <= -kMinPowerOfFive; ++n) {
        DivideByFive(reciprocal);
        table[static_cast<std::size_t>(-n - kMinPowerOfFive)] =
            Top128(reciprocal, -kReciprocalScale);
    }
    return table;
}

} // namespace

constinit const std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> kPowersOfFive =
    MakePowersOfFive();

} // namespace deskcalc
