// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow: its form, its stacking, its skin and its key rules, driven through real key and
// mouse events on the offscreen platform.

#include "button.h"
#include "edit_box.h"
#include "main_window.h"
#include "timer.h"
#include "trans_label.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>

using namespace deskcalc;

namespace {

// Records the children a MainWindow gets while it is being built, in the order they come.
class ChildRecorder : public QObject
{
public:
    std::vector<QObject *> children;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<MainWindow *>(watched))
            children.push_back(static_cast<QChildEvent *>(event)->child());
        return false;
    }
};

QStringList NamesOf(const std::vector<QObject *> &objects)
{
    QStringList names;
    for (const QObject *object : objects)
        names << object->objectName();
    return names;
}

// The window's controls that are widgets, in the order of the form's rows (the timer is none).
std::vector<QWidget *> ControlWidgets(const MainWindow &window)
{
    std::vector<QWidget *> widgets;
    for (const ControlRow &row : kMainWindowForm) {
        if (QWidget *control = window.Control(row.objectName))
            widgets.push_back(control);
    }
    return widgets;
}

// The form names of the rows of those kinds, in form order.
QStringList FormNames(std::initializer_list<ControlKind> kinds)
{
    QStringList names;
    for (const ControlRow &row : kMainWindowForm) {
        if (std::find(kinds.begin(), kinds.end(), row.kind) != kinds.end())
            names << QString::fromUtf8(row.objectName);
    }
    return names;
}

// Whether `shot` at `area` holds exactly the pixels of `skin` at `area` moved by `shift`.
bool SameAsSkin(const QImage &shot, const QImage &skin, const QRect &area, const QPoint &shift)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixel(x, y) != skin.pixel(x + shift.x(), y + shift.y()))
                return false;
        }
    }
    return true;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QPointer<MainWindow> window_;
    QElapsedTimer sinceCreation_; // started just before window_ is made

    // Shows the window and waits until it is active, as after start-up.
    void ShowActive()
    {
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    QWidget *Focused() const { return window_ ? window_->focusWidget() : nullptr; }

    QString FocusedName() const { return Focused() ? Focused()->objectName() : QString(); }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Through the platform window, as a real key press: it goes to the focused control.
        QTest::keyClick(window_->windowHandle(), Qt::Key(key), modifiers);
    }

private slots:

    void init()
    {
        sinceCreation_.start();
        window_ = new MainWindow;
    }

    void cleanup()
    {
        delete window_.data();
        QTest::qWait(0); // deferred deletes of a closed window
    }

    void WindowIsUndecoratedFixedAndUntitled()
    {
        QCOMPARE(window_->objectName(), QStringLiteral("MainWindow"));
        QVERIFY(window_->isWindow());
        QVERIFY(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window_->size(), QSize(283, 485));
        QCOMPARE(window_->minimumSize(), QSize(283, 485));
        QCOMPARE(window_->maximumSize(), QSize(283, 485));
        QCOMPARE(window_->windowTitle(), QString());
        QVERIFY(window_->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!window_->isVisible()); // created hidden
    }

    void CentredPlace_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << QPoint(818, 297);
        QTest::newRow("odd space rounds down") << QRect(0, 0, 1366, 768) << QPoint(541, 141);
        QTest::newRow("narrow screen: toward zero") << QRect(0, 0, 280, 480) << QPoint(-1, -2);
        QTest::newRow("screen right of another") << QRect(1920, 0, 1280, 1024) << QPoint(2418, 269);
    }

    void CentredPlace()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, place);
        QCOMPARE(deskcalc::CentredPlace(screen), place);
    }

    // The primary screen's output switched off at start: the screen has no size, the root
    // window keeps its own, and the window is centred on that instead of at (-141, -242).
    void CentringArea_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("root");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("a screen of a size")
            << QRect(1280, 0, 1280, 800) << QSize(2560, 800) << QPoint(1778, 157);
        QTest::newRow("screen without a size")
            << QRect(0, 0, 0, 0) << QSize(1280, 800) << QPoint(498, 157);
        QTest::newRow("no root either") << QRect() << QSize() << QPoint(-141, -242);
    }

    void CentringArea()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, root);
        QFETCH(QPoint, place);
        QCOMPARE(deskcalc::CentredPlace(deskcalc::CentringArea(screen, root)), place);
    }

    void WindowSitsCentredOnTheFullScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen, QRect(0, 0, 800, 800)); // the offscreen platform's screen
        ShowActive();
        QCOMPARE(window_->pos(), QPoint(258, 157));
    }

    // A few places a user sees; the skin test below pins every key to its face.
    void ControlSitsWhereTheFormSays_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("display") << "透明标签1" << QRect(14, 46, 255, 56);
        QTest::newRow("digit 7 key") << "按钮8" << QRect(10, 242, 61, 54);
        QTest::newRow("tall equals key") << "按钮11" << QRect(211, 361, 63, 113);
        QTest::newRow("wide 0 key") << "按钮1" << QRect(10, 421, 129, 55);
    }

    void ControlSitsWhereTheFormSays()
    {
        QFETCH(QString, objectName);
        QFETCH(QRect, geometry);
        const auto *control = window_->findChild<QWidget *>(objectName);
        QVERIFY2(control, qPrintable(objectName));
        QCOMPARE(control->geometry(), geometry);
    }

    // Every control is the window's own child, enabled, at its form row's place, and within the
    // window: nothing is cut off by the window's edge.
    void EveryControlLiesInsideTheWindow()
    {
        const std::vector<QWidget *> controls = ControlWidgets(*window_);
        QCOMPARE(controls.size(), std::size_t(22)); // 18 keys, 3 captions, the entry box
        for (const ControlRow &row : kMainWindowForm) {
            if (row.kind == ControlKind::Timer)
                continue;
            const QWidget *control = window_->Control(row.objectName);
            QVERIFY2(control, row.objectName);
            QCOMPARE(control->parentWidget(), window_.data());
            QVERIFY2(control->isEnabled(), row.objectName);
            QCOMPARE(control->geometry(), QRect(row.left, row.top, row.width, row.height));
            QVERIFY2(window_->rect().contains(control->geometry()), row.objectName);
        }
    }

    // Only the entry box is hidden; no two of the controls a user sees overlap, so every key
    // and caption can be pressed anywhere on it.
    void ShownControlsDoNotOverlap()
    {
        QStringList hidden;
        std::vector<QWidget *> shown;
        for (QWidget *control : ControlWidgets(*window_)) {
            if (control->isVisibleTo(window_))
                shown.push_back(control);
            else
                hidden << control->objectName();
        }
        QCOMPARE(hidden, QStringList{"编辑框1"});
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
        }
    }

    // Each key shows the skin's own face beneath it, so the keys blend into the skin: inside
    // its rim (where the key draws its default frame) the window looks exactly like the skin,
    // give or take the one-pixel shift by which some pictures are cut from the skin. A key moved
    // off its face, a wrong picture or a key without one shows other pixels.
    void KeysShowTheSkinBeneathThem()
    {
        const QImage skin =
            QImage(QStringLiteral(":/assets/skin.bmp")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!skin.isNull());
        const QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(283, 485));
        const QList<Button *> keys = window_->findChildren<Button *>();
        QCOMPARE(keys.size(), 18);
        constexpr int kRim = 4; // the face's rounded rim and the default frame drawn over it
        for (const Button *key : keys) {
            QVERIFY2(key->HasPicture(), qPrintable(key->objectName()));
            const QRect inside = key->geometry().adjusted(kRim, kRim, -kRim, -kRim);
            bool matches = false;
            for (int dy = -1; dy <= 1 && !matches; ++dy) {
                for (int dx = -1; dx <= 1 && !matches; ++dx)
                    matches = SameAsSkin(shot, skin, inside, QPoint(dx, dy));
            }
            QVERIFY2(matches, qPrintable(key->objectName() + " differs from the skin beneath it"));
        }
    }

    void ControlsAreCreatedInReverseFormOrder()
    {
        delete window_.data();
        ChildRecorder recorder;
        qApp->installEventFilter(&recorder);
        window_ = new MainWindow;
        qApp->removeEventFilter(&recorder);
        QStringList formOrder = FormNames({ControlKind::Button, ControlKind::EditBox,
                                           ControlKind::TransLabel, ControlKind::Timer});
        std::reverse(formOrder.begin(), formOrder.end());
        QCOMPARE(NamesOf(recorder.children), formOrder);
        // The zero key comes first and the EXIT caption last.
        QCOMPARE(recorder.children.front()->objectName(), QStringLiteral("按钮1"));
        QCOMPARE(recorder.children.back()->objectName(), QStringLiteral("透明标签3"));
    }

    void ControlsAreStackedInFormOrder()
    {
        QStringList topFirst;
        const QObjectList children = window_->children(); // bottom of the stack first
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if ((*child)->isWidgetType())
                topFirst << (*child)->objectName();
        }
        QCOMPARE(topFirst,
                 FormNames({ControlKind::Button, ControlKind::EditBox, ControlKind::TransLabel}));
        // The hidden entry box lies over the first two key rows but never catches a press.
        ShowActive();
        QCOMPARE(window_->childAt(40, 260), window_->Control("按钮8"));
    }

    void ControlsAreFoundByFormName()
    {
        QCOMPARE(window_->Entry(), window_->findChild<EditBox *>("编辑框1"));
        QCOMPARE(window_->Display(), window_->findChild<TransLabel *>("透明标签1"));
        QCOMPARE(window_->Clock(), window_->findChild<Timer *>("时钟1"));
        QCOMPARE(window_->Control("no such control"), nullptr);
        QCOMPARE(window_->FormNameOf(window_->Control("按钮11")), std::string_view("按钮11"));
        QCOMPARE(window_->FormNameOf(window_.data()), std::string_view("MainWindow"));
        QObject stranger;
        QVERIFY(window_->FormNameOf(&stranger).empty());
    }

    // Every key is a default key that Tab reaches, keeps its caption though it shows a picture,
    // and has a name of its own for screen readers.
    void EveryKeyIsADefaultTabStopWithAName()
    {
        QStringList names;
        for (const Button *key : window_->findChildren<Button *>()) {
            QCOMPARE(key->text(), QStringLiteral("按钮")); // the caption stays, drawn or not
            QVERIFY(key->IsDefaultKey());
            QVERIFY(key->focusPolicy() & Qt::TabFocus);
            QVERIFY2(!key->accessibleName().isEmpty(), qPrintable(key->objectName()));
            names << key->accessibleName();
        }
        QCOMPARE(names.size(), 18);
        names.removeDuplicates();
        QCOMPARE(names.size(), 18);
        QCOMPARE(window_->Key("按钮8")->accessibleName(), QStringLiteral("7"));
        QCOMPARE(window_->Key("按钮17")->accessibleName(), QStringLiteral("delete"));
    }

    void LabelsCarryTheirFormProperties()
    {
        const TransLabel *display = window_->Display();
        QCOMPARE(display->Caption(), QString());
        QCOMPARE(display->TextColour(), 0x00000000u);
        QVERIFY(display->LabelFont());
        QCOMPARE(display->LabelFont()->faceName, QStringLiteral("微软雅黑"));
        QCOMPARE(display->LabelFont()->height, -24);
        QCOMPARE(display->LabelFont()->weight, 700);

        const TransLabel *link = window_->Label("透明标签2");
        QCOMPARE(link->Caption(), QStringLiteral("\u2299\u2299      "));
        QCOMPARE(link->TextColour(), 0x000000FFu); // red until the first tick
        QVERIFY(link->LabelFont());
        QCOMPARE(link->LabelFont()->height, -20);
        QCOMPARE(link->LabelFont()->weight, 700);

        const TransLabel *exit = window_->Label("透明标签3");
        QCOMPARE(exit->Caption(), QStringLiteral("EXIT"));
        QCOMPARE(exit->TextColour(), 0x00C0C0C0u);
        QVERIFY(!exit->LabelFont()); // the default interface font
    }

    // Where the captions are drawn on the window: a number at the display's right end and
    // across its middle, EXIT in the middle of its caption, plain light grey with no copy
    // beneath it, the circle signs left of the middle of theirs (the spaces after them take part
    // in the centring).
    void CaptionsAreDrawnWhereTheyBelong()
    {
        ShowActive();
        window_->Display()->SetCaption(QStringLiteral("7"));
        const QImage skin =
            QImage(QStringLiteral(":/assets/skin.bmp")).convertToFormat(QImage::Format_RGB32);
        const QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto inkIn = [&](const QWidget *label) {
            QRect ink;
            const QRect area = label->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (shot.pixel(x, y) != skin.pixel(x, y))
                        ink |= QRect(x, y, 1, 1);
                }
            }
            return ink;
        };

        const QRect display = window_->Display()->geometry();
        const QRect seven = inkIn(window_->Display());
        QVERIFY(!seven.isNull());
        QVERIFY2(seven.right() >= display.right() - 4, qPrintable(QString::number(seven.right())));
        QVERIFY2(qAbs(seven.center().y() - display.center().y()) <= 4,
                 qPrintable(QString::number(seven.center().y())));

        const QWidget *exitLabel = window_->Label("透明标签3");
        const QRect exit = inkIn(exitLabel);
        QVERIFY(!exit.isNull());
        QVERIFY2(qAbs(exit.center().x() - exitLabel->geometry().center().x()) <= 2,
                 qPrintable(QString::number(exit.center().x())));
        QVERIFY2(qAbs(exit.center().y() - exitLabel->geometry().center().y()) <= 4,
                 qPrintable(QString::number(exit.center().y())));
        // Plain: every pixel lies between the skin and the grey, never darker than both.
        for (int y = exit.top(); y <= exit.bottom(); ++y) {
            for (int x = exit.left(); x <= exit.right(); ++x) {
                const QRgb drawn = shot.pixel(x, y);
                const int floor = std::min(qGray(skin.pixel(x, y)), 0xC0) - 2;
                QVERIFY2(qGray(drawn) >= floor, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }

        const QWidget *linkLabel = window_->Label("透明标签2");
        const QRect link = inkIn(linkLabel);
        QVERIFY(!link.isNull());
        QVERIFY2(link.center().x() < linkLabel->geometry().center().x() - 4,
                 qPrintable(QString::number(link.center().x())));
    }

    void EntryBoxStartsEmptyAndHidden()
    {
        const EditBox *entry = window_->Entry();
        QCOMPARE(entry->ReadContent(), Text());
        ShowActive();
        QVERIFY(!entry->isVisible());
    }

    void ClockTicksEverySecondFromCreation()
    {
        // Ticks are never early: the first is due a second after the window was made, the second
        // two seconds after. Before three: a period of a second and a half would be too late.
        QSignalSpy ticks(window_->Clock(), &Timer::Tick);
        QVERIFY(ticks.wait(5000));
        const qint64 first = sinceCreation_.elapsed();
        QVERIFY(ticks.wait(5000));
        const qint64 second = sinceCreation_.elapsed();
        QCOMPARE(ticks.count(), 2);
        QVERIFY2(first >= 1000, qPrintable(QString::number(first)));
        QVERIFY2(second >= 2000 && second < 3000, qPrintable(QString::number(second)));
    }

    void KeyRule_data()
    {
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pressed"); // the key clicked, or "" for none
        QTest::addColumn<bool>("closes");
        const int none = Qt::NoModifier;
        QTest::newRow("Enter on the display presses C")
            << "透明标签1" << int(Qt::Key_Return) << none << "按钮18" << false;
        QTest::newRow("keypad Enter on the display presses C")
            << "透明标签1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "按钮18" << false;
        QTest::newRow("Enter on the 7 key presses it")
            << "按钮8" << int(Qt::Key_Return) << none << "按钮8" << false;
        QTest::newRow("Enter on the equals key presses it")
            << "按钮11" << int(Qt::Key_Return) << none << "按钮11" << false;
        QTest::newRow("Ctrl+Enter does nothing")
            << "透明标签1" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "" << false;
        QTest::newRow("Alt+Enter on a key does nothing")
            << "按钮8" << int(Qt::Key_Return) << int(Qt::AltModifier) << "" << false;
        QTest::newRow("Shift+Enter does nothing")
            << "透明标签1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "" << false;
        QTest::newRow("Esc closes") << "透明标签1" << int(Qt::Key_Escape) << none << "" << true;
        QTest::newRow("Esc on a key closes")
            << "按钮5" << int(Qt::Key_Escape) << none << "" << true;
        QTest::newRow("Shift+Esc does nothing")
            << "透明标签1" << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << "" << false;
        QTest::newRow("Ctrl+Esc does nothing")
            << "按钮5" << int(Qt::Key_Escape) << int(Qt::ControlModifier) << "" << false;
        QTest::newRow("a letter does nothing")
            << "透明标签1" << int(Qt::Key_A) << none << "" << false;
        // A focused key answers Space only: the arrows neither press nor move the focus.
        for (const auto &[name, arrow] : {std::pair{"Left", Qt::Key_Left},
                                          {"Right", Qt::Key_Right},
                                          {"Up", Qt::Key_Up},
                                          {"Down", Qt::Key_Down}})
            QTest::addRow("%s on a key does nothing", name)
                << "按钮8" << int(arrow) << none << "" << false;
        QTest::newRow("F1 on a key does nothing")
            << "按钮8" << int(Qt::Key_F1) << none << "" << false;
        QTest::newRow("Alt+7 on a key does nothing")
            << "按钮8" << int(Qt::Key_7) << int(Qt::AltModifier) << "" << false;
    }

    void KeyRule()
    {
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, pressed);
        QFETCH(bool, closes);
        ShowActive();
        std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
        for (Button *key : window_->findChildren<Button *>())
            clicks[key->objectName()] = std::make_unique<QSignalSpy>(key, &QPushButton::clicked);
        QCOMPARE(clicks.size(), std::size_t(18));
        window_->Control(focusOn.toStdString())->setFocus();
        QCOMPARE(FocusedName(), focusOn);

        Press(key, Qt::KeyboardModifiers(modifiers));
        for (const auto &[name, spy] : clicks)
            QVERIFY2(spy->count() == (name == pressed ? 1 : 0), qPrintable(name));
        QTest::qWait(0); // a granted close destroys the window on the way back to the loop
        QCOMPARE(window_.isNull(), closes);
        if (!closes)
            QCOMPARE(FocusedName(), focusOn);
    }

    void HeldEnterRepeatsItsEffect()
    {
        ShowActive();
        Button *seven = window_->Key("按钮8");
        seven->setFocus();
        QSignalSpy clicks(seven, &QPushButton::clicked);
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(seven, &held);
        }
        QCOMPARE(clicks.count(), 3);
    }

    // Tab visits every key once, from the last form row upwards, and comes back round.
    void TabRunsRoundTheEighteenKeys()
    {
        ShowActive();
        window_->Key("按钮1")->setFocus();
        QStringList visited;
        for (int step = 0; step < 18; ++step) {
            Press(Qt::Key_Tab);
            visited << FocusedName();
        }
        QStringList upwards = FormNames({ControlKind::Button});
        std::reverse(upwards.begin(), upwards.end());
        upwards.move(0, upwards.size() - 1); // the cycle started on the first of them
        QCOMPARE(visited, upwards);
        QCOMPARE(visited.front(), QStringLiteral("按钮2"));
        QCOMPARE(visited.back(), QStringLiteral("按钮1"));
    }

    void ShiftTabRunsBackwards_data()
    {
        // X11 reports Shift+Tab as Backtab; Qt Test sends Tab with Shift held. Both count.
        QTest::addColumn<int>("key");
        QTest::newRow("Backtab") << int(Qt::Key_Backtab);
        QTest::newRow("Tab with Shift") << int(Qt::Key_Tab);
    }

    void ShiftTabRunsBackwards()
    {
        QFETCH(int, key);
        ShowActive();
        window_->Key("按钮1")->setFocus();
        Press(key, Qt::ShiftModifier);
        QCOMPARE(FocusedName(), QStringLiteral("按钮18"));
        Press(key, Qt::ShiftModifier);
        QCOMPARE(FocusedName(), QStringLiteral("按钮17"));
    }

    void TabFromTheDisplayGoesToTheZeroKey()
    {
        ShowActive();
        window_->Display()->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(FocusedName(), QStringLiteral("按钮1"));
    }

    void ShiftTabFromTheDisplayStaysThere()
    {
        ShowActive();
        window_->Display()->setFocus();
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusedName(), QStringLiteral("透明标签1"));
        Press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(FocusedName(), QStringLiteral("透明标签1"));
    }

    void CtrlTabIsNotTheWindows()
    {
        ShowActive();
        window_->Key("按钮5")->setFocus();
        Press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(FocusedName(), QStringLiteral("按钮5"));
    }

    // The window comes back with the key that had the focus when it was left, also when the
    // focus was moved inside it meanwhile (an assistive technology's focus request on the
    // inactive window), which the toolkit would keep.
    void FocusComesBackAfterDeactivation_data()
    {
        QTest::addColumn<QString>("movedWhileInactive"); // empty: not moved
        QTest::newRow("left on 4") << QString();
        QTest::newRow("left on 4, moved to 8 while inactive") << QStringLiteral("按钮9");
    }

    void FocusComesBackAfterDeactivation()
    {
        QFETCH(QString, movedWhileInactive);
        ShowActive();
        window_->Key("按钮5")->setFocus();
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window_->isActiveWindow());
        if (!movedWhileInactive.isEmpty()) {
            QWidget *moved = window_->Control(movedWhileInactive.toStdString());
            moved->setFocus();
            QCOMPARE(window_->focusWidget(), moved);
        }

        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QCOMPARE(QApplication::focusWidget(), window_->Control("按钮5"));
    }

    void ActivationWithoutAFocusGoesToTheZeroKey()
    {
        ShowActive();
        QCOMPARE(QApplication::focusWidget(), window_->Control("按钮1"));
    }

    void ActivationKeepsTheFocusStartUpPlaced()
    {
        window_->Entry()->setFocus();
        window_->Display()->setFocus();
        ShowActive();
        QCOMPARE(QApplication::focusWidget(), window_->Control("透明标签1"));
    }

    void WindowManagerCloseDestroysTheWindow()
    {
        ShowActive();
        QSignalSpy destroyed(window_.data(), &QObject::destroyed);
        window_->windowHandle()->close(); // what the window manager's close command does
        QTest::qWait(0);
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(window_.isNull());
    }

    void RequestedDestructionWaitsForTheEventLoop()
    {
        ShowActive();
        QPointer<Timer> clock = window_->Clock();
        int closeQueries = 0;

        struct CloseCounter : QObject {
            int &count;

            explicit CloseCounter(int &c) : count(c) {}

            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Close ? 1 : 0;
                return false;
            }
        } counter(closeQueries);

        window_->installEventFilter(&counter);

        window_->RequestDestruction();
        QVERIFY(window_); // returned at once
        QCoreApplication::sendPostedEvents(window_, 0);
        QVERIFY(window_.isNull());
        QVERIFY(clock.isNull()); // the timer goes with the window: no tick after
        QCOMPARE(closeQueries, 0);
    }

    void TiledPictureStartsAtTheTopLeftCorner()
    {
        QImage tile(10, 7, QImage::Format_RGB32);
        tile.fill(Qt::blue);
        tile.setPixelColor(0, 0, Qt::red); // marks each copy's corner
        QImage canvas(25, 16, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            PaintTiled(painter, QPixmap::fromImage(tile), canvas.size(), QRect(0, 0, 25, 16),
                       Qt::green);
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(10, 0), QPoint(20, 0), QPoint(0, 7),
                                    QPoint(10, 14), QPoint(20, 14)})
            QCOMPARE(canvas.pixelColor(corner), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(24, 15), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(5, 3), QColor(Qt::blue));
    }

    void TiledPictureSkipsCopiesOutsideTheDirtyArea()
    {
        QImage tile(10, 10, QImage::Format_RGB32);
        tile.fill(Qt::blue);
        QImage canvas(30, 10, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            PaintTiled(painter, QPixmap::fromImage(tile), canvas.size(), QRect(12, 2, 3, 3),
                       Qt::green);
        }
        QCOMPARE(canvas.pixelColor(11, 5), QColor(Qt::blue)); // the copy that meets it, whole
        QCOMPARE(canvas.pixelColor(5, 5), QColor(Qt::white)); // not cleared, not drawn
        QCOMPARE(canvas.pixelColor(25, 5), QColor(Qt::white));
    }

    void UndecodablePictureLeavesTheFaceColour()
    {
        QImage canvas(20, 20, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            PaintTiled(painter, QPixmap(), canvas.size(), QRect(0, 0, 10, 20), Qt::green);
        }
        QCOMPARE(canvas.pixelColor(9, 19), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(10, 0), QColor(Qt::white)); // outside the dirty area
    }

    void WindowShowsTheSkinOrTheFaceColour()
    {
        ShowActive();
        const QImage shot = window_->grab().toImage();
        const QImage skin(QStringLiteral(":/assets/skin.bmp"));
        const QPoint body(5, 5); // no control there
        if (skin.isNull()) {
            QCOMPARE(shot.pixelColor(body), window_->palette().color(QPalette::Button));
            return;
        }
        QCOMPARE(skin.size(), QSize(283, 486));
        QCOMPARE(shot.size(), QSize(283, 485));
        QCOMPARE(shot.pixelColor(body), skin.pixelColor(body));
        // The client area ends at row 484; the picture's dark last row is never shown.
        QCOMPARE(shot.pixelColor(200, 484), skin.pixelColor(200, 484));
        QCOMPARE(skin.pixelColor(200, 485), QColor(64, 64, 64));
    }

    // Screen readers see a window named after the program; the name is not a title.
    void ScreenReadersSeeANamedWindow()
    {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(window_.data());
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Window);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("deskcalc"));
        QCOMPARE(window_->windowTitle(), QString());
    }

    // The icon comes once the first frame is drawn.
    void IconComesFromTheIconPicture()
    {
        ShowActive();
        QTRY_VERIFY(!window_->windowIcon().isNull());
        const QList<QSize> sizes = window_->windowIcon().availableSizes();
        for (const QSize size : {QSize(64, 64), QSize(128, 128), QSize(256, 256)})
            QVERIFY2(sizes.contains(size), qPrintable(QStringLiteral("%1 px").arg(size.width())));
    }

    // Run with QT_SCALE_FACTOR=2 (a ctest of its own): the window draws the double-size skin.
    void SkinIsSharpAtDoubleDensity()
    {
        ShowActive();
        if (window_->devicePixelRatioF() < 2)
            QSKIP("needs a screen of two device pixels per pixel (QT_SCALE_FACTOR=2)");
        const QImage skin2x(QStringLiteral(":/assets/skin@2x.bmp"));
        QVERIFY(!skin2x.isNull());
        const QImage shot = window_->grab().toImage();
        QCOMPARE(shot.size(), QSize(566, 970));
        // Odd device pixels exist only in the double-size picture: a stretched 1x skin would
        // repeat each pixel twice.
        for (const QPoint at : {QPoint(11, 11), QPoint(9, 3), QPoint(201, 967)})
            QCOMPARE(shot.pixelColor(at), skin2x.pixelColor(at));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
