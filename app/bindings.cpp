// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "bindings.h"

#include "calculator.h"
#include "captions.h"
#include "edit_box.h"
#include "main_window.h"
#include "runtime_folder.h"
#include "shell.h"
#include "trans_label.h"

#include <array>

namespace deskcalc {

namespace {

// Runs before the window is first shown: the focus passes through the hidden entry box to the
// display label. (The entry box keeps no caret to move: it is never shown or typed into.)
void PlaceInitialFocus(Shell &shell, const EventArguments &)
{
    MainWindow &window = *shell.Window();
    window.Entry()->setFocus(Qt::OtherFocusReason);
    window.Display()->setFocus(Qt::OtherFocusReason);
}

void Recolour(Shell &shell, const EventArguments &)
{
    RecolourLink(shell.Random(), *shell.Window()->Label(kLinkLabelName));
}

// The press's x, y and modifiers are not used.
void OpenPage(Shell &, const EventArguments &)
{
    OpenMakerPage();
    TidyToolkitRuntimeFolder(); // Qt asks for it before it opens a page
}

void CloseWindow(Shell &shell, const EventArguments &)
{
    CloseMainWindow(*shell.Window());
}

const auto kBindings = std::to_array<Binding>({
    {"MainWindow", EventKind::Created, PlaceInitialFocus},
    {"透明标签3", EventKind::LeftButtonPressed, CloseWindow},
    {"透明标签2", EventKind::LeftButtonPressed, OpenPage},
    {"时钟1", EventKind::Tick, Recolour},
    // A key's click presses the key the form table gives that control.
    {kEveryKey, EventKind::Clicked,
     [](Shell &s, const EventArguments &arguments) { Press(s.Calc(), *arguments.key); }},
});

} // namespace

Action FindAction(std::string_view source, EventKind event)
{
    for (const Binding &row : kBindings) {
        if (source == row.source && event == row.event)
            return row.action;
    }
    return nullptr;
}

} // namespace deskcalc
