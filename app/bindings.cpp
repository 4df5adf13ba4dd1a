// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "bindings.h"

#include "calculator.h"
#include "captions.h"
#include "edit_box.h"
#include "main_window.h"
#include "shell.h"
#include "trans_label.h"

#include <array>

namespace deskcalc {

namespace {

// The operator signs are engine texts, GBK bytes: "×" is A1 C1 and "÷" is A1 C2.
const Text kPlus = "+";
const Text kMinus = "-"; // hyphen-minus, also for the key whose face shows a minus sign
const Text kTimes = "\xA1\xC1";
const Text kDivide = "\xA1\xC2";

// Runs before the window is first shown: the focus passes through the hidden entry box to the
// display label, and the entry's caret goes after its last byte.
void PlaceInitialFocus(Shell &shell, const EventArguments &)
{
    MainWindow &window = *shell.Window();
    window.Entry()->setFocus(Qt::OtherFocusReason);
    window.Display()->setFocus(Qt::OtherFocusReason);
    window.Entry()->SetSelectionStart(-1);
}

void Recolour(Shell &shell, const EventArguments &)
{
    RecolourLink(shell.Random(), *shell.Window()->Label(kLinkLabelName));
}

// The press's x, y and modifiers are not used.
void OpenPage(Shell &, const EventArguments &)
{
    OpenMakerPage();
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
    {"按钮1", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("0"); }},
    {"按钮2", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("1"); }},
    {"按钮3", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("2"); }},
    {"按钮4", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("3"); }},
    {"按钮5", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("4"); }},
    {"按钮6", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("5"); }},
    {"按钮7", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("6"); }},
    {"按钮8", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("7"); }},
    {"按钮9", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("8"); }},
    {"按钮10", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressDigit("9"); }},
    {"按钮11", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressEquals(); }},
    {"按钮12", EventKind::Clicked, [](Shell &s, const EventArguments &) { s.Calc().PressPoint(); }},
    {"按钮13", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressOperator(kPlus); }},
    {"按钮14", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressOperator(kMinus); }},
    {"按钮15", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressOperator(kTimes); }},
    {"按钮16", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressOperator(kDivide); }},
    {"按钮17", EventKind::Clicked,
     [](Shell &s, const EventArguments &) { s.Calc().PressBackspace(); }},
    {"按钮18", EventKind::Clicked, [](Shell &s, const EventArguments &) { s.Calc().PressClear(); }},
});

} // namespace

std::span<const Binding> Bindings()
{
    return kBindings;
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
