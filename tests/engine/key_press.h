// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Presses one key by its face, as the tests and the engine tool write key sequences:
// digits, "." for the point, + - * / for the operators, = for equals, D for DEL, C for clear.

#include "calculator.h"

namespace deskcalc::testing {

inline void PressKey(Calculator &calc, char face)
{
    switch (face) {
    case '.':
        calc.PressPoint();
        break;
    case '+':
        calc.PressOperator(kOperatorSigns[0]);
        break;
    case '-':
        calc.PressOperator(kOperatorSigns[1]);
        break;
    case '*':
        calc.PressOperator(kOperatorSigns[2]);
        break;
    case '/':
        calc.PressOperator(kOperatorSigns[3]);
        break;
    case '=':
        calc.PressEquals();
        break;
    case 'D':
        calc.PressBackspace();
        break;
    case 'C':
        calc.PressClear();
        break;
    default:
        calc.PressDigit(Text(1, face));
        break;
    }
}

} // namespace deskcalc::testing
