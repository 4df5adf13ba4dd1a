// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow's Tab cycle: which keys Tab visits, in which order, and the move to the next.

#include "main_window.h"

#include <algorithm>

namespace deskcalc {

std::vector<QWidget *> MainWindow::TabCycle() const
{
    std::vector<const Created *> rows;
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control)
        rows.push_back(&*control);
    std::stable_sort(rows.begin(), rows.end(), [](const Created *a, const Created *b) {
        return a->row->tabIndex < b->row->tabIndex;
    });
    std::vector<QWidget *> cycle;
    for (const Created *control : rows) {
        auto *widget = qobject_cast<QWidget *>(control->object);
        if (widget && control->row->tabStop && widget->isVisibleTo(this) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus))
            cycle.push_back(widget);
    }
    return cycle;
}

void MainWindow::MoveInTabCycle(bool forward)
{
    const std::vector<QWidget *> cycle = TabCycle();
    if (cycle.empty())
        return;
    QWidget *focused = focusWidget();
    const auto at = std::find(cycle.begin(), cycle.end(), focused);
    if (at != cycle.end()) {
        const auto index = static_cast<std::size_t>(at - cycle.begin());
        const std::size_t next =
            forward ? (index + 1) % cycle.size() : (index + cycle.size() - 1) % cycle.size();
        cycle[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    // Focus outside the cycle (the display label): Tab goes to the first key whose tab index is
    // at least the control's, Shift+Tab to the last key whose index is smaller; none: it stays.
    int index = 0;
    if (const Created *control = Find(FormNameOf(focused)))
        index = control->row->tabIndex;
    auto tabIndexOf = [this](QWidget *key) { return Find(FormNameOf(key))->row->tabIndex; };
    if (forward) {
        const auto first = std::find_if(cycle.begin(), cycle.end(),
                                        [&](QWidget *key) { return tabIndexOf(key) >= index; });
        if (first != cycle.end())
            (*first)->setFocus(Qt::TabFocusReason);
    } else {
        const auto last = std::find_if(cycle.rbegin(), cycle.rend(),
                                       [&](QWidget *key) { return tabIndexOf(key) < index; });
        if (last != cycle.rend())
            (*last)->setFocus(Qt::BacktabFocusReason);
    }
}

} // namespace deskcalc
