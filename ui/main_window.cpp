// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow: its place, its controls found by form name, its painting, the input it handles
// before its targets (the key rules, the Tab cycle, the report of presses), the focus it keeps
// across deactivation, and its destruction.

#include "main_window.h"

#include "accessible_interfaces.h"
#include "button.h"
#include "edit_box.h"
#include "icon_picture.h"
#include "timer.h"
#include "trans_label.h"
#include "x11_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace deskcalc {

namespace {

// The private request RequestDestruction posts: a type of our own, so that nothing else in Qt
// ever sends it.
QEvent::Type DestroyRequestType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The one modifier set the key rules look at; the keypad flag is not a modifier here, so the
// keypad's Enter counts as Enter.
constexpr Qt::KeyboardModifiers kRuleModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

} // namespace

QRect CentringArea(const QRect &primaryScreen, const QSize &rootWindow)
{
    if (!primaryScreen.isEmpty())
        return primaryScreen;
    return {QPoint(0, 0), rootWindow.isValid() ? rootWindow : QSize(0, 0)};
}

QPoint CentredPlace(const QRect &screenGeometry)
{
    // C++ division truncates toward zero, also for the negative space of a small screen.
    return screenGeometry.topLeft() + QPoint((screenGeometry.width() - kMainWindowWidth) / 2,
                                             (screenGeometry.height() - kMainWindowHeight) / 2);
}

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // First: a screen reader's node for the window is made once, when first asked for, and Qt
    // 6.8 asks as soon as the title is set (with a screen reader running).
    InstallAccessibleWindow(); // a frame named after the program
    InstallAccessibleLabel();  // static text named by the caption, the link, the display
    setObjectName(QString::fromUtf8(kMainWindowName));
    setAttribute(Qt::WA_DeleteOnClose); // a granted close request destroys the window
    // The skin covers every pixel, so Qt need not clear first: no flicker on repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    KeepUntitled(*this);       // Qt would write the program's name where task lists read a title
    UseDetectableAutoRepeat(); // a held Space is one press and one release, whatever the load
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    // The window icon follows the first frame: see GiveWindowIcon.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    move(CentredPlace(CentringArea(screen ? screen->geometry() : QRect(),
                                   QSizeF(QSizeF(RootWindowSize()) / ratio).toSize())));
    KeepInPlace(*this); // no manager moves, resizes, maximises or enlarges it

    controls_ = BuildControls(*this);
    // Input that must be handled before its target: see eventFilter.
    qApp->installEventFilter(this);
}

void MainWindow::GiveWindowIcon()
{
    // Giving the icon decodes all its pictures for the window system's copy, a few milliseconds
    // that the first frame need not wait for: task bars take the icon whenever it comes.
    const QIcon icon =
        IconOfPictures({QString::fromUtf8(kWindowIcon), QString::fromUtf8(kWindowIconLarger[0]),
                        QString::fromUtf8(kWindowIconLarger[1])});
    if (!icon.isNull()) // else no icon of our own: the platform shows its default
        setWindowIcon(icon);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this); // before the controls go: no key rules on a half window
}

const FormControl *MainWindow::Find(std::string_view formName) const
{
    const auto found = std::find_if(controls_.begin(), controls_.end(), [formName](const auto &c) {
        return formName == c.row->objectName;
    });
    return found == controls_.end() ? nullptr : &*found;
}

QWidget *MainWindow::Control(std::string_view formName) const
{
    const FormControl *control = Find(formName);
    return control ? qobject_cast<QWidget *>(control->object) : nullptr;
}

Button *MainWindow::Key(std::string_view formName) const
{
    return qobject_cast<Button *>(Control(formName));
}

TransLabel *MainWindow::Label(std::string_view formName) const
{
    return qobject_cast<TransLabel *>(Control(formName));
}

EditBox *MainWindow::Entry() const
{
    return qobject_cast<EditBox *>(Control(kEntryBoxName));
}

TransLabel *MainWindow::Display() const
{
    return Label(kDisplayLabelName);
}

Timer *MainWindow::Clock() const
{
    const FormControl *control = Find(kClockName);
    return control ? qobject_cast<Timer *>(control->object) : nullptr;
}

std::string_view MainWindow::FormNameOf(const QObject *object) const
{
    if (object == this)
        return kMainWindowName;
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [object](const auto &c) { return c.object == object; });
    return found == controls_.end() ? std::string_view() : found->row->objectName;
}

void MainWindow::RequestDestruction()
{
    destroyByCommand_ = true;
    QCoreApplication::postEvent(this, new QEvent(DestroyRequestType()));
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == DestroyRequestType()) {
        if (destroyByCommand_) {
            destroyByCommand_ = false;
            // Destroyed here, as Qt's own deferred delete does: nothing touches the window
            // once this handler returns. No close event is sent.
            delete this;
        }
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate)
        RememberFocus();
    else if (event->type() == QEvent::WindowActivate)
        RestoreFocus();
    return QWidget::event(event);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    const QPixmap &skin = skin_.Picture(devicePixelRatioF());
    QPainter painter(this);
    // Where the picture cannot be decoded the window shows the platform's control-face colour.
    PaintTiled(painter, skin, size(), event->region(), palette().color(QPalette::Button));
    if (!iconGiven_) {
        iconGiven_ = true; // once the first frame is on its way to the screen
        QMetaObject::invokeMethod(this, &MainWindow::GiveWindowIcon, Qt::QueuedConnection);
    }
}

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
        close(); // the close request, which the window always grants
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
    for (const FormControl &control : controls_) {
        if (auto *key = qobject_cast<Button *>(control.object); key && key->IsDefaultKey()) {
            key->click();
            return;
        }
    }
}

std::vector<QWidget *> MainWindow::TabCycle() const
{
    std::vector<const FormControl *> rows;
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control)
        rows.push_back(&*control);
    std::stable_sort(rows.begin(), rows.end(), [](const FormControl *a, const FormControl *b) {
        return a->row->tabIndex < b->row->tabIndex;
    });
    std::vector<QWidget *> cycle;
    for (const FormControl *control : rows) {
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
    if (const FormControl *control = Find(FormNameOf(focused)))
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
