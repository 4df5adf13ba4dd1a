// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// A long run of random mouse and keyboard input on the real window. Every click of the window's
// keys is told to two references: a second Calculator with no window (TextHolder and
// RecordingDisplay), which the window must follow exactly, and a model of the key rules written
// here from scratch (KeyModel), so that a fault of the engine itself, which both Calculators
// would share, shows too. After each event the window must show what both show.
//
// DESKCALC_SOAK_SEED picks the run (with one standard library, one seed gives the same events) and
// DESKCALC_SOAK_EVENTS its length. A failure names the seed, the event and the events before it:
// the same seed with DESKCALC_SOAK_EVENTS set to that event's number replays it and stops there.
//
// The run never ends the program on its way: Esc without modifiers is not drawn, and a left press
// drawn on EXIT is drawn again elsewhere (right and middle presses on EXIT stay in: they must do
// nothing). One window and one engine therefore last the whole run, and the program ends once,
// at the end, by Esc followed by the exit processing.

#include "button.h"
#include "edit_box.h"
#include "font_description.h"
#include "gbk.h"
#include "main_window.h"
#include "shell.h"
#include "text_holder.h"
#include "trans_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace deskcalc;

namespace {

constexpr quint64 kDefaultSeed = 20240611;
constexpr quint64 kDefaultEvents = 100000;
constexpr std::size_t kEventsRecalled = 16; // shown with a failure

// The keys by their Key value: index i is static_cast<Key>(i).
constexpr std::size_t kKeyCount = kKeyNames.size();
constexpr int kClearKey =
    static_cast<int>(Key::Clear); // Enter presses it when no key has the focus

// The keys in Tab order, written out here rather than taken from the window.
constexpr auto kTabOrder = std::to_array<const char *>({
    "按钮1",
    "按钮2",
    "按钮3",
    "按钮4",
    "按钮5",
    "按钮6",
    "按钮7",
    "按钮8",
    "按钮9",
    "按钮10",
    "按钮11",
    "按钮12",
    "按钮13",
    "按钮14",
    "按钮15",
    "按钮16",
    "按钮17",
    "按钮18",
});

// The engine on its own, with the window-less entry and display.
struct Reference {
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc{entry, display};
};

// The key rules worked out again, on their own: the entry as typed, the operator pending, the
// font rule, and the result of an operation wherever it is exact without any rounding (whole
// numbers of up to 15 digits, a result below 10^13 and no negative zero). Any other result is not
// known here: the model then takes the window's entry as it is and counts it as unchecked.
class KeyModel
{
public:
    enum class Font { Form, Small, Large }; // as the form gives it, 15 points or 18 points bold

    std::string entry;
    char pending = 0; // '+', '-', '*', '/' or none
    Font font = Font::Form;
    std::size_t checkedResults = 0;
    std::size_t uncheckedResults = 0;

    // Presses the key; when the result of an equals key is not known here, `shown` gives it.
    void Press(Key key, const std::function<std::string()> &shown)
    {
        switch (key) {
        case Key::Point:
            if (replace_ || entry.empty())
                entry = "0.";
            else if (entry.size() < kEntryLimit)
                entry += '.';
            replace_ = false;
            break;
        case Key::Plus:
        case Key::Minus:
        case Key::Times:
        case Key::Divide:
            first_ = WholeNumber(entry);
            pending = key == Key::Plus    ? '+'
                      : key == Key::Minus ? '-'
                      : key == Key::Times ? '*'
                                          : '/';
            replace_ = true;
            break;
        case Key::Equals:
            Equals(shown);
            break;
        case Key::Delete:
            if (!entry.empty())
                entry.pop_back();
            break;
        case Key::Clear:
            entry.clear();
            break;
        default: // the digits, in order from Key::Digit0
            if (replace_)
                entry.clear();
            if (entry.size() < kEntryLimit)
                entry += static_cast<char>('0' + static_cast<int>(key));
            replace_ = false;
            break;
        }
    }

private:
    static constexpr std::size_t kEntryLimit = 17;

    // The entry as a whole number when it is one that a double holds exactly: up to 15 digits,
    // maybe a sign before them and a point after them; the empty entry reads as 0.
    static std::optional<long long> WholeNumber(const std::string &text)
    {
        if (text.empty())
            return 0;
        std::size_t at = text[0] == '-' ? 1 : 0;
        std::size_t digits = 0;
        long long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (at < text.size() && text[at] == '.')
            ++at;
        if (digits == 0 || digits > 15 || at != text.size())
            return std::nullopt;
        if (text[0] == '-' && value == 0)
            return std::nullopt; // minus zero: its text is the converter's to choose
        return text[0] == '-' ? -value : value;
    }

    std::optional<long long> Result(long long second) const
    {
        if (!first_)
            return std::nullopt;
        const long long first = *first_;
        long long result = 0;
        switch (pending) {
        case '+':
            result = first + second;
            break;
        case '-':
            result = first - second;
            break;
        case '*':
            if ((first == 0 && second < 0) || (second == 0 && first < 0))
                return std::nullopt; // minus zero
            if (first != 0 && std::llabs(second) > 9'999'999'999'999LL / std::llabs(first))
                return std::nullopt;
            result = first * second;
            break;
        default: // '/'
            if (second == 0 || first % second != 0 || (first == 0 && second < 0))
                return std::nullopt;
            result = first / second;
            break;
        }
        if (std::llabs(result) > 9'999'999'999'999LL)
            return std::nullopt; // 14 digits and more are rounded to 13
        return result;
    }

    void Equals(const std::function<std::string()> &shown)
    {
        if (pending) {
            const std::optional<long long> second = WholeNumber(entry);
            const std::optional<long long> result = second ? Result(*second) : std::nullopt;
            if (result) {
                entry = std::to_string(*result);
                ++checkedResults;
            } else {
                entry = shown();
                ++uncheckedResults;
            }
            replace_ = true;
        }
        if (entry.size() > 16)
            font = Font::Small;
        else if (entry.size() < 16)
            font = Font::Large;
    }

    bool replace_ = false;
    std::optional<long long> first_ = 0; // nullopt: not a number known here
};

// Combinations that the window's rules leave alone and that no control takes: each must change
// nothing at all (no click, the focus where it was).
struct KeyCombination {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const auto kDoNothing = std::to_array<KeyCombination>({
    {Qt::Key_Escape, Qt::ShiftModifier},
    {Qt::Key_Escape, Qt::ControlModifier},
    {Qt::Key_Escape, Qt::AltModifier},
    {Qt::Key_Return, Qt::ControlModifier},
    {Qt::Key_Return, Qt::AltModifier},
    {Qt::Key_Return, Qt::ShiftModifier},
    {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    {Qt::Key_Tab, Qt::ControlModifier},
    {Qt::Key_Tab, Qt::AltModifier},
    {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_F1, Qt::NoModifier},
    {Qt::Key_7, Qt::NoModifier},
    {Qt::Key_0, Qt::KeypadModifier},
    {Qt::Key_Plus, Qt::NoModifier},
    {Qt::Key_Equal, Qt::NoModifier},
    {Qt::Key_Period, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier},
    {Qt::Key_Delete, Qt::NoModifier},
    {Qt::Key_C, Qt::NoModifier},
    {Qt::Key_C, Qt::AltModifier},
    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Shift, Qt::ShiftModifier},
    {Qt::Key_Control, Qt::ControlModifier},
});

// Reads a whole number from the environment, or the default when it is not set.
std::optional<quint64> NumberFromEnvironment(const char *name, quint64 fallback)
{
    const QByteArray value = qgetenv(name).trimmed();
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    const quint64 number = value.toULongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

// Opens nothing: counts the pages the link asked for.
class PageCounter : public QObject
{
    Q_OBJECT

public:
    int opened = 0;

public slots:

    void Open(const QUrl &) { ++opened; }
};

// What one event must have done, where it can be told beforehand; the engine check holds after
// every event in any case.
struct Expected {
    std::optional<std::vector<int>> clicks; // the keys that clicked, in order
    bool focusKnown = false;
    QPointer<QWidget> focus;
    std::optional<int> linkPresses;
};

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Shell> shell_;
    Reference reference_;
    KeyModel model_;
    std::optional<FontDescription> formFont_; // the display's font as the form gives it
    PageCounter pages_;
    QPointer<MainWindow> window_;
    QWindow *handle_ = nullptr;
    std::array<Button *, kKeyCount> keys_{};
    std::array<QWidget *, kTabOrder.size()> tabOrder_{};
    QWidget *exit_ = nullptr;
    QWidget *link_ = nullptr;
    QPoint place_;
    std::mt19937_64 random_;

    // What the window reported during the current event.
    std::vector<int> clicks_;
    int linkPresses_ = 0;
    QStringList strays_; // clicks from anything but a key
    int linkPressesInAll_ = 0;

    std::deque<QString> recent_;
    QString trouble_; // what went wrong on the way, for the check after the event

    int Draw(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

    bool Chance(int percent) { return Draw(0, 99) < percent; }

    template <typename Items> const auto &Pick(const Items &items)
    {
        return items[std::size_t(Draw(0, int(std::size(items)) - 1))];
    }

    Qt::KeyboardModifiers SomeModifiers()
    {
        if (Chance(80))
            return Qt::NoModifier;
        const int bits = Draw(1, 7);
        return (bits & 1 ? Qt::ControlModifier : Qt::NoModifier) |
               (bits & 2 ? Qt::ShiftModifier : Qt::NoModifier) |
               (bits & 4 ? Qt::AltModifier : Qt::NoModifier);
    }

    int KeyAt(QPoint at) const
    {
        QWidget *under = window_->childAt(at);
        for (std::size_t key = 0; key < keys_.size(); ++key) {
            if (keys_[key] == under)
                return int(key);
        }
        return -1;
    }

    // A point of the window, not on EXIT and not (0, 0), which QTest reads as "the middle".
    template <typename Accept> QPoint PointWhere(QRect area, Accept accept)
    {
        area &= window_->rect();
        for (;;) {
            const QPoint at(Draw(area.left(), area.right()), Draw(area.top(), area.bottom()));
            if (!at.isNull() && window_->childAt(at) != exit_ && accept(at))
                return at;
        }
    }

    QPoint InsideKey(int key)
    {
        return PointWhere(keys_[std::size_t(key)]->geometry(), [](QPoint) { return true; });
    }

    // Within a few pixels of the key's edges, inside or out.
    QPoint NearKey(int key)
    {
        const QRect area = keys_[std::size_t(key)]->geometry();
        const int margin = 6;
        return PointWhere(area.adjusted(-margin, -margin, margin, margin), [&](QPoint at) {
            return !area.adjusted(margin, margin, -margin, -margin).contains(at);
        });
    }

    QPoint OffKey(int key)
    {
        const QRect area = keys_[std::size_t(key)]->geometry();
        return PointWhere(window_->rect(), [&](QPoint at) { return !area.contains(at); });
    }

    QPoint OffKeys()
    {
        return PointWhere(window_->rect(), [this](QPoint at) { return KeyAt(at) < 0; });
    }

    void Note(QString event)
    {
        recent_.push_back(std::move(event));
        if (recent_.size() > kEventsRecalled)
            recent_.pop_front();
    }

    static QString At(QPoint at) { return QStringLiteral(" at (%1, %2)").arg(at.x()).arg(at.y()); }

    static QString To(QPoint at) { return QStringLiteral(" to (%1, %2)").arg(at.x()).arg(at.y()); }

    static QString With(Qt::KeyboardModifiers modifiers)
    {
        QString text;
        if (modifiers & Qt::ControlModifier)
            text += QStringLiteral(" +Ctrl");
        if (modifiers & Qt::ShiftModifier)
            text += QStringLiteral(" +Shift");
        if (modifiers & Qt::AltModifier)
            text += QStringLiteral(" +Alt");
        return text;
    }

    static QString KeyName(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return QKeySequence(QKeyCombination(modifiers, key)).toString();
    }

    QWidget *Focus() const { return QApplication::focusWidget(); }

    Expected FocusStays()
    {
        Expected expected;
        expected.focusKnown = true;
        expected.focus = Focus();
        return expected;
    }

    // --- The events. Each does one thing a person could do and says what it must have done.

    // A left click at a point near or on a key: the key under the point clicks, nothing else.
    Expected ClickNearAKey()
    {
        const int aimed = Draw(0, int(keys_.size()) - 1);
        const QPoint at = Chance(75) ? InsideKey(aimed) : NearKey(aimed);
        const Qt::KeyboardModifiers modifiers = SomeModifiers();
        const int key = KeyAt(at);
        Expected expected;
        if (key >= 0) {
            expected.clicks = std::vector<int>{key};
            expected.focusKnown = true;
            expected.focus = keys_[std::size_t(key)];
        } else {
            expected = FocusStays();
            expected.clicks = std::vector<int>{};
        }
        expected.linkPresses = window_->childAt(at) == link_ ? 1 : 0;
        Note(QStringLiteral("click") + At(at) + With(modifiers));
        QTest::mouseClick(handle_, Qt::LeftButton, modifiers, at);
        return expected;
    }

    // Press on a key, move off it, release off it or back on it: only a release on it clicks.
    Expected PressAndLeaveAKey()
    {
        const int key = Draw(0, int(keys_.size()) - 1);
        const QPoint pressAt = InsideKey(key);
        // Now and then off the window altogether, above it or left of it.
        const QPoint awayAt = !Chance(15)  ? OffKey(key)
                              : Chance(50) ? QPoint(Draw(-40, -1), Draw(0, window_->height() - 1))
                                           : QPoint(Draw(0, window_->width() - 1), Draw(-40, -1));
        const bool comesBack = Chance(40);
        const QPoint releaseAt = comesBack ? InsideKey(key) : awayAt;
        Note(QStringLiteral("press") + At(pressAt) + QStringLiteral(", move") + To(awayAt) +
             (comesBack ? QStringLiteral(", move back") + To(releaseAt) : QString()) +
             QStringLiteral(", release") + At(releaseAt));
        QTest::mousePress(handle_, Qt::LeftButton, {}, pressAt);
        QTest::mouseMove(handle_, awayAt);
        if (comesBack)
            QTest::mouseMove(handle_, releaseAt);
        QTest::mouseRelease(handle_, Qt::LeftButton, {}, releaseAt);
        Expected expected;
        expected.clicks = comesBack ? std::vector<int>{key} : std::vector<int>{};
        expected.focusKnown = true;
        expected.focus = keys_[std::size_t(key)];
        expected.linkPresses = 0;
        return expected;
    }

    // A double click clicks the key under it twice; its second press raises nothing, so the
    // link opens the page once.
    Expected DoubleClick()
    {
        const int aimed = Draw(0, int(keys_.size()) - 1);
        const QPoint at = Chance(75) ? InsideKey(aimed) : NearKey(aimed);
        const int key = KeyAt(at);
        Expected expected = FocusStays();
        if (key >= 0)
            expected.focus = keys_[std::size_t(key)];
        expected.clicks = key >= 0 ? std::vector<int>{key, key} : std::vector<int>{};
        expected.linkPresses = window_->childAt(at) == link_ ? 1 : 0;
        Note(QStringLiteral("double click") + At(at));
        QTest::mouseDClick(handle_, Qt::LeftButton, {}, at);
        return expected;
    }

    // A press on the body, the display or the link, held and dragged or not: no key clicks, the
    // focus stays and the window does not move (checked after every event).
    Expected PressOffTheKeys()
    {
        const QPoint at = OffKeys();
        const Qt::KeyboardModifiers modifiers = SomeModifiers();
        Expected expected = FocusStays();
        expected.clicks = std::vector<int>{};
        expected.linkPresses = window_->childAt(at) == link_ ? 1 : 0;
        QTest::mousePress(handle_, Qt::LeftButton, modifiers, at);
        QPoint releaseAt = at;
        if (Chance(50)) {
            releaseAt = PointWhere(window_->rect(), [](QPoint) { return true; });
            QTest::mouseMove(handle_, releaseAt);
        }
        QTest::mouseRelease(handle_, Qt::LeftButton, modifiers, releaseAt);
        Note(QStringLiteral("press") + At(at) + With(modifiers) + QStringLiteral(", release") +
             At(releaseAt));
        return expected;
    }

    // Right and middle clicks anywhere, EXIT included, click nothing and raise nothing.
    Expected OtherButton()
    {
        const QPoint at(Draw(1, window_->width() - 1), Draw(1, window_->height() - 1));
        const Qt::MouseButton button = Chance(70) ? Qt::RightButton : Qt::MiddleButton;
        Note(QString::fromLatin1(button == Qt::RightButton ? "right click" : "middle click") +
             At(at));
        if (Chance(20))
            QTest::mouseDClick(handle_, button, {}, at);
        else
            QTest::mouseClick(handle_, button, {}, at);
        Expected expected;
        expected.clicks = std::vector<int>{};
        expected.linkPresses = 0;
        return expected;
    }

    // Tab and Shift+Tab: round the keys from 按钮1 to 按钮18; from the display Tab goes to 按钮1
    // and Shift+Tab stays.
    Expected Tab()
    {
        const auto &cycle = tabOrder_;
        const bool forward = Chance(50);
        Expected expected;
        expected.clicks = std::vector<int>{};
        expected.focusKnown = true;
        const auto at = std::find(cycle.begin(), cycle.end(), Focus());
        if (at != cycle.end()) {
            const auto index = std::size_t(at - cycle.begin());
            expected.focus = cycle[(index + (forward ? 1 : cycle.size() - 1)) % cycle.size()];
        } else {
            expected.focus = forward ? cycle.front() : Focus();
        }
        if (forward) {
            Note(QStringLiteral("Tab"));
            QTest::keyClick(handle_, Qt::Key_Tab);
        } else if (Chance(50)) {
            Note(QStringLiteral("Shift+Backtab")); // as X11 reports Shift+Tab
            QTest::keyClick(handle_, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            Note(QStringLiteral("Shift+Tab"));
            QTest::keyClick(handle_, Qt::Key_Tab, Qt::ShiftModifier);
        }
        return expected;
    }

    // Enter clicks the focused key, or 按钮18 when no key has the focus; held down, every
    // repeat clicks again.
    Expected Enter()
    {
        const bool keypad = Chance(30);
        const Qt::Key key = keypad ? Qt::Key_Enter : Qt::Key_Return;
        const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        const int repeats = Chance(10) ? Draw(1, 4) : 0;
        int target = kClearKey;
        for (std::size_t index = 0; index < keys_.size(); ++index) {
            if (keys_[index] == Focus())
                target = int(index);
        }
        Expected expected = FocusStays();
        expected.clicks = std::vector<int>(std::size_t(repeats + 1), target);
        Note(QString::fromLatin1(keypad ? "keypad Enter" : "Return") +
             (repeats ? QStringLiteral(" held, %1 repeats").arg(repeats) : QString()));
        QTest::keyPress(handle_, key, modifiers);
        for (int repeat = 0; repeat < repeats; ++repeat)
            QTest::simulateEvent(handle_, true, key, modifiers, QStringLiteral("\r"), true);
        QTest::keyRelease(handle_, key, modifiers);
        return expected;
    }

    // Space clicks the focused key and does nothing on the display.
    Expected Space()
    {
        int target = -1;
        for (std::size_t index = 0; index < keys_.size(); ++index) {
            if (keys_[index] == Focus())
                target = int(index);
        }
        Expected expected = FocusStays();
        expected.clicks = target >= 0 ? std::vector<int>{target} : std::vector<int>{};
        Note(QStringLiteral("Space"));
        QTest::keyClick(handle_, Qt::Key_Space);
        return expected;
    }

    Expected NothingToDo()
    {
        const KeyCombination &combination = Pick(kDoNothing);
        Expected expected = FocusStays();
        expected.clicks = std::vector<int>{};
        Note(KeyName(combination.key, combination.modifiers));
        QTest::keyClick(handle_, combination.key, combination.modifiers);
        return expected;
    }

    // Mixed-up sequences whose outcome is left to the widgets: keys held across a focus change,
    // a key pressed while the mouse holds another, modified Space, the arrow keys.
    Expected Tangle()
    {
        switch (Draw(0, 4)) {
        case 0:
            Note(QStringLiteral("Space down, Tab, Space up"));
            QTest::keyPress(handle_, Qt::Key_Space);
            QTest::keyClick(handle_, Qt::Key_Tab);
            QTest::keyRelease(handle_, Qt::Key_Space);
            break;
        case 1: {
            const QPoint at = InsideKey(Draw(0, int(keys_.size()) - 1));
            const bool enter = Chance(50);
            Note(QStringLiteral("press") + At(at) +
                 QString::fromLatin1(enter ? ", Return, release" : ", Space, release"));
            QTest::mousePress(handle_, Qt::LeftButton, {}, at);
            QTest::keyClick(handle_, enter ? Qt::Key_Return : Qt::Key_Space);
            QTest::mouseRelease(handle_, Qt::LeftButton, {}, at);
            break;
        }
        case 2: {
            const QPoint at = InsideKey(Draw(0, int(keys_.size()) - 1));
            Note(QStringLiteral("Space down, click") + At(at) + QStringLiteral(", Space up"));
            QTest::keyPress(handle_, Qt::Key_Space);
            QTest::mouseClick(handle_, Qt::LeftButton, {}, at);
            QTest::keyRelease(handle_, Qt::Key_Space);
            break;
        }
        case 3: {
            const Qt::KeyboardModifiers modifiers =
                Pick(std::array{Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier});
            Note(QStringLiteral("Space") + With(modifiers));
            QTest::keyClick(handle_, Qt::Key_Space, modifiers);
            break;
        }
        default: {
            const Qt::Key arrow =
                Pick(std::array{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down});
            Note(KeyName(arrow));
            QTest::keyClick(handle_, arrow);
            break;
        }
        }
        return {};
    }

    // Another window takes the activation and gives it back: the focus comes back where it was.
    Expected AwayAndBack(QWidget &other)
    {
        Expected expected = FocusStays();
        expected.clicks = std::vector<int>{};
        Note(QStringLiteral("another window active, then this one again"));
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other) || window_->isActiveWindow())
            trouble_ = QStringLiteral("the other window did not take the activation");
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.data()))
            trouble_ = QStringLiteral("the window did not become active again");
        return expected;
    }

    // Empty when the window agrees with the engine and with what the event had to do.
    QString Disagreement(const Expected &expected) const
    {
        if (!window_)
            return QStringLiteral("the window is gone");
        QString found;
        if (!trouble_.isEmpty())
            found += QStringLiteral("\n  ") + trouble_;
        auto differs = [&found](const QString &what, const QString &window, const QString &engine) {
            found +=
                QStringLiteral("\n  %1: window \"%2\", engine \"%3\"").arg(what, window, engine);
        };
        auto differsFromModel = [&found](const QString &what, const QString &window,
                                         const QString &model) {
            found += QStringLiteral("\n  %1: window \"%2\", model \"%3\"").arg(what, window, model);
        };
        auto unexpected = [&found](const QString &what, const QString &got, const QString &wanted) {
            found += QStringLiteral("\n  %1: %2, expected %3").arg(what, got, wanted);
        };
        const QString caption = window_->Display()->Caption();
        const QString engineCaption = TextToQString(reference_.display.LastCaption());
        if (caption != engineCaption)
            differs(QStringLiteral("caption"), caption, engineCaption);
        const Text entry = window_->Entry()->ReadContent();
        if (entry != reference_.entry.ReadContent())
            differs(QStringLiteral("entry"), TextToQString(entry),
                    TextToQString(reference_.entry.ReadContent()));
        const std::optional<FontDescription> font = window_->Display()->LabelFont();
        const int height = PointsToHeight(reference_.display.FontSize(), ScreenDotsPerInchY());
        const int weight = reference_.display.Bold() ? 700 : 0;
        const QString face = TextToQString(reference_.display.Face());
        if (!font || font->height != height || font->weight != weight || font->faceName != face)
            differs(QStringLiteral("display font"),
                    font ? QStringLiteral("%1 %2 %3")
                               .arg(font->faceName)
                               .arg(font->height)
                               .arg(font->weight)
                         : QStringLiteral("none"),
                    QStringLiteral("%1 %2 %3").arg(face).arg(height).arg(weight));
        const Text modelEntry(model_.entry.begin(), model_.entry.end());
        if (entry != modelEntry)
            differsFromModel(QStringLiteral("entry"), TextToQString(entry),
                             TextToQString(modelEntry));
        if (caption != TextToQString(modelEntry))
            differsFromModel(QStringLiteral("caption"), caption, TextToQString(modelEntry));
        std::optional<FontDescription> modelFont = formFont_;
        if (model_.font != KeyModel::Font::Form) {
            const int points = model_.font == KeyModel::Font::Small ? 15 : 18;
            modelFont = FontDescription{QStringLiteral("微软雅黑"),
                                        PointsToHeight(points, ScreenDotsPerInchY()), 700};
        }
        if (!font || !modelFont || font->height != modelFont->height ||
            font->weight != modelFont->weight || font->faceName != modelFont->faceName)
            differsFromModel(QStringLiteral("display font"),
                             font ? QStringLiteral("%1 %2 %3")
                                        .arg(font->faceName)
                                        .arg(font->height)
                                        .arg(font->weight)
                                  : QStringLiteral("none"),
                             modelFont ? QStringLiteral("%1 %2 %3")
                                             .arg(modelFont->faceName)
                                             .arg(modelFont->height)
                                             .arg(modelFont->weight)
                                       : QStringLiteral("none"));
        // The operands, the flag and the pending operator show in the captions of the keys that
        // follow: the results above compare them.
        if (!strays_.isEmpty())
            found +=
                QStringLiteral("\n  clicked, not a key: ") + strays_.join(QStringLiteral(", "));
        if (window_->pos() != place_)
            found += QStringLiteral("\n  the window moved");
        if (pages_.opened != linkPressesInAll_)
            found += QStringLiteral("\n  %1 pages opened for %2 presses on the link")
                         .arg(pages_.opened)
                         .arg(linkPressesInAll_);
        auto names = [](const std::vector<int> &keys) {
            QStringList list;
            for (int key : keys)
                list << QString::fromUtf8(KeyControlName(static_cast<Key>(key)));
            return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
        };
        if (expected.clicks && *expected.clicks != clicks_)
            unexpected(QStringLiteral("clicks"), names(clicks_), names(*expected.clicks));
        if (expected.linkPresses && *expected.linkPresses != linkPresses_)
            unexpected(QStringLiteral("presses on the link"), QString::number(linkPresses_),
                       QString::number(*expected.linkPresses));
        if (expected.focusKnown && Focus() != expected.focus) {
            auto name = [](const QWidget *widget) {
                return widget ? widget->objectName() : QStringLiteral("nothing");
            };
            unexpected(QStringLiteral("focus"), name(Focus()), name(expected.focus));
        }
        return found;
    }

private slots:

    void initTestCase()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages_, "Open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void WindowKeepsShowingWhatTheEngineShows()
    {
        const std::optional<quint64> seed =
            NumberFromEnvironment("DESKCALC_SOAK_SEED", kDefaultSeed);
        QVERIFY2(seed, "DESKCALC_SOAK_SEED must be a whole number from 0 to 18446744073709551615");
        const std::optional<quint64> events =
            NumberFromEnvironment("DESKCALC_SOAK_EVENTS", kDefaultEvents);
        QVERIFY2(events && *events <= 100000000,
                 "DESKCALC_SOAK_EVENTS must be a whole number from 0 to 100000000");
        random_.seed(*seed);
        qInfo("seed %llu, %llu events", static_cast<unsigned long long>(*seed),
              static_cast<unsigned long long>(*events));

        shell_ = std::make_unique<Shell>();
        shell_->Load();
        window_ = shell_->Window();
        QVERIFY(window_);
        QVERIFY(QTest::qWaitForWindowActive(window_.data()));
        handle_ = window_->windowHandle();
        for (std::size_t key = 0; key < kKeyCount; ++key) {
            keys_[key] = window_->Key(KeyControlName(static_cast<Key>(key)));
            QVERIFY2(keys_[key], KeyControlName(static_cast<Key>(key)));
        }
        for (std::size_t place = 0; place < kTabOrder.size(); ++place) {
            tabOrder_[place] = window_->Key(kTabOrder[place]);
            QVERIFY2(tabOrder_[place], kTabOrder[place]);
        }
        exit_ = window_->Label(kExitLabelName);
        link_ = window_->Label(kLinkLabelName);
        QVERIFY(exit_ && link_);
        // Connected after the shell's own connections, so that the window's action has run when
        // the engine hears of it.
        for (QAbstractButton *button : window_->findChildren<QAbstractButton *>()) {
            const auto key = std::find(keys_.begin(), keys_.end(), button);
            if (key == keys_.end()) {
                connect(button, &QAbstractButton::clicked, this,
                        [this, button] { strays_ << button->objectName(); });
                continue;
            }
            connect(button, &QAbstractButton::clicked, this, [this, index = key - keys_.begin()] {
                clicks_.push_back(int(index));
                Press(reference_.calc, static_cast<Key>(index));
                model_.Press(static_cast<Key>(index), [this] {
                    const Text shown = window_->Entry()->ReadContent();
                    return std::string(shown.begin(), shown.end());
                });
            });
        }
        connect(window_.data(), &MainWindow::ControlPressed, this, [this](QWidget *control) {
            if (control == link_) {
                ++linkPresses_;
                ++linkPressesInAll_;
            }
        });
        place_ = window_->pos();
        formFont_ = window_->Display()->LabelFont();

        QWidget other; // the window the user switches to and back from
        other.setGeometry(0, 0, 100, 100);
        other.show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.data()));

        const QString before = Disagreement({});
        QVERIFY2(before.isEmpty(), qPrintable(QStringLiteral("at start-up:") + before));

        for (quint64 event = 1; event <= *events; ++event) {
            clicks_.clear();
            linkPresses_ = 0;
            trouble_.clear();
            reference_.display.ClearCalls(); // only the state after the calls matters here
            const int kind = Draw(0, 999);
            Expected expected;
            if (kind < 330)
                expected = ClickNearAKey();
            else if (kind < 410)
                expected = PressAndLeaveAKey();
            else if (kind < 470)
                expected = DoubleClick();
            else if (kind < 560)
                expected = PressOffTheKeys();
            else if (kind < 590)
                expected = OtherButton();
            else if (kind < 700)
                expected = Tab();
            else if (kind < 790)
                expected = Enter();
            else if (kind < 880)
                expected = Space();
            else if (kind < 950)
                expected = NothingToDo();
            else if (kind < 997)
                expected = Tangle();
            else
                expected = AwayAndBack(other);

            const QString disagreement = Disagreement(expected);
            if (!disagreement.isEmpty()) {
                QString report = QStringLiteral("seed %1, event %2 of %3:%4\n  last events:")
                                     .arg(*seed)
                                     .arg(event)
                                     .arg(*events)
                                     .arg(disagreement);
                quint64 number = event - recent_.size();
                for (const QString &line : recent_)
                    report += QStringLiteral("\n    %1 %2").arg(++number).arg(line);
                QFAIL(qPrintable(report));
            }
        }

        // Most results are whole numbers the model works out itself (with 20000 events, 451 of
        // 712): a model that took every result from the window would check nothing.
        qInfo("results checked by the model: %zu, taken from the window: %zu",
              model_.checkedResults, model_.uncheckedResults);
        QVERIFY2(model_.checkedResults >= model_.uncheckedResults,
                 qPrintable(QStringLiteral("only %1 of %2 results checked by the model")
                                .arg(model_.checkedResults)
                                .arg(model_.checkedResults + model_.uncheckedResults)));

        // The end a user makes: Esc takes the window, then the exit processing releases the
        // calculator the long run left behind (the sanitizer build sees it touch nothing of the
        // window that is gone).
        QTest::keyClick(handle_, Qt::Key_Escape);
        QTRY_VERIFY(!window_);
        QCOMPARE(shell_->Window(), nullptr);
        QCOMPARE(shell_->EndProgram(0), 0);
        QCOMPARE(shell_->EndProgram(0), 0);
        shell_.reset();
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
