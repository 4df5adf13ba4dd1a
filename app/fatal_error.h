// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The box of a fatal error, and where it goes when no box can be seen. Its text, and the end of
// the program after it, are the platform layer's (fatal_end.h).

#include "fatal_end.h"

#include <QString>
#include <memory>

class QMessageBox;

namespace deskcalc {

// The box ShowFatalError shows: no owner, title "错误", the critical icon, one OK button.
std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text);

// Shows the box and waits for its OK, or writes the text to standard error where no box can be
// seen (CanShowBoxes).
void ShowFatalError(const QString &text);

} // namespace deskcalc
