// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The fatal error for a request for memory that cannot be met, wherever in the process it is
// made: by the program, by Qt or by the libraries below it (the allocation functions of the
// program's executable report here).
//
// The box is not shown by the process whose request failed: that one may hold a lock of the
// allocator, of Qt or of the font library at any depth, and whatever the box would run (an event
// loop, timers, fonts) could wait on it for ever. It is shown by a small process forked while the
// program still has one thread, before the toolkit starts, which waits untouched until asked.

#include <cstddef>
#include <memory>

class QMessageBox;
class QString;

namespace deskcalc {

// Makes the program's fatal error box with the given text.
using FatalBoxMaker = std::unique_ptr<QMessageBox> (*)(const QString &text);

// Forks the box process. Call on the single thread of the program right before the application
// object is made, with the same arguments: the box process makes its own application object from
// them, on the same window system, if and when it is asked for the box, and the box by makeBox.
// From then on a failed request asks it for the box, also while the program's own application is
// still being made; it shows none where no box can be seen (no screen, or a platform without
// windows). Without it (fork failed, or never called) the text goes to standard error only.
void PrepareOutOfMemoryBox(int argc, char **argv, FatalBoxMaker makeBox);

// For a request of count × size bytes (count elements of size bytes; the product in full, even
// where it does not fit in std::size_t): writes "运行时出错!", an empty line and
// "错误信息：分配 <bytes> 字节内存失败!" to standard error, has the box process show the same
// text where a box can be seen, and ends the process (EndFatally, at once) with status -1 once its
// OK is pressed.
// Allocates nothing and takes no lock. A box that does not paint within seconds, or a
// termination request while it waits, ends the process at once, with the same status -1 as OK,
// and the box goes with it. Another thread's failure meanwhile waits for
// the first one's end.
[[noreturn]] void OutOfMemory(std::size_t count, std::size_t size = 1);

} // namespace deskcalc
