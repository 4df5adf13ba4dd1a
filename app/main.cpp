// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// deskcalc: a small skinned four-function desktop calculator.

#include "program.h"

int main(int argc, char *argv[])
{
    return deskcalc::RunProgram(argc, argv);
}
