// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// How the program ends when it cannot go on: the fatal texts, the one writer of them to standard
// error, and the one way out of the process.

#include <QString>
#include <cstddef>

namespace deskcalc {

// The pieces of the fatal texts, in UTF-8. A fatal text is kHead; then, for a code other than 0,
// kCodeLabel, the code and two kLineBreak; then, for a message, kMessageLabel, the message and
// kLineBreak.
namespace fatal_text {
inline constexpr char kHead[] = "运行时出错!\r\n\r\n";
inline constexpr char kCodeLabel[] = "错误代码：";
inline constexpr char kMessageLabel[] = "错误信息：";
inline constexpr char kLineBreak[] = "\r\n";
// The message of a window that cannot be created.
inline constexpr char kWindowNotCreated[] = "载入启动窗口失败";
// The message of a request for memory that cannot be met, around the bytes asked for in decimal.
inline constexpr char kAllocationBefore[] = "分配 ";
inline constexpr char kAllocationAfter[] = " 字节内存失败!";
} // namespace fatal_text

// Returns the text of the fatal error box: "运行时出错!" and CR LF CR LF; then, for a code other
// than 0, "错误代码：", the code and CR LF CR LF; then, for a message, "错误信息：", the message
// and CR LF.
QString FatalErrorText(const QString &message, int code);

// False where a box cannot be seen (the offscreen and minimal platforms): the fatal text then
// goes to standard error instead of a box that waits for an OK nobody can press.
bool CanShowBoxes();

// Writes the text of a fatal error to standard error, all of it or as much as can be written: a
// write interrupted by a signal, or one that took only part, goes on with the rest. The program
// ends afterwards: SIGPIPE is ignored from here on, so that a pipe nobody reads any more ends
// neither the write nor the program before its status is given (no program is started after this
// that would inherit the setting). Allocates nothing and takes no lock: usable in a signal
// handler, in a forked child and where an allocation failed.
void WriteFatalText(const char *text, std::size_t size);

// The exit status of every fatal end: -1, which the parent sees as 255.
inline constexpr int kFatalStatus = -1;

// What EndFatally throws for FatalEnd::kUnwinding; RunProgram (program.h) catches it and returns
// its status.
struct ProgramEnd {
    int status;
};

// What a fatal end may still run of the process.
enum class FatalEnd {
    // The program's own thread, outside the toolkit's and the allocator's calls: the destructors
    // of what the program made run as the stack unwinds to RunProgram, then what runs at exit
    // (the out-of-memory box process goes).
    kUnwinding,
    // Anywhere else (a signal handler, a forked child, a failed allocation, inside the toolkit's
    // start or its message handler): the process ends on the spot, running neither destructors
    // nor what runs at exit.
    kAtOnce,
};

// Ends the program with kFatalStatus, the way `end` allows. The caller has said why (a box, or
// WriteFatalText) beforehand.
[[noreturn]] void EndFatally(FatalEnd end);

} // namespace deskcalc
