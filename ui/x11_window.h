// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// What the window asks of an X11 display beyond what Qt asks for it: no title anywhere, and
// key auto-repeat that the program can tell from real presses. On any other platform (Wayland,
// offscreen) these do nothing.

class QWidget;

namespace deskcalc {

// Keeps the top-level `window` without a title for its whole life: once its native window
// exists, and each time Qt writes a name there again, WM_NAME and _NET_WM_NAME are removed.
// Qt's X11 backend writes the application's name into _NET_WM_NAME for a window without a
// title, and task lists would show it. WM_CLASS is left as Qt sets it.
void KeepUntitled(QWidget &window);

// Asks the X server, through the X keyboard extension, to send no key releases while a key is
// held and auto-repeated: a held key then gives presses and one release, as the user works it.
// Without it, each repeat is a release followed by a press, which Qt recognises as a repeat
// only when the press has already arrived, so that under load a held Space clicks a key many
// times. Returns true when the setting is on.
bool UseDetectableAutoRepeat();

// True when the program's X connection has detectable auto-repeat on; false without X11.
bool AutoRepeatIsDetectable();

} // namespace deskcalc
