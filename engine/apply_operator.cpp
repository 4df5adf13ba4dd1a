// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// ApplyOperator: the exact result rounded twice, in extended precision or in integer arithmetic.

#include "apply_operator.h"

#include "double_bits.h"
#include "text.h"
#include "uint128.h"

#include <bit>
#include <cassert>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <utility>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define DESKCALC_X87 1
#else
#define DESKCALC_X87 0
#endif

namespace deskcalc {

namespace {

using Bits = std::uint64_t;

// The x87 "real indefinite" stored to a double: what every invalid operation gives.
constexpr Bits kIndefinite = 0xFFF8000000000000;

// x87 control word: every exception masked (bits 0-5), 64-bit significand precision (bits 8-9
// = 11), round to nearest (bits 10-11 = 00); bit 6 is reserved and reads as one.
[[maybe_unused]] constexpr unsigned short kX87ControlWord = 0x037F;
// MXCSR: every exception masked, round to nearest, no flush-to-zero, no denormals-are-zero.
[[maybe_unused]] constexpr unsigned kMxcsr = 0x1F80;

bool IsNaN(Bits x)
{
    return (x & kExponentField) == kExponentField && (x & kFractionField) != 0;
}

bool IsInfinity(Bits x)
{
    return (x & ~kSignBit) == kInfinityBits;
}

bool IsZero(Bits x)
{
    return (x & ~kSignBit) == 0;
}

// A finite non-zero double as significand * 2^exponent, the significand's top bit at bit 52
// (subnormals are normalised, which is exact: the extended format loads them that way too).
struct Finite {
    Bits significand;
    int exponent;
};

// Requires a finite non-zero double.
Finite Unpack(Bits x)
{
    assert(!IsZero(x));
    const DoubleFields fields = DecodeDouble(x);
    if (fields.biasedExponent != 0)
        return {fields.fraction | kHiddenBit, fields.biasedExponent - 1075};
    const int shift = std::countl_zero(fields.fraction) - 11; // moves the top bit to bit 52
    return {fields.fraction << shift, -1074 - shift};
}

// Rounds significand * 2^exponent to a double, nearest with ties to even, with overflow to
// infinity and gradual underflow: what the x87 does when it stores to a 64-bit memory operand.
// significand has its top bit at bit 63.
Bits StoreToDouble(Bits sign, Bits significand, int exponent)
{
    assert(significand >> 63 == 1);
    const int top = exponent + 63; // power of two of the leading bit
    if (top > 1023)
        return sign | kInfinityBits;
    // Bits dropped below the double's last place: 11 for normal results, more for subnormal
    // ones, whose last place is 2^-1074 whatever the exponent.
    const int drop = top >= -1022 ? 11 : -1074 - exponent;
    if (drop > 64)
        return sign; // below half the smallest subnormal
    const UInt128 whole = significand;
    UInt128 kept = whole >> drop;
    const UInt128 rest = whole & ((UInt128{1} << drop) - 1);
    const UInt128 half = UInt128{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    if (drop != 11) // subnormal; a carry into bit 52 makes the smallest normal by itself
        return sign | static_cast<Bits>(kept);
    int field = top + 1023;
    if (kept == (UInt128{1} << 53)) {
        kept >>= 1;
        ++field;
        if (field > 2046)
            return sign | kInfinityBits;
    }
    return sign | (Bits{static_cast<unsigned>(field)} << 52) |
           (static_cast<Bits>(kept) & kFractionField);
}

// Rounds a non-zero value * 2^exponent to a 64-bit significand (nearest, ties to even; the
// extended exponent range is wide enough for any result of two doubles) and stores that to a
// double. value must be exact, or carry a sticky one in bit 0 with at least 66 bits above it.
Bits RoundTwice(Bits sign, UInt128 value, int exponent)
{
    assert(value != 0);
    const int top = BitWidth(value) - 1;
    if (top <= 63)
        return StoreToDouble(sign, static_cast<Bits>(value) << (63 - top), exponent - (63 - top));
    const int drop = top - 63;
    UInt128 kept = value >> drop;
    const UInt128 rest = value & ((UInt128{1} << drop) - 1);
    const UInt128 half = UInt128{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    int keptExponent = exponent + drop;
    if (kept >> 64 != 0) { // rounded up to the next power of two
        kept >>= 1;
        ++keptExponent;
    }
    return StoreToDouble(sign, static_cast<Bits>(kept), keptExponent);
}

// The x87 choice of a NaN result (the operands are loaded from doubles into registers first, which
// quiets a signalling NaN): the NaN operand; of two, the one with the larger significand; of two
// with equal significands, the one with the sign bit clear, if any.
Bits PickNaN(Bits first, Bits second)
{
    const Bits a = first | kQuietBit;
    const Bits b = second | kQuietBit;
    if (!IsNaN(second))
        return a;
    if (!IsNaN(first))
        return b;
    if ((a & kFractionField) != (b & kFractionField))
        return (a & kFractionField) > (b & kFractionField) ? a : b;
    return a & b;
}

Bits Add(Bits a, Bits b)
{
    if (IsInfinity(a))
        return IsInfinity(b) && a != b ? kIndefinite : a;
    if (IsInfinity(b))
        return b;
    if (IsZero(a) && IsZero(b))
        return a & b; // -0 only when both are -0
    if (IsZero(b))
        return a;
    if (IsZero(a))
        return b;

    Finite x = Unpack(a);
    Finite y = Unpack(b);
    Bits sign = a & kSignBit;
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
        sign = b & kSignBit;
    }
    // Both significands sit at bits 124..72, leaving room for a carry and 72 bits below, so
    // a shift of up to 72 places loses nothing; beyond that the lost bits are jammed into bit 0,
    // far below the 64-bit rounding position.
    constexpr int kLift = 72;
    const UInt128 large = UInt128{x.significand} << kLift;
    const UInt128 small = UInt128{y.significand} << kLift;
    const int gap = x.exponent - y.exponent;
    UInt128 aligned = 1;
    if (gap == 0)
        aligned = small;
    else if (gap < 128)
        aligned = (small >> gap) | ((small << (128 - gap)) != 0 ? 1 : 0);
    if ((a & kSignBit) == (b & kSignBit))
        return RoundTwice(sign, large + aligned, x.exponent - kLift);
    const UInt128 difference = large - aligned;
    if (difference == 0)
        return 0; // exact cancellation gives +0 when rounding to nearest
    return RoundTwice(sign, difference, x.exponent - kLift);
}

Bits Multiply(Bits a, Bits b)
{
    const Bits sign = (a ^ b) & kSignBit;
    if (IsInfinity(a) || IsInfinity(b))
        return IsZero(a) || IsZero(b) ? kIndefinite : sign | kInfinityBits;
    if (IsZero(a) || IsZero(b))
        return sign;
    const Finite x = Unpack(a);
    const Finite y = Unpack(b);
    return RoundTwice(sign, UInt128{x.significand} * y.significand, x.exponent + y.exponent);
}

Bits Divide(Bits a, Bits b)
{
    const Bits sign = (a ^ b) & kSignBit;
    if (IsInfinity(a))
        return IsInfinity(b) ? kIndefinite : sign | kInfinityBits;
    if (IsInfinity(b))
        return sign;
    if (IsZero(b))
        return IsZero(a) ? kIndefinite : sign | kInfinityBits;
    if (IsZero(a))
        return sign;
    const Finite x = Unpack(a);
    const Finite y = Unpack(b);
    // The dividend lifted by 74 places gives a quotient of 74 or 75 bits; a non-zero remainder
    // goes into bit 0 as a sticky one.
    constexpr int kLift = 74;
    const UInt128 dividend = UInt128{x.significand} << kLift;
    const UInt128 quotient = dividend / y.significand;
    const bool inexact = quotient * y.significand != dividend;
    return RoundTwice(sign, quotient | (inexact ? 1 : 0), x.exponent - y.exponent - kLift);
}

} // namespace

bool HasExtendedHardware()
{
    return DESKCALC_X87 != 0;
}

double ApplyOperatorPortable(double first, Operator op, double second)
{
    const auto a = std::bit_cast<Bits>(first);
    auto b = std::bit_cast<Bits>(second);
    if (IsNaN(a) || IsNaN(b))
        return std::bit_cast<double>(PickNaN(a, b));
    switch (op) {
    case Operator::Add:
        return std::bit_cast<double>(Add(a, b));
    case Operator::Subtract:
        return std::bit_cast<double>(Add(a, b ^ kSignBit));
    case Operator::Multiply:
        return std::bit_cast<double>(Multiply(a, b));
    case Operator::Divide:
        return std::bit_cast<double>(Divide(a, b));
    }
    return first;
}

double ApplyOperatorHardware(double first, Operator op, double second)
{
#if DESKCALC_X87
    long double x = first;
    long double y = second;
    // Both operands must be loaded into x87 registers before the operation. Left alone, an
    // optimising compiler uses the form with a double memory operand (fadd m64), which on a
    // signalling NaN picks its result differently from the register form (and differently from
    // an unoptimised build). The empty statements leave the values as they are.
    __asm__("" : "+t"(x));
    __asm__("" : "+t"(y));
    long double result = x;
    switch (op) {
    case Operator::Add:
        result = x + y;
        break;
    case Operator::Subtract:
        result = x - y;
        break;
    case Operator::Multiply:
        result = x * y;
        break;
    case Operator::Divide:
        result = x / y;
        break;
    }
    // Stored to memory, so that the one rounding to double happens here even where the compiler
    // keeps doubles in x87 registers (i386), and not wherever the caller next spills the value.
    auto stored = static_cast<double>(result);
    __asm__("" : "+m"(stored));
    return stored;
#else
    return ApplyOperatorPortable(first, op, second);
#endif
}

double ApplyOperator(double first, std::string_view sign, double second)
{
    constexpr Operator kOperators[] = {Operator::Add, Operator::Subtract, Operator::Multiply,
                                       Operator::Divide}; // in the order of kOperatorSigns
    for (std::size_t i = 0; i < kOperatorSigns.size(); ++i) {
        if (sign == kOperatorSigns[i])
            return HasExtendedHardware() ? ApplyOperatorHardware(first, kOperators[i], second)
                                         : ApplyOperatorPortable(first, kOperators[i], second);
    }
    return first;
}

void SetArithmeticMode()
{
#if DESKCALC_X87
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(kX87ControlWord));
#if defined(__SSE__)
    __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsr));
#endif
#endif
}

} // namespace deskcalc
