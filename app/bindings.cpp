// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The binding table's rows and their actions, each acting only on its targets; and the check,
// made as the program is built, that every row names an event its source has.

#include "bindings.h"

#include "calculator.h"
#include "captions.h"
#include "edit_box.h"
#include "form_table.h"
#include "runtime_folder.h"
#include "trans_label.h"

#include <QtMath>
#include <algorithm>
#include <array>

namespace deskcalc {

namespace {

// Runs before the window is first shown: the focus passes through the hidden entry box to the
// display label. (The entry box keeps no caret to move: it is never shown or typed into.)
void PlaceInitialFocus(const ActionTargets &targets, const EventArguments &)
{
    targets.entry.setFocus(Qt::OtherFocusReason);
    targets.display.setFocus(Qt::OtherFocusReason);
}

void Recolour(const ActionTargets &targets, const EventArguments &)
{
    RecolourLink(targets.random, targets.link);
}

// The press's x, y and modifiers are not used.
void OpenPage(const ActionTargets &, const EventArguments &)
{
    OpenMakerPage();
    TidyToolkitRuntimeFolder(); // Qt asks for it before it opens a page
}

void CloseWindow(const ActionTargets &targets, const EventArguments &)
{
    CloseMainWindow(targets.window);
}

// A key's click presses the key the form table gives that control.
void PressKey(const ActionTargets &targets, const EventArguments &arguments)
{
    Press(targets.calculator, *arguments.key);
}

constexpr auto kBindings = std::to_array<Binding>({
    {"MainWindow", EventKind::Created, PlaceInitialFocus},
    {"透明标签3", EventKind::LeftButtonPressed, CloseWindow},
    {"透明标签2", EventKind::LeftButtonPressed, OpenPage},
    {"时钟1", EventKind::Tick, Recolour},
    {kEveryKey, EventKind::Clicked, PressKey},
});

// Whether the form gives that source that event: Created for the window, Clicked for the keys
// (as kEveryKey), Tick for the timer, LeftButtonPressed for the window and its shown widgets.
constexpr bool SourceHasEvent(std::string_view source, EventKind event)
{
    if (source == kMainWindowName)
        return event == EventKind::Created || event == EventKind::LeftButtonPressed;
    if (source == kEveryKey)
        return event == EventKind::Clicked;
    for (const ControlRow &row : kMainWindowForm) {
        if (source != row.objectName)
            continue;
        if (row.kind == ControlKind::Timer)
            return event == EventKind::Tick;
        return event == EventKind::LeftButtonPressed && row.shown;
    }
    return false; // no such control
}

// The form description and the binding table are read as the program is built: a row that
// names a control the form does not have, or an event its control never raises, stops the build.
static_assert(std::all_of(kBindings.begin(), kBindings.end(), [](const Binding &row) {
    return row.action && SourceHasEvent(row.source, row.event);
}));

} // namespace

EventArguments PressArguments(const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    return {.x = std::max(0, qFloor(at.x())),
            .y = std::max(0, qFloor(at.y())),
            .modifiers = (modifiers & Qt::ControlModifier ? kCtrlBit : 0) |
                         (modifiers & Qt::ShiftModifier ? kShiftBit : 0) |
                         (modifiers & Qt::AltModifier ? kAltBit : 0),
            .key = std::nullopt};
}

Action FindAction(std::string_view source, EventKind event)
{
    for (const Binding &row : kBindings) {
        if (source == row.source && event == row.event)
            return row.action;
    }
    return nullptr;
}

} // namespace deskcalc
