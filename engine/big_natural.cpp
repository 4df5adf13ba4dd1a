// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// BigNatural: multiply-add, powers of five, shifts and comparison of a fixed-size big integer.

#include "big_natural.h"

#include "uint128.h"

#include <cassert>
#include <cstdlib>

namespace deskcalc {
namespace {

constexpr std::uint64_t kFiveToThe27 = 7450580596923828125u; // the largest power of five in a word

} // namespace

BigNatural::BigNatural(std::uint64_t value)
{
    // Zero is held as no limbs at all, which keeps the rule that the top limb is non-zero.
    if (value != 0)
        Push(value);
}

void BigNatural::Push(std::uint64_t limb)
{
    // The conversions stay far below the capacity (see the header); running past it would be a
    // fault in their bounds, and writing past the array would be worse than stopping.
    assert(size_ < kLimbCapacity);
    if (size_ == kLimbCapacity)
        std::abort();
    limbs_[static_cast<std::size_t>(size_++)] = limb;
}

void BigNatural::MultiplyAdd(std::uint64_t factor, std::uint64_t addend)
{
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
        auto &limb = limbs_[static_cast<std::size_t>(i)];
        // The 128-bit sum cannot overflow: (2^64-1)^2 + (2^64-1) is below 2^128, so the high half
        // fits in the next carry.
        const UInt128 product = static_cast<UInt128>(limb) * factor + carry;
        limb = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
    }
    // This also covers an empty number: the loop does nothing and the addend becomes its first
    // limb.
    if (carry != 0)
        Push(carry);
    while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0)
        --size_; // only when factor was 0
}

void BigNatural::MultiplyByPowerOfFive(std::uint64_t exponent)
{
    // Exponent 60 takes two rounds of 27 and leaves 6, so rest ends as 5^6 = 15625; at most 26 can
    // remain, so rest stays within a word.
    for (; exponent >= 27; exponent -= 27)
        MultiplyAdd(kFiveToThe27, 0);
    std::uint64_t rest = 1;
    for (; exponent > 0; --exponent)
        rest *= 5;
    MultiplyAdd(rest, 0);
}

void BigNatural::ShiftLeft(std::uint64_t bits)
{
    // Zero stays zero under any shift, and the code below needs a top limb to read.
    if (size_ == 0)
        return;
    const auto limbShift = static_cast<int>(bits / 64);
    const auto bitShift = static_cast<int>(bits % 64);
    assert(size_ + limbShift < kLimbCapacity);
    // The strict bound keeps one limb spare for the bits that the shift may push out of the top.
    if (size_ + limbShift >= kLimbCapacity)
        std::abort();
    // Skipped for whole-limb shifts, since 64 - bitShift would be 64, an undefined shift for a
    // 64-bit word.
    if (bitShift != 0) {
        const std::uint64_t top = limbs_[static_cast<std::size_t>(size_ - 1)] >> (64 - bitShift);
        // Runs from the top down so that each limb takes its low bits from a neighbour not yet
        // shifted.
        for (int i = size_ - 1; i > 0; --i) {
            limbs_[static_cast<std::size_t>(i)] =
                (limbs_[static_cast<std::size_t>(i)] << bitShift) |
                (limbs_[static_cast<std::size_t>(i - 1)] >> (64 - bitShift));
        }
        limbs_[0] <<= bitShift;
        if (top != 0)
            Push(top);
    }
    if (limbShift != 0) {
        // Top down again, because source and target overlap; a limb pushed above moves along with
        // the rest.
        for (int i = size_ - 1; i >= 0; --i)
            limbs_[static_cast<std::size_t>(i + limbShift)] = limbs_[static_cast<std::size_t>(i)];
        for (int i = 0; i < limbShift; ++i)
            limbs_[static_cast<std::size_t>(i)] = 0;
        size_ += limbShift;
    }
}

int Compare(const BigNatural &a, const BigNatural &b)
{
    // With no leading zero limbs, the number with more limbs is the larger.
    if (a.size_ != b.size_)
        return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
        const auto ai = a.limbs_[static_cast<std::size_t>(i)];
        const auto bi = b.limbs_[static_cast<std::size_t>(i)];
        if (ai != bi)
            return ai < bi ? -1 : 1;
    }
    return 0;
}

// Both numbers are taken by value because they are scaled in place. For 3·5^-1·2^2 against 2,
// other becomes 10 and value 12, so the result is 1.
int CompareScaled(BigNatural value, std::int64_t fivePower, std::int64_t twoPower, BigNatural other)
{
    if (fivePower >= 0)
        value.MultiplyByPowerOfFive(static_cast<std::uint64_t>(fivePower));
    else
        other.MultiplyByPowerOfFive(static_cast<std::uint64_t>(-fivePower));
    if (twoPower >= 0)
        value.ShiftLeft(static_cast<std::uint64_t>(twoPower));
    else
        other.ShiftLeft(static_cast<std::uint64_t>(-twoPower));
    return Compare(value, other);
}

} // namespace deskcalc
