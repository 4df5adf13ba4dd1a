// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow's memory of the focused control across deactivation.

#include "main_window.h"

#include <vector>

namespace deskcalc {

void MainWindow::RememberFocus()
{
    QWidget *focused = focusWidget(); // the window keeps it while inactive
    focusOnDeactivation_ = focused != this && !FormNameOf(focused).empty() ? focused : nullptr;
}

void MainWindow::RestoreFocus()
{
    auto canTakeFocus = [this](QWidget *widget) {
        return widget && widget != this && !FormNameOf(widget).empty() &&
               widget->isVisibleTo(this) && widget->isEnabled();
    };
    QWidget *target = focusOnDeactivation_;
    // Before the first deactivation the focus is where start-up put it (the display label).
    if (!canTakeFocus(target))
        target = focusWidget();
    if (!canTakeFocus(target)) {
        const std::vector<QWidget *> cycle = TabCycle();
        target = cycle.empty() ? nullptr : cycle.front();
    }
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace deskcalc
