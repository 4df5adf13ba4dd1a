// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// NumberToText: the rounding to 17 and then 13 digits, and the text of each kind of value.

#include "number_to_text.h"

#include "big_natural.h"
#include "double_bits.h"
#include "power_of_five.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

// The writer needs the first 18 significant digits of the exact value, truncated: the 18th alone
// decides the half-up rounding to 17 digits, which then round half up to 13. It takes them as
// floor(|value|·10^k) from a 53-bit by 128-bit product, and only when that floor is uncertain
// (the truncated power of five leaves a range of width below one) settles it exactly.

namespace deskcalc {
namespace {

constexpr std::uint64_t kTenTo12 = 1000000000000;
constexpr std::uint64_t kTenTo13 = 10 * kTenTo12;
constexpr std::uint64_t kTenTo16 = 10000 * kTenTo12;
constexpr std::uint64_t kTenTo17 = 10 * kTenTo16;
constexpr std::uint64_t kTenTo18 = 10 * kTenTo17;
constexpr int kShownDigits = 13;
constexpr int kFirstExponentForm = 13; // decimal exponents from here on, and below -4, use "e"
constexpr int kLastPositionalBelowOne = -4;

// "00" .. "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

Text SpecialText(bool negative, std::uint64_t fraction)
{
    if (fraction == 0)
        return negative ? "-1.#INF" : "1.#INF";
    const bool quiet = (fraction & kQuietBit) != 0;
    const std::uint64_t payload = fraction & (kQuietBit - 1);
    if (negative && quiet && payload == 0)
        return "-1.#IND"; // what invalid operations produce
    const char *const text = quiet ? "1.#QNAN" : "1.#SNAN";
    return negative ? Text("-") + text : Text(text);
}

// Returns floor(m·2^e·10^k) for m < 2^53 non-zero, when that lies below 2^64.
std::uint64_t FloorScaled(std::uint64_t m, int e, int k)
{
    assert(m != 0 && m < kHiddenBit << 1);
    const int shift = std::countl_zero(m);
    const std::uint64_t normal = m << shift;
    const PowerOfFive &power = PowerOfFiveFor(k);
    // m·2^e·10^k = normal·5^k·2^(e + k - shift) = (P + f)·2^-drop with P = normal·T, 0 <= f < 2^64.
    const UInt128 high = static_cast<UInt128>(normal) * power.high;
    const UInt128 low = static_cast<UInt128>(normal) * power.low;
    const UInt128 top = high + (low >> 64);                   // P >> 64
    const int drop = -(power.binaryExponent + e + k - shift); // 127 .. 136
    assert(drop >= 64 && BitWidth(top) - (drop - 64) <= 64);
    const auto floor = static_cast<std::uint64_t>(top >> (drop - 64));
    if (k >= 0 && k <= kLastExactPowerOfFive)
        return floor; // f == 0
    // Adding the error bound 2^64 to P adds 1 to top.
    if (static_cast<std::uint64_t>((top + 1) >> (drop - 64)) == floor)
        return floor;

    // The true floor is floor or floor + 1: is m·5^k·2^(e + k) >= floor + 1?
    return CompareScaled(BigNatural(m), k, e + k, BigNatural(floor + 1)) >= 0 ? floor + 1 : floor;
}

char *WriteDigits(char *out, const char *digits, int count)
{
    for (int i = 0; i < count; ++i)
        *out++ = digits[i];
    return out;
}

// Writes the 13 digits of shown, which lies in [10^12, 10^13).
void WriteThirteenDigits(char *out, std::uint64_t shown)
{
    out[0] = static_cast<char>('0' + shown / kTenTo12);
    std::uint64_t rest = shown % kTenTo12;
    for (int i = 11; i >= 1; i -= 2) {
        const auto pair = static_cast<std::size_t>(2 * (rest % 100));
        out[i] = kDigitPairs[pair];
        out[i + 1] = kDigitPairs[pair + 1];
        rest /= 100;
    }
}

} // namespace

Text NumberToText(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const DoubleFields fields = DecodeDouble(bits);
    if (fields.biasedExponent == kMaxBiasedExponent)
        return SpecialText(fields.negative, fields.fraction);
    const auto [m, e] = FiniteMagnitude(bits);
    if (m == 0)
        return "0"; // the sign of zero is never shown

    // Step 1: the first 18 significant digits, truncated. |value| = m·2^e lies in
    // [2^lead, 2^(lead + 1)), so its decimal exponent is estimate or estimate + 1; with the smaller
    // guess the floor has 19 digits and one division by 10 (exact on a floor) mends it.
    const int lead = e + std::bit_width(m) - 1;
    int exponent = (lead * 78913) >> 18; // floor(lead·log10(2)) for |lead| <= 1650
    std::uint64_t eighteen = FloorScaled(m, e, 17 - exponent);
    if (eighteen >= kTenTo18) {
        eighteen /= 10;
        ++exponent;
    }

    // Step 2: 17 digits, half up on the 18th; then 13, half up on the 14th. A carry out of the
    // top digit leaves a power of ten one decade up.
    std::uint64_t seventeen = eighteen / 10 + (eighteen % 10 >= 5 ? 1 : 0);
    if (seventeen == kTenTo17) {
        seventeen = kTenTo16;
        ++exponent;
    }
    std::uint64_t shown = seventeen / 10000 + ((seventeen / 1000) % 10 >= 5 ? 1 : 0);
    if (shown == kTenTo13) {
        shown = kTenTo12;
        ++exponent;
    }

    // Step 3: the text, without trailing zeros and without a bare point.
    char digits[kShownDigits];
    WriteThirteenDigits(digits, shown);
    int significant = kShownDigits;
    while (digits[significant - 1] == '0')
        --significant;

    char buffer[32]; // at most "-1.234567890123e-308" and "-0.0001234567890123"
    char *out = buffer;
    if (fields.negative)
        *out++ = '-';
    if (exponent < kLastPositionalBelowOne || exponent >= kFirstExponentForm) {
        *out++ = digits[0];
        if (significant > 1) {
            *out++ = '.';
            out = WriteDigits(out, digits + 1, significant - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent; // at most 324: three digits
        *out++ = static_cast<char>('0' + magnitude / 100);
        out = WriteDigits(out, &kDigitPairs[static_cast<std::size_t>(2 * (magnitude % 100))], 2);
    } else if (exponent >= 0) {
        out = WriteDigits(out, digits, exponent + 1); // zeros included: exponent + 1 <= 13
        if (significant > exponent + 1) {
            *out++ = '.';
            out = WriteDigits(out, digits + exponent + 1, significant - exponent - 1);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = exponent + 1; i < 0; ++i)
            *out++ = '0';
        out = WriteDigits(out, digits, significant);
    }
    return {buffer, static_cast<std::size_t>(out - buffer)};
}

} // namespace deskcalc
