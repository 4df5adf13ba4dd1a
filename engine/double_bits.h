// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The fields of an IEEE double's 64 bits, for the code that works on them as integers: the
// arithmetic and both conversions.

#include <bit>
#include <cassert>
#include <cstdint>

namespace deskcalc {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kExponentField = std::uint64_t{0x7FF} << 52;
inline constexpr std::uint64_t kFractionField = (std::uint64_t{1} << 52) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
inline constexpr std::uint64_t kInfinityBits = kExponentField;
inline constexpr int kMaxBiasedExponent = 0x7FF; // infinities and NaNs

struct DoubleFields {
    bool negative;
    int biasedExponent; // 0 for zeros and subnormals, kMaxBiasedExponent for specials
    std::uint64_t fraction;
};

constexpr DoubleFields DecodeDouble(std::uint64_t bits)
{
    return {(bits & kSignBit) != 0, static_cast<int>((bits & kExponentField) >> 52),
            bits & kFractionField};
}

// A finite double's magnitude as significand·2^exponent: the hidden bit added to normal numbers,
// subnormals (and zero) read with the smallest exponent, so significand < 2^53.
struct Magnitude {
    std::uint64_t significand;
    int exponent;
};

// Requires a finite double (the exponent field not all ones).
constexpr Magnitude FiniteMagnitude(std::uint64_t bits)
{
    const DoubleFields fields = DecodeDouble(bits);
    assert(fields.biasedExponent != kMaxBiasedExponent);
    if (fields.biasedExponent == 0)
        return {fields.fraction, -1074};
    return {fields.fraction | kHiddenBit, fields.biasedExponent - 1075};
}

} // namespace deskcalc
