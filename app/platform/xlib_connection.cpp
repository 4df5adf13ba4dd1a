// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Xlib's handler of a broken connection, in a file of its own for Xlib's header.

#include "xlib_connection.h"

#include <X11/Xlib.h>

namespace deskcalc {

namespace {

void (*ending)() = nullptr;

int OnBrokenConnection(Display *)
{
    ending();
    return 0; // not reached: `ending` does not return
}

} // namespace

void EndBrokenXlibConnectionsBy(void (*end)())
{
    ending = end;
    XSetIOErrorHandler(OnBrokenConnection);
}

} // namespace deskcalc
