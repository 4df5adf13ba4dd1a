// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The shell with the real window: start-up, the binding table, the press pre-translation and
// the end of the program, driven by real mouse and key events on the offscreen platform and seen
// through what they do: the display, the window, the link's colour, the page opened.

#include "button.h"
#include "captions.h"
#include "edit_box.h"
#include "font_description.h"
#include "main_window.h"
#include "program.h"
#include "shell.h"
#include "text_holder.h"
#include "timer.h"
#include "trans_label.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

using namespace deskcalc;

namespace {

// Keeps, in order, what happened: presses a control saw, pages opened.
class Journal : public QObject
{
    Q_OBJECT

public:
    QStringList lines;

public slots:

    // Has to stay a slot with this name: QDesktopServices finds it through the string "Open" that
    // the tests pass to setUrlHandler.
    void Open(const QUrl &url) { lines << QStringLiteral("opened ") + url.toString(); }

protected:
    // Records what a watched control is about to receive and returns false, so the control still
    // handles the press itself. Tests that install it see the real behaviour, not a swallowed
    // event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt delivers the second press of a double click as MouseButtonDblClick, so both types
        // count as a press.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            lines << QStringLiteral("saw press ") + watched->objectName();
        return false;
    }
};

// Needs a living window: once the window is destroyed, Window() is null and this must not be
// called.
QString CaptionOf(const Shell &shell)
{
    return shell.Window()->Display()->Caption();
}

// Notes the focus of the window when it is first shown: what the window's Created action left.
class FirstShow : public QObject
{
    Q_OBJECT

public:
    bool shown = false;
    QWidget *focus = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !shown) {
            if (auto *window = qobject_cast<MainWindow *>(watched)) {
                shown = true;
                focus = window->focusWidget();
            }
        }
        return false;
    }
};

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration, which would take the journal before
    // the shell that reports to it. cleanup() resets both by hand, shell first.
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Journal> journal_;

    // Dereferences the shell's window, so it may be used only after a successful load and before
    // the window is closed.
    MainWindow &Window() { return *shell_->Window(); }

    Button *Key(const char *name) { return Window().Key(name); }

    void Click(const char *name) { QTest::mouseClick(Key(name), Qt::LeftButton); }

    // Clicks the keys of a sequence of faces, "7+3=", on the window.
    void ClickKeys(std::string_view faces)
    {
        // Goes from the face to the key, then to the name of its control, then to a real click.
        // The result of KeyOfFace is dereferenced unchecked, so each character must be the face of
        // a key; D stands for DEL.
        for (const char face : faces)
            Click(KeyControlName(*KeyOfFace(face)));
    }

    // A person's double click: the second press comes as a double click.
    void DoubleClick(QWidget *control, QPoint at = QPoint())
    {
        // With the default null point QTest aims at the centre of the control. QPoint(0, 0) is a
        // null point too, so it cannot be used to mean the top left corner.
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        QTest::mouseRelease(control, Qt::LeftButton, {}, at);
        QTest::mouseDClick(control, Qt::LeftButton, {}, at);
        QTest::mouseRelease(control, Qt::LeftButton, {}, at);
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the native window rather than to a widget, so Qt routes it to whichever control
        // has the focus. Callers set the focus first.
        QTest::keyClick(Window().windowHandle(), Qt::Key(key), modifiers);
    }

    void LoadShell()
    {
        journal_ = std::make_unique<Journal>();
        shell_ = std::make_unique<Shell>();
        shell_->Load();
        QVERIFY(shell_->Window());
        QVERIFY(QTest::qWaitForWindowActive(shell_->Window()));
    }

private slots:

    // Qt Test calls this before every test function and every data row, so no calculator state
    // passes from one to the next.
    void init() { LoadShell(); }

    void cleanup()
    {
        // The URL handler is global to the application and points at the journal, so it is removed
        // before the journal is destroyed. Tests that set none lose nothing.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        shell_.reset();
        journal_.reset();
        // Lets posted events and deferred deletions left by this test run now instead of in the
        // next one.
        QTest::qWait(0);
    }

    void StartUpLeavesTheFocusOnTheDisplay()
    {
        QVERIFY(Window().isVisible());
        QCOMPARE(QApplication::focusWidget(), Window().Display());
        QCOMPARE(CaptionOf(*shell_), QString());
    }

    // PlaceInitialFocus, the action of Created, has put the focus on the display when the window
    // first shows: it ran before.
    void CreatedRunsBeforeTheWindowIsShown()
    {
        shell_.reset();
        FirstShow firstShow;
        qApp->installEventFilter(&firstShow);
        shell_ = std::make_unique<Shell>();
        shell_->Load();
        qApp->removeEventFilter(&firstShow);
        QVERIFY(firstShow.shown);
        QCOMPARE(firstShow.focus, shell_->Window()->Display());
    }

    // Each row is typed into a fresh window, and `shown` is the caption after the last key. For
    // example, "12D" enters 1 and 2, and D takes the 2 away again.
    void KeysRunTheirActions_data()
    {
        QTest::addColumn<QString>("faces");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits 1 to 9 then 0") << "1234567890"
                                              << "1234567890";
        QTest::newRow("point on an empty entry") << "."
                                                 << "0.";
        QTest::newRow("7 + 3 =") << "7+3="
                                 << "10";
        QTest::newRow("9 - 3 =") << "9-3="
                                 << "6";
        QTest::newRow("6 times 7 =") << "6*7="
                                     << "42";
        QTest::newRow("9 divided by 2 =") << "9/2="
                                          << "4.5";
        QTest::newRow("DEL removes the last byte") << "12D"
                                                   << "1";
        QTest::newRow("C empties the entry") << "12C"
                                             << "";
    }

    void KeysRunTheirActions()
    {
        QFETCH(QString, faces);
        QFETCH(QString, shown);
        ClickKeys(faces.toStdString());
        QCOMPARE(CaptionOf(*shell_), shown);
    }

    // The keypad as a user reads it, row by row from the top left; the tall equals key counts in
    // the row where it starts. Each key, found by where it sits, is clicked after "12" and before
    // "3=", and after every click the window shows what a window-less engine shows once the key
    // with that face is pressed: a key bound to another action, or two keys that swap their
    // actions, show another number.
    void EveryKeyDoesWhatItsFaceSays()
    {
        // Rows of four, four, four, four and two keys: 18 in all. The count is checked first,
        // since the pairing below goes by index.
        const std::string_view keypad = "CD/*789-456+123=0.";
        QList<Button *> keys = Window().findChildren<Button *>();
        QCOMPARE(std::size_t(keys.size()), keypad.size());
        constexpr int kSameRow = 2; // the tops of a row's keys differ by a pixel at most
        // Tops within the tolerance count as one row and are ordered by x. This is a consistent
        // order only while keys of one row stay within the tolerance and keys of different rows do
        // not.
        std::sort(keys.begin(), keys.end(), [](const Button *a, const Button *b) {
            if (std::abs(a->y() - b->y()) > kSameRow)
                return a->y() < b->y();
            return a->x() < b->x();
        });
        // The sorted position decides the face: index 4 is '7', so the leftmost key of the second
        // row must act as 7. Object names play no part in the pairing.
        std::map<char, Button *> keyWithFace;
        for (std::size_t i = 0; i < keypad.size(); ++i)
            keyWithFace[keypad[i]] = keys[qsizetype(i)];

        // The reference engine starts as empty as the window and then gets the same presses.
        // Neither is cleared between runs, so state left by one run is carried into the next on
        // both sides and they must stay in step.
        TextHolder entry;
        RecordingDisplay display;
        Calculator engine(entry, display);
        for (const char face : keypad) {
            // For '+' this is "12+3=". With 18 faces and five presses each, the captions are
            // compared 90 times.
            const std::string run = std::string("12") + face + "3=";
            for (const char pressed : run) {
                QTest::mouseClick(keyWithFace[pressed], Qt::LeftButton);
                // Qualified because the member Press, which takes a Qt key, hides the namespace's
                // function here.
                deskcalc::Press(engine, *KeyOfFace(pressed));
                QVERIFY2(CaptionOf(*shell_) == QString::fromStdString(display.LastCaption()),
                         qPrintable(QStringLiteral("%1 (%2) in %3: shows %4, not %5")
                                        .arg(QLatin1Char(pressed))
                                        .arg(keyWithFace[pressed]->objectName())
                                        .arg(QString::fromStdString(run))
                                        .arg(CaptionOf(*shell_))
                                        .arg(QString::fromStdString(display.LastCaption()))));
            }
        }
    }

    void RoadOfSevenPlusThree()
    {
        // A long result first, so that the font the equals key sets can be seen to change.
        ClickKeys("1/2=");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("0.5"));
        ClickKeys("1/8100=");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("0.0001234567901235"));
        // A point is 1/72 inch, so 15 points give 15 * 96 / 72 = 20 pixels.
        QCOMPARE(Window().Display()->LabelFont()->height, -20); // 15 points at 96 dpi

        QStringList captions;
        // Clicks one key at a time to catch the caption after each. The plus leaves the 7
        // standing, and the 3 then replaces it instead of extending it to "73".
        for (const char face : std::string_view("7+3=")) {
            ClickKeys(std::string_view(&face, 1));
            captions << CaptionOf(*shell_);
        }
        QCOMPARE(captions, (QStringList{"7", "7", "3", "10"}));
        // The result is in the entry as well as on the display, so the two agree after the equals
        // key.
        QCOMPARE(Window().Entry()->ReadContent(), Text("10"));
        const FontDescription font = *Window().Display()->LabelFont();
        // 18 * 96 / 72 = 24, a different height from the one the long result left, so the equals
        // key must have set the font anew.
        QCOMPARE(font.height, -24); // 18 points at 96 dpi
        QCOMPARE(font.weight, 700);
        QCOMPARE(font.faceName, QStringLiteral("微软雅黑"));
    }

    // Presses the 1 key 18 times and expects 17 ones: the last press is dropped without an error.
    // The names are those of the controls, not the faces: 按钮2 enters 1 and 按钮8 enters 7.
    void EntryStopsAtSeventeenBytes()
    {
        for (int press = 0; press < 18; ++press)
            Click("按钮2");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("11111111111111111"));
        // Another key must leave the full entry as it is, too.
        Click("按钮12");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("11111111111111111"));
    }

    // A press followed by a release at (-20, -20), above and to the left of the key, must enter
    // nothing. What counts is where the pointer is at the release, not whether it left the key in
    // between.
    void ReleaseOutsideAKeyDoesNotClick()
    {
        Button *seven = Key("按钮8");
        QTest::mousePress(seven, Qt::LeftButton);
        QTest::mouseMove(seven, QPoint(-20, -20));
        QTest::mouseRelease(seven, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(CaptionOf(*shell_), QString());
        // Moving back on before the release clicks.
        QTest::mousePress(seven, Qt::LeftButton);
        QTest::mouseMove(seven, QPoint(-20, -20));
        QTest::mouseMove(seven, QPoint(30, 27));
        QTest::mouseRelease(seven, Qt::LeftButton, {}, QPoint(30, 27));
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("7"));
    }

    // The second press arrives as a double-click event. A key that took only plain presses would
    // show a single 7.
    void DoubleClickEntersTheDigitTwice()
    {
        DoubleClick(Key("按钮8"));
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("77"));
    }

    // The click enters the first 7 and also moves the focus to the key; the space bar then enters
    // the second.
    void SpaceOnTheFocusedKeyClicksIt()
    {
        Click("按钮8");
        QCOMPARE(QApplication::focusWidget(), Key("按钮8"));
        Press(Qt::Key_Space);
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("77"));
    }

    void EnterOnTheDisplayClearsTheEntry()
    {
        Click("按钮8");
        Window().Display()->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(CaptionOf(*shell_), QString());
    }

    // One click and 20 repeated key presses ask for 21 sevens, and the entry stops at 17. No key
    // release is sent, so the key has to act on the press, repeats included.
    void HeldEnterOnTheSevenKeyFillsTheEntry()
    {
        Click("按钮8");
        for (int repeat = 0; repeat < 20; ++repeat) {
            // The last argument marks the event as an auto-repeat, as a held key produces.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(Key("按钮8"), &held);
        }
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("77777777777777777"));
    }

    void PressOnTheLinkIsRaisedBeforeTheLinkSeesIt()
    {
        TransLabel *link = Window().Label("透明标签2");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), journal_.get(), "Open");
        link->installEventFilter(journal_.get());
        QTest::mousePress(link, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                          QPoint(70, 25)); // right of the circle signs: no glyph there
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(70, 25));
        const QStringList expected{"opened " CONFIGURED_MAKER_PAGE_ADDRESS, "saw press 透明标签2"};
        QCOMPARE(journal_->lines, expected);
    }

    // No action uses a press's arguments: they are seen as the shell makes them from the press.
    void PressArguments_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<Qt::KeyboardModifiers>("held");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl and Alt")
            << QPointF(70, 25) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 70
            << 25 << 1 + 4;
        QTest::newRow("Shift is the second bit")
            << QPointF(3, 4) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3 << 4 << 2;
        QTest::newRow("all three")
            << QPointF(0, 0)
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << 0
            << 0 << 7;
        QTest::newRow("Meta and the keypad are no bits")
            << QPointF(1, 2) << Qt::KeyboardModifiers(Qt::MetaModifier | Qt::KeypadModifier) << 1
            << 2 << 0;
        QTest::newRow("fractions round down")
            << QPointF(12.99, 7.5) << Qt::KeyboardModifiers() << 12 << 7 << 0;
        QTest::newRow("left of and above the control count as 0")
            << QPointF(-0.5, -30) << Qt::KeyboardModifiers() << 0 << 0 << 0;
    }

    void PressArguments()
    {
        QFETCH(QPointF, at);
        QFETCH(Qt::KeyboardModifiers, held);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, modifiers);
        const EventArguments arguments = deskcalc::PressArguments(at, held);
        QCOMPARE(arguments.x, x);
        QCOMPARE(arguments.y, y);
        QCOMPARE(arguments.modifiers, modifiers);
        QVERIFY(!arguments.key);
    }

    // Unlike a key, which enters its digit twice, the link must not act on the second press, which
    // comes as a double-click event.
    void DoubleClickOnTheLinkOpensThePageOnce()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), journal_.get(), "Open");
        DoubleClick(Window().Label("透明标签2"));
        QCOMPARE(journal_->lines.filter(QStringLiteral("opened ")).size(), 1);
    }

    void PressIsRaisedOnceForTheControlUnderThePointer()
    {
        // The display ignores the press, which then goes on to the window: still one press.
        QSignalSpy pressed(&Window(), &MainWindow::ControlPressed);
        QTest::mousePress(Window().Display(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(Window().Display(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0][0].value<QWidget *>(), Window().Display());
        QCOMPARE(pressed[0][1].toPointF(), QPointF(10, 10));
        QCOMPARE(CaptionOf(*shell_), QString());
    }

    void PressOnAKeyRaisesAnUnboundEventThenTheClick()
    {
        // The press comes first and does nothing; the release clicks.
        QStringList captionsAtPress;
        connect(&Window(), &MainWindow::ControlPressed, this, [&](QWidget *control) {
            captionsAtPress << control->objectName() + QLatin1Char(' ') + CaptionOf(*shell_);
        });
        QTest::mousePress(Key("按钮8"), Qt::LeftButton);
        QCOMPARE(CaptionOf(*shell_), QString());
        QTest::mouseRelease(Key("按钮8"), Qt::LeftButton);
        QCOMPARE(captionsAtPress, QStringList{"按钮8 "});
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("7"));
    }

    void OtherButtonsRaiseNothing()
    {
        QSignalSpy pressed(&Window(), &MainWindow::ControlPressed);
        QTest::mousePress(Window().Label("透明标签3"), Qt::RightButton);
        QTest::mouseRelease(Window().Label("透明标签3"), Qt::RightButton);
        QCOMPARE(pressed.size(), 0);
        QTest::qWait(0);
        QVERIFY(shell_->Window());
    }

    void PressOnTheBodyDoesNothing()
    {
        Click("按钮8");
        const QPoint place = Window().pos();
        QSignalSpy pressed(&Window(), &MainWindow::ControlPressed);
        QTest::mousePress(&Window(), Qt::LeftButton, {}, QPoint(5, 150));
        QTest::mouseMove(&Window(), QPoint(60, 200));
        QTest::mouseRelease(&Window(), Qt::LeftButton, {}, QPoint(60, 200));
        QTest::qWait(0);
        QCOMPARE(Window().pos(), place);
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("7"));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0][0].value<QWidget *>(), &Window());
    }

    void PressOnExitDestroysTheWindowOnceThePressIsHandled()
    {
        TransLabel *exit = Window().Label("透明标签3");
        exit->installEventFilter(journal_.get());
        QPointer<MainWindow> window = shell_->Window();
        QTest::mousePress(exit, Qt::LeftButton);
        QVERIFY(window); // the press went on to the caption first
        QCOMPARE(journal_->lines, QStringList{"saw press 透明标签3"});
        QTest::qWait(0);
        QVERIFY(window.isNull());
        QCOMPARE(shell_->Window(), nullptr);
    }

    void KeyWithoutAPictureReadsButtonAndWorks()
    {
        Button *seven = Key("按钮8");
        // A null image takes the picture away; the key then falls back to its text, and its action
        // must not depend on the picture.
        seven->SetPicture(QImage());
        QVERIFY(!seven->HasPicture());
        QCOMPARE(seven->text(), QStringLiteral("按钮"));
        Click("按钮8");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("7"));
    }

    void TicksRecolourTheLinkInTheSameSequence()
    {
        TransLabel *link = Window().Label("透明标签2");
        QCOMPARE(link->TextColour(), 0x000000FFu); // red until the first tick
        Timer *clock = Window().Clock();
        QList<quint32> colours;
        for (int tick = 0; tick < 5; ++tick) {
            emit clock->Tick();
            colours << link->TextColour();
        }
        const QList<quint32> expected{0x00BE2329, 0x006CE184, 0x0052AED6, 0x00F14990, 0x00E9BBF1};
        QCOMPARE(colours, expected);
    }

    // Expects the first colour of the sequence above without emitting a tick, so the timer has to
    // be running by itself.
    void TheClockItselfRecoloursTheLink()
    {
        // One period after creation the first real tick comes through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(Window().Label("透明标签2")->TextColour(), 0x00BE2329u, 5000);
    }

    // Four ways to close the window that must all lead to the same status, the same kept state and
    // the same end processing.
    void ProgramEndsWhenItsWindowIsGone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("press on EXIT") << "exit";
        QTest::newRow("window manager's close") << "manager";
        QTest::newRow("termination request") << "terminate";
    }

    void ProgramEndsWhenItsWindowIsGone()
    {
        QFETCH(QString, how);
        shell_.reset();
        shell_ = std::make_unique<Shell>();
        QString shownBeforeEnd;
        QTimer::singleShot(0, this, [&] {
            MainWindow &window = *shell_->Window();
            QTest::mouseClick(window.Key("按钮2"), Qt::LeftButton);
            QTest::mouseClick(window.Key("按钮13"), Qt::LeftButton); // an operation is pending
            shownBeforeEnd = CaptionOf(*shell_);
            if (how == "esc")
                QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            else if (how == "exit")
                QTest::mouseClick(window.Label("透明标签3"), Qt::LeftButton);
            else if (how == "manager")
                window.windowHandle()->close();
            else
                QVERIFY(shell_->RequestClose());
        });
        StartProgram(*shell_);
        QCOMPARE(shownBeforeEnd, QStringLiteral("1"));
        QCOMPARE(shell_->QuitStatus(), 0);
        QCOMPARE(shell_->Window(), nullptr);
        QVERIFY(!shell_->RequestClose()); // no window left to ask
        // The exit processing releases the calculator of a window that is gone, and gives the
        // status it is given, each time.
        QCOMPARE(shell_->EndProgram(shell_->QuitStatus()), 0);
        QCOMPARE(shell_->EndProgram(3), 3);
    }

    // The exit processing forgets the pending operator, once. It runs once the window is gone,
    // where nothing can show it; here it runs with the window still there, whose keys show it:
    // equals computes nothing then.
    void ExitProcessingForgetsThePendingOperatorOnce()
    {
        ClickKeys("2+");
        QCOMPARE(shell_->EndProgram(0), 0);
        ClickKeys("3=");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("3")); // not 5
        ClickKeys("+4");
        QCOMPARE(shell_->EndProgram(0), 0);
        ClickKeys("=");
        QCOMPARE(CaptionOf(*shell_), QStringLiteral("7")); // the second call forgot nothing
    }

    // The heading is there in every row; a code of 0 leaves out the code paragraph and an empty
    // message leaves out the message line. Any other code is shown, so -1 appears although it is
    // negative.
    void FatalErrorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("window") << "载入启动窗口失败" << 0
                                << "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
        QTest::newRow("form") << "载入窗口模板数据段出错!" << 0
                              << "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n";
        QTest::newRow("code and message")
            << "x" << 5 << "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：x\r\n";
        QTest::newRow("negative code only")
            << "" << -1 << "运行时出错!\r\n\r\n错误代码：-1\r\n\r\n";
        QTest::newRow("neither") << "" << 0 << "运行时出错!\r\n\r\n";
    }

    void FatalErrorText()
    {
        QFETCH(QString, message);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Qualified because this test function has the same name and would hide the one under
        // test.
        QCOMPARE(deskcalc::FatalErrorText(message, code), text);
    }

    // Looks at the box without running it, since a modal box would wait for an answer that never
    // comes.
    void FatalErrorBoxHasTitleIconAndOk()
    {
        const auto box = MakeFatalErrorBox(QStringLiteral("运行时出错!\r\n\r\n"));
        QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->text(), QStringLiteral("运行时出错!\r\n\r\n"));
        // The box has to work when the window could not be created, so it must not depend on one
        // as its parent.
        QCOMPARE(box->parentWidget(), nullptr);
        QVERIFY(!CanShowBoxes()); // nobody could press OK on the offscreen platform
    }
};

// Creates the QApplication that widgets need. The platform is not chosen in this code, and the
// last check above holds only on one where boxes cannot be shown, such as offscreen.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
