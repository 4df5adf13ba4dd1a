// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// deskcalc: a small skinned four-function desktop calculator.

#include "out_of_memory.h"
#include "program.h"

int main(int argc, char *argv[])
{
    deskcalc::PrepareForOutOfMemory();
    return deskcalc::RunProgram(argc, argv);
}
