// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// TextToNumber: the number at the front of an entry text.

#include <string_view>

namespace deskcalc {

// Reads the number at the front of text (after FoldFullWidth) and ignores the rest; never fails.
// Grammar: white space, optional sign, digits with an optional "." and more digits (or "." and at
// least one digit), optional exponent e/E/d/D with an optional sign and at least one digit.
// Returns the double nearest to the decimal value; an exact halfway value goes to the neighbour of
// smaller magnitude. TextToNumber("1.2.3") == 1.2, TextToNumber("-") == +0,
// TextToNumber("1.#INF") == 1, TextToNumber("9007199254740995") == 9007199254740994,
// TextToNumber("0e99999") == 0.
double TextToNumber(std::string_view text);

} // namespace deskcalc
