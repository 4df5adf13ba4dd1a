// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The fatal error for a request for memory that cannot be met, wherever in the process it is
// made: by the program, by Qt or by the libraries below it (the allocation functions of the
// program's executable report here).

#include <cstddef>

namespace deskcalc {

// Takes, up front, the address space the fatal box needs once memory has run out, and notes the
// user-interface thread. Call first thing in main.
void PrepareForOutOfMemory();

// While it lives (made once the application exists, gone before the application goes), an
// allocation that fails on the user-interface thread shows the fatal box where one can be seen.
// Elsewhere (before, after, on another thread, without a screen) the text goes to standard error
// only.
class OutOfMemoryBoxes
{
public:
    OutOfMemoryBoxes();
    ~OutOfMemoryBoxes();

    OutOfMemoryBoxes(const OutOfMemoryBoxes &) = delete;
    OutOfMemoryBoxes &operator=(const OutOfMemoryBoxes &) = delete;
};

// Writes "运行时出错!", an empty line and "错误信息：分配 <size> 字节内存失败!" to standard error,
// shows the same text in the fatal box where one can be seen, and ends the process with status
// -1. Allocates nothing before the text is written; a second failure while the box is up ends
// the process at once.
[[noreturn]] void OutOfMemory(std::size_t size);

} // namespace deskcalc
