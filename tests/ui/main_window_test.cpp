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
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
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

const QStringList kKeyControlNames{"按钮1",  "按钮2",  "按钮3",  "按钮4",  "按钮5",  "按钮6",
                                   "按钮7",  "按钮8",  "按钮9",  "按钮10", "按钮11", "按钮12",
                                   "按钮13", "按钮14", "按钮15", "按钮16", "按钮17", "按钮18"};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QPointer<MainWindow> window_;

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

    void init() { window_ = new MainWindow; }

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

    void WindowSitsCentredOnTheFullScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen, QRect(0, 0, 800, 800)); // the offscreen platform's screen
        ShowActive();
        QCOMPARE(window_->pos(), QPoint(258, 157));
    }

    void ControlSitsWhereTheFormSays_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("EXIT caption") << "透明标签3" << QRect(112, 115, 160, 56) << true;
        QTest::newRow("hidden entry box") << "编辑框1" << QRect(3, 212, 276, 64) << false;
        QTest::newRow("C key") << "按钮18" << QRect(10, 182, 61, 54) << true;
        QTest::newRow("DEL key") << "按钮17" << QRect(78, 182, 62, 54) << true;
        QTest::newRow("divide key") << "按钮16" << QRect(144, 182, 61, 54) << true;
        QTest::newRow("times key") << "按钮15" << QRect(211, 182, 61, 54) << true;
        QTest::newRow("circle signs") << "透明标签2" << QRect(6, 128, 91, 32) << true;
        QTest::newRow("display") << "透明标签1" << QRect(14, 46, 255, 56) << true;
        QTest::newRow("minus key") << "按钮14" << QRect(211, 242, 61, 54) << true;
        QTest::newRow("plus key") << "按钮13" << QRect(211, 301, 61, 54) << true;
        QTest::newRow("point key") << "按钮12" << QRect(145, 421, 60, 55) << true;
        QTest::newRow("tall equals key") << "按钮11" << QRect(211, 361, 63, 113) << true;
        QTest::newRow("digit 9 key") << "按钮10" << QRect(144, 242, 61, 54) << true;
        QTest::newRow("digit 8 key") << "按钮9" << QRect(78, 242, 62, 54) << true;
        QTest::newRow("digit 7 key") << "按钮8" << QRect(10, 242, 61, 54) << true;
        QTest::newRow("digit 6 key") << "按钮7" << QRect(144, 301, 61, 54) << true;
        QTest::newRow("digit 5 key") << "按钮6" << QRect(78, 301, 61, 54) << true;
        QTest::newRow("digit 4 key") << "按钮5" << QRect(10, 301, 61, 54) << true;
        QTest::newRow("digit 3 key") << "按钮4" << QRect(145, 361, 60, 54) << true;
        QTest::newRow("digit 2 key") << "按钮3" << QRect(78, 360, 60, 55) << true;
        QTest::newRow("digit 1 key") << "按钮2" << QRect(10, 360, 61, 55) << true;
        QTest::newRow("wide 0 key") << "按钮1" << QRect(10, 421, 129, 55) << true;
    }

    void ControlSitsWhereTheFormSays()
    {
        QFETCH(QString, objectName);
        QFETCH(QRect, geometry);
        QFETCH(bool, shown);
        const auto *control = window_->findChild<QWidget *>(objectName);
        QVERIFY2(control, qPrintable(objectName));
        QCOMPARE(control->parentWidget(), window_.data());
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isVisibleTo(window_), shown);
        QVERIFY(control->isEnabled());
    }

    void ControlsAreCreatedInReverseFormOrder()
    {
        delete window_.data();
        ChildRecorder recorder;
        qApp->installEventFilter(&recorder);
        window_ = new MainWindow;
        qApp->removeEventFilter(&recorder);
        const QStringList expected{
            "按钮1", "按钮2",  "按钮3",  "按钮4",  "按钮5",  "按钮6",   "按钮7",     "按钮8",
            "按钮9", "按钮10", "按钮11", "按钮12", "按钮13", "按钮14",  "透明标签1", "透明标签2",
            "时钟1", "按钮15", "按钮16", "按钮17", "按钮18", "编辑框1", "透明标签3"};
        QCOMPARE(NamesOf(recorder.children), expected);
    }

    void ControlsAreStackedInFormOrder()
    {
        QStringList topFirst;
        const QObjectList children = window_->children(); // bottom of the stack first
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if ((*child)->isWidgetType())
                topFirst << (*child)->objectName();
        }
        const QStringList expected{"透明标签3", "编辑框1",   "按钮18", "按钮17", "按钮16", "按钮15",
                                   "透明标签2", "透明标签1", "按钮14", "按钮13", "按钮12", "按钮11",
                                   "按钮10",    "按钮9",     "按钮8",  "按钮7",  "按钮6",  "按钮5",
                                   "按钮4",     "按钮3",     "按钮2",  "按钮1"};
        QCOMPARE(topFirst, expected);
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

    void KeyCarriesItsFormProperties_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("face"); // of the calculator key a click presses
        QTest::newRow("0") << "按钮1"
                           << "0"
                           << "0";
        QTest::newRow("1") << "按钮2"
                           << "1"
                           << "1";
        QTest::newRow("2") << "按钮3"
                           << "2"
                           << "2";
        QTest::newRow("3") << "按钮4"
                           << "3"
                           << "3";
        QTest::newRow("4") << "按钮5"
                           << "4"
                           << "4";
        QTest::newRow("5") << "按钮6"
                           << "5"
                           << "5";
        QTest::newRow("6") << "按钮7"
                           << "6"
                           << "6";
        QTest::newRow("7") << "按钮8"
                           << "7"
                           << "7";
        QTest::newRow("8") << "按钮9"
                           << "8"
                           << "8";
        QTest::newRow("9") << "按钮10"
                           << "9"
                           << "9";
        QTest::newRow("equals") << "按钮11"
                                << "equals"
                                << "=";
        QTest::newRow("point") << "按钮12"
                               << "point"
                               << ".";
        QTest::newRow("plus") << "按钮13"
                              << "plus"
                              << "+";
        QTest::newRow("minus") << "按钮14"
                               << "minus"
                               << "-";
        QTest::newRow("times") << "按钮15"
                               << "times"
                               << "*";
        QTest::newRow("divide") << "按钮16"
                                << "divide"
                                << "/";
        QTest::newRow("delete") << "按钮17"
                                << "delete"
                                << "D";
        QTest::newRow("clear") << "按钮18"
                               << "clear"
                               << "C";
    }

    void KeyCarriesItsFormProperties()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, accessibleName);
        QFETCH(QString, face);
        QCOMPARE(QString::fromUtf8(KeyControlName(*KeyOfFace(face.toLatin1().at(0)))), objectName);
        const Button *key = window_->Key(objectName.toStdString());
        QVERIFY(key);
        QCOMPARE(key->accessibleName(), accessibleName);
        QCOMPARE(key->text(), QStringLiteral("按钮")); // the caption stays, drawn or not
        QVERIFY(key->IsDefaultKey());
        QVERIFY(key->focusPolicy() & Qt::TabFocus);
    }

    void LabelsCarryTheirFormProperties()
    {
        const TransLabel *display = window_->Display();
        QCOMPARE(display->Caption(), QString());
        QCOMPARE(display->TextColour(), 0x00000000u);
        QCOMPARE(display->HorizontalAlign(), int(AlignRight));
        QCOMPARE(display->VerticalAlign(), int(AlignMiddle));
        QVERIFY(!display->WordWrap());
        QVERIFY(display->LabelFont());
        QCOMPARE(display->LabelFont()->faceName, QStringLiteral("微软雅黑"));
        QCOMPARE(display->LabelFont()->height, -24);
        QCOMPARE(display->LabelFont()->weight, 700);

        const TransLabel *link = window_->Label("透明标签2");
        QCOMPARE(link->Caption(), QStringLiteral("\u2299\u2299      "));
        QCOMPARE(link->TextColour(), 0x000000FFu); // red until the first tick
        QCOMPARE(link->HorizontalAlign(), int(AlignCenter));
        QVERIFY(link->WordWrap());
        QVERIFY(link->LabelFont());
        QCOMPARE(link->LabelFont()->height, -20);
        QCOMPARE(link->LabelFont()->weight, 700);

        const TransLabel *exit = window_->Label("透明标签3");
        QCOMPARE(exit->Caption(), QStringLiteral("EXIT"));
        QCOMPARE(exit->TextColour(), 0x00C0C0C0u);
        QCOMPARE(exit->HorizontalAlign(), int(AlignCenter));
        QCOMPARE(exit->VerticalAlign(), int(AlignMiddle));
        QVERIFY(!exit->LabelFont()); // the default interface font
        QCOMPARE(exit->Effect(), int(Plain));
    }

    void EntryBoxStartsEmptyAndHidden()
    {
        const EditBox *entry = window_->Entry();
        QCOMPARE(entry->ReadContent(), Text());
        QVERIFY(!entry->HasFrame());
        ShowActive();
        QVERIFY(!entry->isVisible());
    }

    void ClockTicksEverySecondFromCreation()
    {
        QCOMPARE(window_->Clock()->Period(), 1000);
        QVERIFY(window_->Clock()->IsRunning());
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
        for (const QString &name : kKeyControlNames)
            clicks[name] = std::make_unique<QSignalSpy>(window_->Key(name.toStdString()),
                                                        &QPushButton::clicked);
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

    void TabRunsRoundTheEighteenKeys()
    {
        ShowActive();
        window_->Key("按钮1")->setFocus();
        QStringList visited;
        for (int step = 0; step < 18; ++step) {
            Press(Qt::Key_Tab);
            visited << FocusedName();
        }
        const QStringList expected{"按钮2",  "按钮3",  "按钮4",  "按钮5",  "按钮6",  "按钮7",
                                   "按钮8",  "按钮9",  "按钮10", "按钮11", "按钮12", "按钮13",
                                   "按钮14", "按钮15", "按钮16", "按钮17", "按钮18", "按钮1"};
        QCOMPARE(visited, expected);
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

    void FocusComesBackAfterDeactivation()
    {
        ShowActive();
        window_->Key("按钮5")->setFocus();
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window_->isActiveWindow());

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
