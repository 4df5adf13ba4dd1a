// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "main_window.h"

#include "accessible_window.h"
#include "bitmap.h"
#include "button.h"
#include "edit_box.h"
#include "font_description.h"
#include "gbk.h"
#include "icon_picture.h"
#include "timer.h"
#include "trans_label.h"
#include "x11_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace deskcalc {

namespace {

// The one modifier set the key rules look at; the keypad flag is not a modifier here, so the
// keypad's Enter counts as Enter.
constexpr Qt::KeyboardModifiers kRuleModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// The private request CloseMainWindow posts: a type of our own, so that nothing else in Qt
// ever sends it.
QEvent::Type DestroyRequestType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

FontDescription DescriptionOf(const FontRow &row)
{
    FontDescription font;
    font.faceName = QString::fromUtf8(row.faceName);
    font.height = row.height;
    font.weight = row.weight;
    font.italic = row.italic;
    font.underline = row.underline;
    font.strikeOut = row.strikeOut;
    font.charSet = row.charSet;
    return font;
}

template <typename Rows> const auto &PropertiesOf(const Rows &rows, std::string_view formName)
{
    // The form table's static checks guarantee exactly one row for each control of the kind.
    return *std::find_if(rows.begin(), rows.end(),
                         [formName](const auto &row) { return formName == row.objectName; });
}

Qt::Alignment HorizontalFlag(int align)
{
    switch (align) {
    case AlignCenter:
        return Qt::AlignHCenter;
    case AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

QPoint CentredPlace(const QRect &screenGeometry)
{
    // C++ division truncates toward zero, also for the negative space of a small screen.
    return screenGeometry.topLeft() + QPoint((screenGeometry.width() - kMainWindowWidth) / 2,
                                             (screenGeometry.height() - kMainWindowHeight) / 2);
}

void PaintTiled(QPainter &painter, const QPixmap &picture, const QSize &area, const QRegion &dirty,
                const QColor &fallback)
{
    QRegion uncovered = dirty & QRect(QPoint(0, 0), area);
    const QSizeF tile = picture.deviceIndependentSize();
    const int tileWidth = qCeil(tile.width());
    const int tileHeight = qCeil(tile.height());
    if (!picture.isNull() && tileWidth > 0 && tileHeight > 0) {
        for (int top = 0; top < area.height(); top += tileHeight) {
            for (int left = 0; left < area.width(); left += tileWidth) {
                const QRect copy(left, top, tileWidth, tileHeight);
                if (!dirty.intersects(copy))
                    continue;
                painter.drawPixmap(copy.topLeft(), picture);
                uncovered -= copy;
            }
        }
    }
    for (const QRect &rect : uncovered)
        painter.fillRect(rect, fallback);
}

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(kMainWindowName));
    setAttribute(Qt::WA_DeleteOnClose); // a granted close request destroys the window
    // The skin covers every pixel, so Qt need not clear first: no flicker on repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    KeepUntitled(*this);       // Qt would write the program's name where task lists read a title
    UseDetectableAutoRepeat(); // a held Space is one press and one release, whatever the load
    InstallAccessibleWindow(); // a frame named after the program, for screen readers
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    const QIcon icon =
        IconOfPictures({QString::fromUtf8(kWindowIcon), QString::fromUtf8(kWindowIconLarger[0]),
                        QString::fromUtf8(kWindowIconLarger[1])});
    if (!icon.isNull()) // else no icon of our own: the platform shows its default
        setWindowIcon(icon);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(CentredPlace(screen->geometry())); // the full screen, not the work area

    CreateControls();
    StackControls();
    for (const Created &control : controls_) {
        if (auto *widget = qobject_cast<QWidget *>(control.object))
            widget->setVisible(control.row->shown);
    }
    // Key presses reach the focused control first; only an application filter sees them
    // before it, and sees Tab at all.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this); // before the controls go: no key rules on a half window
}

void MainWindow::CreateControls()
{
    // Reverse form order: the last row first. Qt stacks each new child on top, which already
    // gives form order; StackControls sets it explicitly all the same.
    controls_.reserve(kMainWindowForm.size());
    for (auto row = kMainWindowForm.rbegin(); row != kMainWindowForm.rend(); ++row) {
        QObject *object = nullptr;
        switch (row->kind) {
        case ControlKind::Button: {
            auto *key = new Button(this);
            ApplyKeyRow(*key, *row);
            object = key;
            break;
        }
        case ControlKind::TransLabel: {
            auto *label = new TransLabel(this);
            ApplyLabelRow(*label, *row);
            object = label;
            break;
        }
        case ControlKind::EditBox: {
            auto *entry = new EditBox(this);
            ApplyEntryRow(*entry);
            object = entry;
            break;
        }
        case ControlKind::Timer:
            object = new Timer(kClockForm.period, this); // counts from here
            break;
        }
        object->setObjectName(QString::fromUtf8(row->objectName));
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setGeometry(row->left, row->top, row->width, row->height);
        controls_.push_back({&*row, object});
    }
    std::reverse(controls_.begin(), controls_.end()); // kept in form order from here on
}

void MainWindow::StackControls()
{
    // From the last row up, each raised above all before it: row 1 ends on top.
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control) {
        if (auto *widget = qobject_cast<QWidget *>(control->object))
            widget->raise();
    }
}

void MainWindow::ApplyKeyRow(Button &key, const ControlRow &row)
{
    const KeyRow &properties = PropertiesOf(kKeyForm, row.objectName);
    key.setText(QString::fromUtf8(properties.caption));
    key.SetPicture(QString::fromUtf8(properties.picture)); // "按钮" stays if it does not decode
    key.SetKind(properties.kind);
    key.SetHorizontalAlign(properties.horizontalAlign);
    key.SetVerticalAlign(properties.verticalAlign);
    // The table's names are marked for translation in the context "Keys".
    key.setAccessibleName(QCoreApplication::translate("Keys", properties.accessibleName));
    if (!row.tabStop)
        key.setFocusPolicy(Qt::NoFocus); // a left press still gives it the focus
}

void MainWindow::ApplyLabelRow(TransLabel &label, const ControlRow &row)
{
    const LabelRow &properties = PropertiesOf(kLabelForm, row.objectName);
    label.SetCaption(QString::fromUtf8(properties.caption));
    label.SetTextColour(properties.textColour);
    label.SetLabelFont(properties.font ? std::optional(DescriptionOf(*properties.font))
                                       : std::nullopt);
    label.SetEffect(properties.effect);
    label.SetHorizontalAlign(properties.horizontalAlign);
    label.SetVerticalAlign(properties.verticalAlign);
    label.SetWordWrap(properties.wordWrap);
    if (std::string_view(row.objectName) == kDisplayLabelName) // its name is the entry it shows
        label.setAccessibleDescription(
            QCoreApplication::translate("Display", "the entry or the last result"));
}

void MainWindow::ApplyEntryRow(EditBox &entry)
{
    entry.setFont(MakeFont(DescriptionOf(kEntryBoxForm.font)));
    QPalette colours = entry.palette();
    colours.setColor(QPalette::Text, ColourFromValue(kEntryBoxForm.textColour));
    colours.setColor(QPalette::Base, ColourFromValue(kEntryBoxForm.backgroundColour));
    entry.setPalette(colours);
    entry.setAlignment(HorizontalFlag(kEntryBoxForm.horizontalAlign) | Qt::AlignVCenter);
    entry.setFrame(kEntryBoxForm.frame);
    entry.WriteContent(QStringToText(QString::fromUtf8(kEntryBoxForm.content)));
}

const MainWindow::Created *MainWindow::Find(std::string_view formName) const
{
    const auto found = std::find_if(controls_.begin(), controls_.end(), [formName](const auto &c) {
        return formName == c.row->objectName;
    });
    return found == controls_.end() ? nullptr : &*found;
}

QWidget *MainWindow::Control(std::string_view formName) const
{
    const Created *control = Find(formName);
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
    const Created *control = Find(kClockName);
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

bool MainWindow::QueryClose()
{
    return true; // no action is bound to the close query: the request is granted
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
            // once this handler returns. No close query is made.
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this && widget->isEnabled())
            return ApplyKeyRules(*static_cast<QKeyEvent *>(event)); // true: consumed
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (QueryClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::DecodeSkin()
{
    const qreal ratio = devicePixelRatioF() > 1 ? 2 : 1;
    if (skinDecoded_ && ratio == skinRatio_)
        return;
    skinDecoded_ = true;
    skinRatio_ = ratio;
    QImage picture;
    if (ratio > 1) {
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture2x));
        picture.setDevicePixelRatio(2);
    }
    if (picture.isNull())
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture));
    // Converted once to the screen's own format; every paint reuses it.
    skin_ = picture.isNull() ? QPixmap() : QPixmap::fromImage(std::move(picture));
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    DecodeSkin();
    QPainter painter(this);
    // Where the picture cannot be decoded the window shows the platform's control-face colour.
    PaintTiled(painter, skin_, size(), event->region(), palette().color(QPalette::Button));
}

} // namespace deskcalc
