// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow's handling of input before its target: the key rules (Esc, Enter, Tab) and the
// report of presses on its controls.

#include "button.h"
#include "main_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace deskcalc {

namespace {

// The one modifier set the key rules look at; the keypad flag is not a modifier here, so the
// keypad's Enter counts as Enter.
constexpr Qt::KeyboardModifiers kRuleModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

} // namespace

// The one place where the window handles input before its target, as an application filter
// because Qt's own hooks come too late: a key press goes to the focused key first, so
// keyPressEvent would see only what the key ignores, and Tab never reaches it at all; and a
// press on a caption must run its bound action before the caption handles the press.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress) {
        if (widget->window() == this && widget->isEnabled())
            return ApplyKeyRules(*static_cast<QKeyEvent *>(event)); // true: consumed
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A double click's second press comes as MouseButtonDblClick: it reports nothing. The
        // captions keep their presses (they do not pass them on to the window), so each press
        // is seen once, for the control under the pointer.
        const auto &press = *static_cast<QMouseEvent *>(event);
        if (press.button() != Qt::LeftButton || widget->window() != this ||
            FormNameOf(widget).empty())
            return false; // not a left press, or not for the window or one of its controls
        const QPointer<QWidget> target = widget;
        const QPointer<MainWindow> self = this;
        emit ControlPressed(widget, press.position(), press.modifiers());
        return !target || !self; // dropped when what ran destroyed its target
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::ApplyKeyRules(const QKeyEvent &event)
{
    // Auto-repeated presses count like any other: a held key repeats its effect.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & kRuleModifiers;
    switch (event.key()) {
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier)
            return false;
        close(); // the close request: closeEvent grants it
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        ApplyEnterRule();
        return true;
    case Qt::Key_Tab:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            MoveInTabCycle(modifiers == Qt::NoModifier);
            return true; // taken whether or not the focus moved
        }
        return false;
    case Qt::Key_Backtab: // Shift+Tab as the platform reports it
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            MoveInTabCycle(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void MainWindow::ApplyEnterRule()
{
    if (auto *focused = qobject_cast<Button *>(focusWidget()); focused && focused->IsDefaultKey()) {
        focused->click();
        return;
    }
    for (const Created &control : controls_) {
        if (auto *key = qobject_cast<Button *>(control.object); key && key->IsDefaultKey()) {
            key->click();
            return;
        }
    }
}

} // namespace deskcalc
