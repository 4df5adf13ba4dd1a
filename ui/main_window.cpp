// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow itself: built from the form table, its controls found by role or form name, and
// its close and destruction.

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
#include <QScreen>
#include <algorithm>

namespace deskcalc {

namespace {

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

    CreateControls();
    StackControls();
    for (const Created &control : controls_) {
        if (auto *widget = qobject_cast<QWidget *>(control.object))
            widget->setVisible(control.row->shown);
    }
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
    if (std::string_view(row.objectName) == kDisplayLabelName) {
        // Named "display" and the entry it shows; screen readers hear each new entry.
        label.SetScreenReaderDisplay(QCoreApplication::translate("Display", "display"),
                                     QCoreApplication::translate("Display", "empty"));
        label.setAccessibleDescription(
            QCoreApplication::translate("Display", "the entry or the last result"));
    } else if (std::string_view(row.objectName) == kLinkLabelName) {
        // Its caption is two circle signs and spaces: named for where a press on it goes.
        label.SetScreenReaderLink(QCoreApplication::translate("Link", "maker's web page"));
    }
}

void MainWindow::ApplyEntryRow(EditBox &entry)
{
    entry.setFont(MakeFont(DescriptionOf(kEntryBoxForm.font)));
    QPalette colours = entry.palette();
    colours.setColor(QPalette::Text, ColourFromValue(kEntryBoxForm.textColour));
    colours.setColor(QPalette::Base, ColourFromValue(kEntryBoxForm.backgroundColour));
    entry.setPalette(colours);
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (QueryClose())
        event->accept();
    else
        event->ignore();
}

} // namespace deskcalc
