// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The box of a fatal start-up error, and its text.

#include <QString>
#include <cstddef>
#include <memory>

class QMessageBox;

namespace deskcalc {

// FatalError's way out: thrown instead of returning, caught where the program ends.
struct ProgramEnd {
    int status;
};

// Returns the text of the fatal error box: "运行时出错!" and CR LF CR LF; then, for a code other
// than 0, "错误代码：", the code and CR LF CR LF; then, for a message, "错误信息：", the message
// and CR LF.
QString FatalErrorText(const QString &message, int code);

// The box FatalError shows: no owner, title "错误", the critical icon, one OK button.
std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text);

// False where a box cannot be seen (the offscreen and minimal platforms): FatalError then
// writes its text to standard error instead of waiting for an OK nobody can press.
bool CanShowBoxes();

// Writes the text of a fatal error to standard error, all of it or as much as can be written. The
// program ends afterwards: SIGPIPE is ignored from here on, so that a pipe nobody reads any more
// ends neither the write nor the program before its status is given (no program is started
// after this that would inherit the setting). Allocates nothing.
void WriteFatalText(const char *text, std::size_t size);

// Shows the box and waits for its OK, or writes the text to standard error where no box can be
// seen.
void ShowFatalError(const QString &text);

} // namespace deskcalc
