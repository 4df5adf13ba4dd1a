// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Slow, exact reference conversions for the tests: every value is an exact decimal string, and
// rounding is decided by comparing digit strings. It shares no arithmetic with the engine's
// conversions (only FoldFullWidth, which has its own tests).

#include <cstdint>
#include <string>
#include <string_view>

namespace deskcalc::oracle {

// value = digits·10^power; digits has no leading or trailing zeros, and is "" for zero.
struct Decimal {
    std::string digits;
    long long power = 0;
};

// Strips leading and trailing zeros from digits (adjusting power for the trailing ones).
Decimal Normalised(const std::string &digits, long long power);

// The exact value of m·2^e.
Decimal DyadicValue(std::uint64_t m, int e);

// The exact value of a finite double's magnitude.
Decimal ExactMagnitude(double value);

// The exact midpoint between the finite non-negative double lower and the next one up (for the
// largest double, the point where rounding starts to give infinity).
Decimal MidpointAbove(double lower);

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(const Decimal &a, const Decimal &b);

// "digits" "e" power, readable by TextToNumber and strtod; "0" for zero.
std::string ScientificText(const Decimal &value);
// The same value with the point written out and no exponent.
std::string PositionalText(const Decimal &value);

// The double nearest to value (non-negative), an exact tie going to the smaller magnitude.
double NearestDouble(const Decimal &value);

// What TextToNumber must return, by a separate reading of the grammar and NearestDouble.
double ReferenceTextToNumber(std::string_view text);

// What NumberToText must return: digit-string rounding of the exact expansion.
std::string ReferenceNumberToText(double value);

// Whether the numeric part of text is exactly halfway between two doubles (then strtod, which
// sends ties to even, may differ from TextToNumber).
bool IsExactTie(std::string_view text);

} // namespace deskcalc::oracle
