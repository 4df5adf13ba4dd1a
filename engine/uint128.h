// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The engine's 128-bit unsigned integer. Where the compiler has one (GCC and Clang on 64-bit
// targets) UInt128 is that type; elsewhere (i386, armhf) it is PortableUInt128, a pair of words
// with exactly the operations the engine uses, giving the same bits. High(), Low() and
// BitWidth() work on either, so engine code never needs to know which one it has.

#include <bit>
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace deskcalc {

class PortableUInt128
{
public:
    constexpr PortableUInt128() = default;

    // Implicit, like the built-in type, so that mixed expressions such as x * 5 + carry read the
    // same with either type.
    constexpr PortableUInt128(std::uint64_t low) : low_(low) {}

    constexpr PortableUInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    // Explicit, like the built-in type's narrowing: keeps the low 64 bits.
    constexpr explicit operator std::uint64_t() const { return low_; }

    constexpr std::uint64_t High() const { return high_; }

    constexpr std::uint64_t Low() const { return low_; }

    friend constexpr bool operator==(PortableUInt128 a, PortableUInt128 b) = default;

    friend constexpr bool operator<(PortableUInt128 a, PortableUInt128 b)
    {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }

    friend constexpr bool operator>(PortableUInt128 a, PortableUInt128 b) { return b < a; }

    friend constexpr bool operator<=(PortableUInt128 a, PortableUInt128 b) { return !(b < a); }

    friend constexpr bool operator>=(PortableUInt128 a, PortableUInt128 b) { return !(a < b); }

    friend constexpr PortableUInt128 operator&(PortableUInt128 a, PortableUInt128 b)
    {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }

    friend constexpr PortableUInt128 operator|(PortableUInt128 a, PortableUInt128 b)
    {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }

    // Shifts by 0 .. 127 places, as for the built-in type.
    friend constexpr PortableUInt128 operator<<(PortableUInt128 a, int places)
    {
        assert(places >= 0 && places < 128);
        if (places >= 64)
            return {a.low_ << (places - 64), 0};
        if (places == 0)
            return a;
        return {(a.high_ << places) | (a.low_ >> (64 - places)), a.low_ << places};
    }

    friend constexpr PortableUInt128 operator>>(PortableUInt128 a, int places)
    {
        assert(places >= 0 && places < 128);
        if (places >= 64)
            return {0, a.high_ >> (places - 64)};
        if (places == 0)
            return a;
        return {a.high_ >> places, (a.low_ >> places) | (a.high_ << (64 - places))};
    }

    // Addition, subtraction and multiplication wrap modulo 2^128.
    friend constexpr PortableUInt128 operator+(PortableUInt128 a, PortableUInt128 b)
    {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }

    friend constexpr PortableUInt128 operator-(PortableUInt128 a, PortableUInt128 b)
    {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }

    friend constexpr PortableUInt128 operator*(PortableUInt128 a, PortableUInt128 b)
    {
        PortableUInt128 product = Product(a.low_, b.low_);
        product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
        return product;
    }

    // Require a non-zero divisor.
    friend constexpr PortableUInt128 operator/(PortableUInt128 a, PortableUInt128 b);
    friend constexpr PortableUInt128 operator%(PortableUInt128 a, PortableUInt128 b);

    constexpr PortableUInt128 &operator++() { return *this = *this + 1; }

    constexpr PortableUInt128 &operator>>=(int places) { return *this = *this >> places; }

private:
    struct QuotientAndRemainder;

    // The full product of two words, from four products of half-words.
    static constexpr PortableUInt128 Product(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t kHalf = 0xFFFFFFFF;
        const std::uint64_t lowLow = (a & kHalf) * (b & kHalf);
        const std::uint64_t highLow = (a >> 32) * (b & kHalf);
        const std::uint64_t lowHigh = (a & kHalf) * (b >> 32);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        const std::uint64_t middle = (lowLow >> 32) + (highLow & kHalf) + (lowHigh & kHalf);
        return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & kHalf)};
    }

    static constexpr QuotientAndRemainder Divide(PortableUInt128 a, PortableUInt128 b);

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

struct PortableUInt128::QuotientAndRemainder {
    PortableUInt128 quotient;
    PortableUInt128 remainder;
};

// Schoolbook division. By a half-word it goes a half-word at a time; otherwise one quotient bit
// per step, from the dividend's top bit down: slow, but the engine divides so only once per
// quotient of two doubles, and only where no 128-bit type exists.
constexpr PortableUInt128::QuotientAndRemainder PortableUInt128::Divide(PortableUInt128 a,
                                                                        PortableUInt128 b)
{
    assert(b != PortableUInt128{});
    if (a.high_ == 0 && b.high_ == 0)
        return {a.low_ / b.low_, a.low_ % b.low_};
    if (b.high_ == 0 && b.low_ >> 32 == 0) {
        // A divisor of one half-word: four steps of a word by a half-word, as on paper.
        const std::uint64_t halves[] = {a.high_ >> 32, a.high_ & 0xFFFFFFFF, a.low_ >> 32,
                                        a.low_ & 0xFFFFFFFF};
        std::uint64_t quotient[4] = {};
        std::uint64_t remainder = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t part = (remainder << 32) | halves[i];
            quotient[i] = part / b.low_;
            remainder = part % b.low_;
        }
        return {
            PortableUInt128{(quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3]},
            remainder};
    }
    PortableUInt128 quotient;
    PortableUInt128 remainder;
    const int width =
        a.high_ != 0 ? 128 - std::countl_zero(a.high_) : 64 - std::countl_zero(a.low_);
    for (int bit = width - 1; bit >= 0; --bit) {
        const bool carry = (remainder.high_ >> 63) != 0;
        remainder = (remainder << 1) | ((a >> bit).low_ & 1);
        quotient = quotient << 1;
        if (carry || remainder >= b) {
            remainder = remainder - b;
            quotient.low_ |= 1;
        }
    }
    return {quotient, remainder};
}

constexpr PortableUInt128 operator/(PortableUInt128 a, PortableUInt128 b)
{
    return PortableUInt128::Divide(a, b).quotient;
}

constexpr PortableUInt128 operator%(PortableUInt128 a, PortableUInt128 b)
{
    return PortableUInt128::Divide(a, b).remainder;
}

constexpr std::uint64_t High(PortableUInt128 x)
{
    return x.High();
}

constexpr std::uint64_t Low(PortableUInt128 x)
{
    return x.Low();
}

#if defined(__SIZEOF_INT128__)
// GCC and Clang extension; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 NativeUInt128;
using UInt128 = NativeUInt128;

constexpr std::uint64_t High(NativeUInt128 x)
{
    return static_cast<std::uint64_t>(x >> 64);
}

constexpr std::uint64_t Low(NativeUInt128 x)
{
    return static_cast<std::uint64_t>(x);
}
#else
using UInt128 = PortableUInt128;
#endif

// The number of bits up to the highest set one; 0 for 0.
template <typename T>
    requires std::is_same_v<T, UInt128> || std::is_same_v<T, PortableUInt128>

constexpr int BitWidth(T x)
{
    return High(x) != 0 ? 128 - std::countl_zero(High(x)) : 64 - std::countl_zero(Low(x));
}

} // namespace deskcalc
