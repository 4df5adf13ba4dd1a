// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// BuildControls: the window's 23 controls made from the form table, each with its row's
// properties, names for screen readers and place.

#include "form_table.h"

#include <vector>

class QObject;
class QWidget;

namespace deskcalc {

// A control made from the form table, and its row.
struct FormControl {
    const ControlRow *row;
    QObject *object; // a Button, TransLabel or EditBox widget, or the Timer
};

// Makes the controls of kMainWindowForm as children of `window`: created in the reverse of form
// order, stacked in form order (the first row on top), each given its form name, its rectangle,
// the properties of its kind's table and its row's visibility; the timer counts from here.
// Returns them in form order.
std::vector<FormControl> BuildControls(QWidget &window);

} // namespace deskcalc
