// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// MainWindow: the calculator's one window. Undecorated, 283 x 485, centred on the primary
// screen, painted with the skin picture, carrying the 23 controls of the form table. It owns
// the window's key rules (Esc, Enter, Tab) and the focus it keeps across deactivation.

#include "form_controls.h"
#include "skin.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QKeyEvent;

namespace deskcalc {

class Button;
class EditBox;
class Timer;
class TransLabel;

// Returns the top-left corner of a 283 x 485 window centred on a screen of that geometry:
// ((width - 283) / 2, (height - 485) / 2) from the screen's own corner, each division rounding
// toward zero. CentredPlace({0, 0, 1920, 1080}) == (818, 297); a 280-pixel-wide screen gives a
// left edge of -1.
QPoint CentredPlace(const QRect &screenGeometry);

// The area the window is centred on: the full primary screen (not the work area); when that
// screen has no size (its output switched off while the root window stays), the root window,
// so that the window is never placed outside it.
QRect CentringArea(const QRect &primaryScreen, const QSize &rootWindow);

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Builds the window hidden, at its centred place, with its controls created in the reverse
    // of form order and stacked in form order; the timer runs from here on. Every request to
    // close it (Esc, the window manager, a session ending) is granted, and the window destroys
    // itself when closed. Requires a QApplication with a primary screen.
    MainWindow();
    ~MainWindow() override;

    // The control of that form name, or nullptr (the timer is not a widget: see Clock()).
    QWidget *Control(std::string_view formName) const;
    Button *Key(std::string_view formName) const;
    TransLabel *Label(std::string_view formName) const;
    EditBox *Entry() const;      // 编辑框1, the engine's EntryBox
    TransLabel *Display() const; // 透明标签1, the engine's DisplayTarget
    Timer *Clock() const;        // 时钟1

    // The form name of a control of this window, "MainWindow" for the window itself, or ""
    // for anything else.
    std::string_view FormNameOf(const QObject *object) const;

    // Marks the window as destroyed by command and posts it a private request; the window
    // destroys itself, without a close event, when it takes that request and the mark is
    // still set. Returns at once.
    void RequestDestruction();

signals:
    // A left press on the window or one of its controls, before the control handles it: at is
    // relative to the control. Whatever runs here runs before the control sees the press; the
    // press is dropped if it destroys the control or the window.
    void ControlPressed(QWidget *control, const QPointF &at, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void GiveWindowIcon(); // the icon of the pictures the skin tool draws, after the first frame
    bool ApplyKeyRules(const QKeyEvent &event);
    void ApplyEnterRule();
    // The keys that Tab visits, in Tab order: shown, enabled, tab stops that take the focus,
    // by tab index and among equal indices from the last form row upwards (按钮1 ... 按钮18).
    std::vector<QWidget *> TabCycle() const;
    void MoveInTabCycle(bool forward);
    void RememberFocus();
    void RestoreFocus();
    const FormControl *Find(std::string_view formName) const;

    std::vector<FormControl> controls_; // in form order
    Skin skin_;
    bool iconGiven_ = false; // GiveWindowIcon is on its way or done
    QPointer<QWidget> focusOnDeactivation_;
    bool destroyByCommand_ = false;
};

} // namespace deskcalc
