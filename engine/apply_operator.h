// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// ApplyOperator: the four operations, rounded as a processor with an extended format rounds them.

#include <string_view>

namespace deskcalc {

enum class Operator { Add, Subtract, Multiply, Divide };

// Returns first op second, rounded as a processor with a 64-bit-significand extended format
// does it: the exact result is rounded to a 64-bit significand (nearest, ties to even, with an
// exponent range wide enough that nothing overflows), and that value to a double (nearest, ties
// to even; only here do overflow and underflow happen). Invalid operations give the NaN with the
// sign bit set, quiet, payload zero. Never traps.
// sign is one of kOperatorSigns; any other text returns first unchanged.
double ApplyOperator(double first, std::string_view sign, double second);

// The same rounding in integer arithmetic, for processors without an extended format. Gives the
// same bits as the hardware form for every pair of operands, NaNs included.
double ApplyOperatorPortable(double first, Operator op, double second);

// True where long double has a 64-bit significand (x86), so the hardware form exists.
bool HasExtendedHardware();

// The hardware form: long double arithmetic stored to a double, rounded as the x87 control word
// says, so it gives the result above in the mode of SetArithmeticMode(). Where there is no
// extended hardware it forwards to ApplyOperatorPortable.
double ApplyOperatorHardware(double first, Operator op, double second);

// Sets the floating-point mode the arithmetic relies on: on x86, 64-bit significand precision,
// round to nearest, every exception masked (x87 control word 0x037F, MXCSR 0x1F80); elsewhere
// nothing. Called once at start-up.
void SetArithmeticMode();

} // namespace deskcalc
