// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The binding table: which action each event of MainWindow and its controls runs. Fixed when
// the program is built; an event without a row has no action.

#include "key.h"

#include <optional>
#include <string_view>

namespace deskcalc {

class Shell;

enum class EventKind {
    Created,           // MainWindow, once, after all controls exist and before it is shown
    Clicked,           // a key
    LeftButtonPressed, // any control or the window; arguments x, y, modifiers
    Tick,              // a timer
};

// The modifier keys held at a press, as a bit set.
enum ModifierBit : int { kCtrlBit = 1, kShiftBit = 2, kAltBit = 4 };

struct EventArguments {
    int x = 0; // pixels from the control's left edge, 0 or more
    int y = 0;
    int modifiers = 0;      // ModifierBits
    std::optional<Key> key; // Clicked on a key: the calculator key the form table gives it
};

using Action = void (*)(Shell &shell, const EventArguments &arguments);

// The source of a row that binds the same event of all eighteen keys.
inline constexpr const char *kEveryKey = "every key";

struct Binding {
    const char *source; // UTF-8 form name, "MainWindow" for the window itself, or kEveryKey
    EventKind event;
    Action action;
};

// Returns the action bound to that event of that source, or nullptr. The shell asks once per
// control and event, when it connects the window.
Action FindAction(std::string_view source, EventKind event);

} // namespace deskcalc
