// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// What the window asks of an X11 display beyond what Qt asks for it: no title anywhere, and
// key auto-repeat that the program can tell from real presses. On any other platform (Wayland,
// offscreen) these do nothing.

#include <QSize>

class QWidget;

namespace deskcalc {

// Keeps the top-level `window` without a title for its whole life: once its native window
// exists, and each time Qt writes a name there again, WM_NAME, _NET_WM_NAME and the icon names
// are made empty. Qt's X11 backend writes the application's name into _NET_WM_NAME for a
// window without a title, and task lists would show it; a name left out altogether makes some
// managers show one of their own. WM_CLASS is left as Qt sets it.
void KeepUntitled(QWidget &window);

// Keeps the top-level `window` at the place it has now and at its fixed size for its whole
// life: it asks the window manager for a window that cannot be moved, resized, maximised or
// made fullscreen (close and minimise stay), keeps from Qt any configure event that claims
// another size, and when a manager moves or resizes it all the same, or makes it fullscreen or
// maximised, asks to go back.
void KeepInPlace(QWidget &window);

// The size of the X screen's root window, in device pixels; empty without X11.
QSize RootWindowSize();

// Asks the X server, through the X keyboard extension, to send no key releases while a key is
// held and auto-repeated: a held key then gives presses and one release, as the user works it.
// Without it, each repeat is a release followed by a press, which Qt recognises as a repeat
// only when the press has already arrived, so that under load a held Space clicks a key many
// times. Returns true when the setting is on.
bool UseDetectableAutoRepeat();

// True when the program's X connection has detectable auto-repeat on; false without X11.
bool AutoRepeatIsDetectable();

} // namespace deskcalc
