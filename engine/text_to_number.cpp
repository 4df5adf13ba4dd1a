// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// TextToNumber: the grammar read from the front, and the nearest double, exactly.

#include "text_to_number.h"

#include "big_natural.h"
#include "double_bits.h"
#include "power_of_five.h"
#include "text.h"
#include "uint128.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

// The reader rounds to nearest with ties toward zero, which no standard routine offers (strtod,
// from_chars and the FPU all send ties to even). It works in three tiers, each exact:
//   1. small values: an exact integer, or (where double arithmetic rounds once, to double) one
//      IEEE division that can never meet a tie;
//   2. the first 19 digits times a truncated 128-bit power of five; the 192-bit product bounds
//      the value to a range of relative width 2^-126, and when both ends round alike that is
//      the result (almost always);
//   3. otherwise the digits are compared exactly with the midpoint between the two candidates.

namespace deskcalc {
namespace {

constexpr int kExponentLimit = 5200; // exponent digits are read up to this value; beyond, 5201
constexpr int kFastDigits = 19;      // significant digits held in a 64-bit word
// Every midpoint between neighbouring doubles, and the one above the largest, has at most 768
// significant digits, so 800 digits plus one non-zero digit standing for any further non-zero
// ones lie on the same side of every midpoint as the full text.
constexpr std::int64_t kExactDigits = 800;
// 10^q with w·10^q above the largest double for any w >= 1, and below 2^-1075 for any w < 10^19.
constexpr std::int64_t kInfinityScale = 309;
constexpr std::int64_t kZeroScale = kMinPowerOfFive;
constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 10^0 .. 10^22: every one is exact in a double.
[[maybe_unused]] constexpr std::array<double, 23> kExactPowersOfTen = [] {
    std::array<double, 23> powers{};
    double power = 1;
    for (auto &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The number read from the front of a text. value = digits·10^scale, where digits is the integer
// of all significantDigits digits from firstSignificant to mantissaEnd (points skipped).
struct Decimal {
    bool negative = false;
    std::uint64_t leading = 0;   // the first min(significantDigits, 19) of those digits
    bool droppedNonzero = false; // a non-zero digit follows the first 19
    std::int64_t significantDigits = 0;
    std::int64_t scale = 0;
    const char *firstSignificant = nullptr;
    const char *mantissaEnd = nullptr;

    // value = leading·10^LeadingScale(), or strictly between that and (leading + 1)·10^it when
    // droppedNonzero.
    std::int64_t LeadingScale() const
    {
        return scale + significantDigits - std::min<std::int64_t>(significantDigits, kFastDigits);
    }
};

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c) - static_cast<unsigned>('0') < 10u;
}

std::uint64_t EightBytes(const char *p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the eight bytes at p are all decimal digits.
bool EightAreDigits(const char *p)
{
    if constexpr (std::endian::native == std::endian::little) {
        // "0".."9" are 0x30..0x39: the high nibble must be 3, and adding 6 must not carry into it.
        const std::uint64_t v = EightBytes(p);
        return ((v & 0xF0F0F0F0F0F0F0F0) |
                (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) == 0x3333333333333333;
    } else {
        return std::all_of(p, p + 8, IsDigit);
    }
}

// The value of eight decimal digits at p, the first the most significant.
std::uint64_t EightDigits(const char *p)
{
    if constexpr (std::endian::native == std::endian::little) {
        // All eight at once: the pairs, then the fours, then the eights, each by one multiply.
        std::uint64_t v = EightBytes(p) - 0x3030303030303030;
        v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
        v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
        return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
    } else {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = v * 10 + static_cast<unsigned>(p[i] - '0');
        return v;
    }
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the number at the front of text by the grammar of text_to_number.h (the text is taken as
// already folded). Returns the offset where reading stopped; no byte more than two past it was
// looked at.
std::size_t ReadDecimal(std::string_view text, Decimal &decimal)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p != end && IsWhiteSpace(*p))
        ++p;
    if (p != end && (*p == '+' || *p == '-')) {
        decimal.negative = *p == '-';
        ++p;
    }

    std::int64_t count = 0; // significant digits so far
    std::uint64_t leading = 0;
    bool dropped = false;
    // Takes the run of digits from `from` on and returns its end.
    const auto takeDigits = [&](const char *from) {
        const char *d = from;
        for (; end - d >= 8 && count + 8 <= kFastDigits && EightAreDigits(d); d += 8) {
            leading = leading * 100'000'000 + EightDigits(d);
            count += 8;
        }
        for (; d != end && IsDigit(*d); ++d) {
            if (count < kFastDigits)
                leading = leading * 10 + static_cast<unsigned>(*d - '0');
            else
                dropped |= *d != '0';
            ++count;
        }
        return d;
    };

    const char *const integerBegin = p;
    while (p != end && *p == '0')
        ++p; // leading zeros are not significant
    const char *firstSignificant = p;
    p = takeDigits(p);
    bool anyDigit = p != integerBegin;
    std::int64_t fractionDigits = 0;
    if (p != end && *p == '.') {
        const char *const fractionBegin = p + 1;
        const char *f = fractionBegin;
        if (count == 0) {
            while (f != end && *f == '0')
                ++f;
            firstSignificant = f;
        }
        f = takeDigits(f);
        if (anyDigit || f != fractionBegin) { // "." alone is no mantissa
            anyDigit = true;
            fractionDigits = f - fractionBegin;
            p = f;
        }
    }
    if (!anyDigit) {
        decimal.negative = false; // no digit: +0 whatever the sign
        return static_cast<std::size_t>(p - text.data());
    }
    decimal.mantissaEnd = p;

    std::int64_t exponent = 0;
    if (p != end && ((*p | 0x20) == 'e' || (*p | 0x20) == 'd')) {
        const char *e = p + 1;
        bool negativeExponent = false;
        if (e != end && (*e == '+' || *e == '-')) {
            negativeExponent = *e == '-';
            ++e;
        }
        if (e != end && IsDigit(*e)) { // otherwise the number ends before the letter
            int value = 0;
            for (; e != end && IsDigit(*e); ++e) {
                if (value <= kExponentLimit)
                    value = value * 10 + (*e - '0');
            }
            value = std::min(value, kExponentLimit + 1);
            exponent = negativeExponent ? -value : value;
            p = e;
        }
    }

    decimal.leading = leading;
    decimal.droppedNonzero = dropped;
    decimal.significantDigits = count;
    decimal.scale = exponent - fractionDigits;
    decimal.firstSignificant = firstSignificant;
    return static_cast<std::size_t>(p - text.data());
}

double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// Rounds a positive integer below 2^128 to a double, ties toward zero.
double RoundInteger(UInt128 value)
{
    if (value < kTwoTo53)
        return static_cast<double>(static_cast<std::uint64_t>(value)); // exact
    const int length = BitWidth(value);
    const int drop = length - 53;
    auto m = static_cast<std::uint64_t>(value >> drop);
    const UInt128 rest = value & ((UInt128{1} << drop) - 1);
    if (rest > (UInt128{1} << (drop - 1)))
        ++m; // 2^53 carries into the exponent field below
    return FromBits((static_cast<std::uint64_t>(length - 1 + 1022) << 52) + m);
}

// A 192-bit unsigned integer, most significant word first.
struct UInt192 {
    std::uint64_t high;
    std::uint64_t middle;
    std::uint64_t low;
};

// Returns P with w·10^q = (P + f)·2^binaryExponent, 0 <= f < 2^64, and f == 0 when 5^q is exact.
// P lies in [2^190, 2^192). Requires w > 0 and q in the table's range.
UInt192 ScaledProduct(std::uint64_t w, int q, int &binaryExponent)
{
    assert(w != 0);
    const int shift = std::countl_zero(w);
    const std::uint64_t normal = w << shift;
    const PowerOfFive &power = PowerOfFiveFor(q);
    const UInt128 high = static_cast<UInt128>(normal) * power.high;
    const UInt128 low = static_cast<UInt128>(normal) * power.low;
    const UInt128 middle = (low >> 64) + Low(high);
    binaryExponent = power.binaryExponent + q - shift;
    return {High(high) + High(middle), Low(middle), Low(low)};
}

// P + 2^64: the upper end of the range ScaledProduct bounds. P + 2^64 < 2^192 since P is at most
// (2^64 - 1)(2^128 - 1).
UInt192 PlusUnitOfError(UInt192 p)
{
    if (++p.middle == 0)
        ++p.high;
    return p;
}

enum class Rounding { Nearest, Down };

// Returns the bits of the double nearest to P·2^binaryExponent (ties toward zero), or of the
// largest double not above it; infinity when too large, subnormals and zero when too small.
// Requires P in [2^190, 2^192).
std::uint64_t MagnitudeBits(const UInt192 &p, int binaryExponent, Rounding rounding)
{
    assert(p.high >> 62 != 0);
    const int top = 191 - std::countl_zero(p.high);
    const int lead = top + binaryExponent; // the value lies in [2^lead, 2^(lead + 1))
    if (lead > 1023)
        return kInfinityBits;
    // Low bits of P below the result's last place: 138 or 139 for a normal result, more below it.
    const int drop = lead >= -1022 ? top - 52 : -1074 - binaryExponent;
    if (drop > 192)
        return 0;                  // the value is below 2^-1075
    const int inHigh = drop - 128; // 10 .. 64 bits of the high word are dropped
    std::uint64_t m = inHigh == 64 ? 0 : p.high >> inHigh;
    if (rounding == Rounding::Nearest) {
        const std::uint64_t restHigh =
            inHigh == 64 ? p.high : p.high & ((std::uint64_t{1} << inHigh) - 1);
        const std::uint64_t halfHigh = std::uint64_t{1} << (inHigh - 1);
        if (restHigh > halfHigh || (restHigh == halfHigh && (p.middle | p.low) != 0))
            ++m; // above the midpoint; exactly on it stays below
    }
    if (lead >= -1022) // m holds the implicit bit, which adds one to the exponent field
        return (static_cast<std::uint64_t>(lead + 1022) << 52) + m;
    return m; // a subnormal, or 2^52: the smallest normal
}

// Whether some P + f with 0 <= f < 2^64 could round (to nearest) differently from P itself: the
// bits below the result's last place lie within 2^64 under the midpoint, or on it. Only decided
// for normal results; for others it answers true and the caller takes the careful road.
// Requires P in [2^190, 2^192).
bool NearMidpoint(const UInt192 &p, int binaryExponent)
{
    assert(p.high >> 62 != 0);
    const int top = 191 - std::countl_zero(p.high);
    const int lead = top + binaryExponent;
    if (lead > 1023 || lead < -1022)
        return true;
    const int inHigh = top - 52 - 128; // 10 or 11
    const std::uint64_t restHigh = p.high & ((std::uint64_t{1} << inHigh) - 1);
    const std::uint64_t halfHigh = std::uint64_t{1} << (inHigh - 1);
    // Crossing past the top of the last place only carries into the next value, where the lower
    // end rounds up to anyway.
    return (restHigh == halfHigh - 1 && p.middle == ~std::uint64_t{0}) ||
           (restHigh == halfHigh && p.middle == 0);
}

// Decides between the candidate and the next double up by exact comparison of the decimal value
// with the midpoint between them; exactly on the midpoint stays with the candidate.
// Requires the value to lie in [candidate, candidate + 1.5 units in its last place).
std::uint64_t ExactMagnitudeBits(const Decimal &decimal, std::uint64_t candidate)
{
    const auto [m, unitExponent] = FiniteMagnitude(candidate);

    BigNatural digits;
    std::int64_t kept = 0;
    std::uint64_t chunk = 0;
    int chunkDigits = 0;
    bool moreNonzero = false;
    for (const char *s = decimal.firstSignificant; s != decimal.mantissaEnd; ++s) {
        if (*s == '.')
            continue;
        if (kept == kExactDigits) {
            if (*s != '0') {
                moreNonzero = true;
                break;
            }
            continue;
        }
        chunk = chunk * 10 + static_cast<unsigned>(*s - '0');
        ++kept;
        if (++chunkDigits == kFastDigits) {
            digits.MultiplyAdd(kPowersOfTen[kFastDigits], chunk);
            chunk = 0;
            chunkDigits = 0;
        }
    }
    digits.MultiplyAdd(kPowersOfTen[static_cast<std::size_t>(chunkDigits)], chunk);
    std::int64_t scale = decimal.scale + decimal.significantDigits - kept;
    if (moreNonzero) {
        digits.MultiplyAdd(10, 1);
        --scale;
    }

    // digits·10^scale against the midpoint (2m + 1)·2^(unitExponent - 1).
    assert(CompareScaled(digits, scale, scale - unitExponent, BigNatural(m)) >= 0);
    assert(CompareScaled(digits, scale, scale - (unitExponent - 1), BigNatural(2 * m + 3)) < 0);
    return CompareScaled(digits, scale, scale - (unitExponent - 1), BigNatural(2 * m + 1)) > 0
               ? candidate + 1
               : candidate;
}

// The double nearest to the decimal's magnitude, ties toward zero.
double MagnitudeOf(const Decimal &decimal)
{
    const std::uint64_t w = decimal.leading;
    if (w == 0)
        return 0; // a zero mantissa is zero whatever its exponent: "0e99999" is 0, not infinity
    const std::int64_t q = decimal.LeadingScale();
    if (q >= kInfinityScale)
        return FromBits(kInfinityBits); // also covers scales above the 5200 bound
    if (q < kZeroScale)
        return 0; // also covers scales below -5200
    const bool dropped = decimal.droppedNonzero;

    // Tier 1.
    if (!dropped && q >= 0 && q < static_cast<std::int64_t>(kPowersOfTen.size()))
        return RoundInteger(static_cast<UInt128>(w) * kPowersOfTen[static_cast<std::size_t>(q)]);
#if FLT_EVAL_METHOD == 0
    // Only where double arithmetic rounds once, to double: evaluated in a wider format (the x87
    // of i386) the quotient would be rounded twice, which can miss by one unit. There tier 2,
    // all integers, gives the same result; here the division is the faster road.
    if (!dropped && q < 0 && -q < static_cast<std::int64_t>(kExactPowersOfTen.size()) &&
        w <= kTwoTo53) {
        // Both operands are exact. A quotient exactly halfway between two doubles would be a
        // dyadic rational, which w / 10^-q only is when it is exactly representable; so the one
        // IEEE rounding is correct whatever its tie rule.
        return static_cast<double>(w) / kExactPowersOfTen[static_cast<std::size_t>(-q)];
    }
#endif

    // Tier 2.
    const int scale = static_cast<int>(q);
    const bool exactPower = scale >= 0 && scale <= kLastExactPowerOfFive;
    int binaryExponent = 0;
    const UInt192 lower = ScaledProduct(w, scale, binaryExponent);
    if (!dropped && (exactPower || !NearMidpoint(lower, binaryExponent)))
        return FromBits(MagnitudeBits(lower, binaryExponent, Rounding::Nearest)); // the usual road
    const std::uint64_t lowerBits = MagnitudeBits(lower, binaryExponent, Rounding::Nearest);
    std::uint64_t upperBits = lowerBits;
    if (dropped) {
        int upperExponent = 0;
        UInt192 upper = ScaledProduct(w + 1, scale, upperExponent); // w + 1 <= 10^19 fits
        if (!exactPower)
            upper = PlusUnitOfError(upper);
        upperBits = MagnitudeBits(upper, upperExponent, Rounding::Nearest);
    } else if (!exactPower) {
        upperBits = MagnitudeBits(PlusUnitOfError(lower), binaryExponent, Rounding::Nearest);
    }
    if (lowerBits == upperBits)
        return FromBits(lowerBits); // rounding is monotone: everything between rounds alike

    // Tier 3. The value is at least the truncated lower end and less than 1.5 units above it:
    // the range is narrower than 10^-18 of the value.
    return FromBits(
        ExactMagnitudeBits(decimal, MagnitudeBits(lower, binaryExponent, Rounding::Down)));
}

// Whether the fold could change what ReadDecimal saw: only bytes up to two past its stop were
// looked at, and all bytes before the stop are ASCII, which the fold keeps in place.
bool FoldMatters(std::string_view text, std::size_t stop)
{
    const std::size_t end = std::min(text.size(), stop + 3);
    for (std::size_t i = stop; i < end; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

double TextToNumber(std::string_view text)
{
    Decimal decimal;
    const std::size_t stop = ReadDecimal(text, decimal);
    std::string folded; // must outlive decimal, which points into it
    if (FoldMatters(text, stop)) {
        folded = FoldFullWidth(text);
        decimal = {};
        ReadDecimal(folded, decimal);
    }
    const double magnitude = MagnitudeOf(decimal);
    return decimal.negative ? -magnitude : magnitude;
}

} // namespace deskcalc
