// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// NumberToText: a double as the display shows it.

#include "text.h"

namespace deskcalc {

// Returns the display text of value with at most 13 significant digits, never empty.
// The exact value is rounded half up to 17 significant digits, then those half up to 13; the
// exponent form (below 1e-4 or from 1e13 on) has three exponent digits. Zero of either sign is
// "0"; infinities are "1.#INF" and "-1.#INF", the invalid-operation NaN "-1.#IND", other NaNs
// "1.#QNAN" / "1.#SNAN" with "-" when their sign is set.
// NumberToText(1e13) == "1e+013", NumberToText(1234567890122.5) == "1234567890123".
Text NumberToText(double value);

} // namespace deskcalc
