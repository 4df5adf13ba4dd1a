// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The binding table: which action each event of MainWindow and its controls runs, and the few
// things those actions act on. Fixed when the program is built; an event without a row has no
// action.

#include "key.h"
#include "random_in_range.h"

#include <QPointF>
#include <optional>
#include <string_view>

namespace deskcalc {

class Calculator;
class EditBox;
class MainWindow;
class TransLabel;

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

// The arguments of LeftButtonPressed for a press at `at` (relative to the control) with those
// modifier keys held: x and y rounded down and never below 0, the modifiers as ModifierBits
// (Meta and keypad flags are dropped). PressArguments({70.6, -2}, Ctrl | Alt) is
// {x 70, y 0, modifiers 5}.
EventArguments PressArguments(const QPointF &at, Qt::KeyboardModifiers modifiers);

// What the actions act on, and nothing more: the window's calculator, the program's random
// state, and the window's controls the actions touch. They are valid while the window is
// loaded; no action runs after it.
struct ActionTargets {
    Calculator &calculator; // on the window's entry box and display label
    RandomState &random;    // the link's colours
    MainWindow &window;     // the window EXIT destroys
    EditBox &entry;         // 编辑框1
    TransLabel &display;    // 透明标签1
    TransLabel &link;       // 透明标签2, the circle signs
};

// An action: called with its targets and the event's arguments; returns nothing.
using Action = void (*)(const ActionTargets &targets, const EventArguments &arguments);

// The source of a row that binds the same event of all eighteen keys.
inline constexpr const char *kEveryKey = "every key";

struct Binding {
    const char *source; // UTF-8 form name, "MainWindow" for the window itself, or kEveryKey
    EventKind event;
    Action action;
};

// Returns the action bound to that event of that source, or nullptr. Asked once per control and
// event, when the window's controls are connected; a key's Clicked is bound as kEveryKey.
Action FindAction(std::string_view source, EventKind event);

} // namespace deskcalc
