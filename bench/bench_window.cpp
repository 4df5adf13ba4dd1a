// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Qt Test benchmarks of the window (QBENCHMARK): a key's click until the display's new pixels
// are in the window system, and creating and showing the window. Each case has a second row, a
// plain Qt Widgets window measured the same way in the same run, so that the figures read as
// ratios on any machine: for the start-up, the start-up ruler's window of deskcalc's shape
// (tools/startup/calculator_shape.h). Pass -median N for the median of N runs.
//
// The pixels are read back from the window system (QScreen::grabWindow: the backing store on the
// offscreen platform, the X server under xcb), not rendered again, so a click is counted as done
// only once its new display is really there.

#include "button.h"
#include "calculator_shape.h"
#include "font_description.h"
#include "form_table.h"
#include "main_window.h"
#include "shell.h"
#include "trans_label.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

using namespace deskcalc;

namespace {

// How long a window may take to be exposed before the case fails instead of hanging.
constexpr int kExposeTimeoutMs = 5000;

const ControlRow &FormRow(std::string_view objectName)
{
    return *std::find_if(
        kMainWindowForm.begin(), kMainWindowForm.end(),
        [objectName](const ControlRow &row) { return objectName == row.objectName; });
}

QRect FormRect(std::string_view objectName)
{
    const ControlRow &row = FormRow(objectName);
    return {row.left, row.top, row.width, row.height};
}

// Handles events until the window system has exposed the window; Qt paints and flushes an
// exposed window while it handles the expose, so its pixels are there when this returns true.
// Blocks while waiting rather than spinning: under xcb the X server needs the processor too.
bool WaitUntilExposed(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    if (!handle)
        return false;
    QTimer guard; // its timeout wakes the wait below
    guard.setSingleShot(true);
    guard.start(kExposeTimeoutMs);
    while (!handle->isExposed()) {
        if (!guard.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The pixels of `area` (window coordinates) as the window system holds them.
QImage ScreenPixels(QWidget &window, const QRect &area)
{
    return window.screen()
        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The click baseline: plain push buttons at the places of the 7 and clear keys, each setting a
// plain label at the display's place and repainting it at once, as the display does.
class PlainClickWindow : public QWidget
{
public:
    PlainClickWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setFixedSize(kMainWindowWidth, kMainWindowHeight);
        display_.setGeometry(FormRect(kDisplayLabelName));
        seven_.setGeometry(FormRect(KeyControlName(Key::Digit7)));
        clear_.setGeometry(FormRect(KeyControlName(Key::Clear)));
        connect(&seven_, &QPushButton::clicked, this, [this] { Show(QStringLiteral("7")); });
        connect(&clear_, &QPushButton::clicked, this, [this] { Show(QString()); });
    }

    QPushButton &Seven() { return seven_; }

    QPushButton &Clear() { return clear_; }

    QLabel &Display() { return display_; }

private:
    void Show(const QString &text)
    {
        display_.setText(text);
        display_.repaint();
    }

    QLabel display_{this};
    QPushButton seven_{QStringLiteral("7"), this};
    QPushButton clear_{QStringLiteral("C"), this};
};

} // namespace

class WindowBench : public QObject
{
    Q_OBJECT

private slots:

    void ClickToNewPixels_data()
    {
        QTest::addColumn<bool>("deskcalc");
        QTest::newRow("MainWindow") << true;
        QTest::newRow("plain widgets") << false;
    }

    // One iteration: a click on the 7 key or the clear key in turn, so that the display changes
    // every time, then the display's pixels read back and compared with the last ones. The
    // deskcalc row clicks the real keys of the loaded program: press filter, binding table,
    // Calculator, entry box, display.
    void ClickToNewPixels()
    {
        QFETCH(bool, deskcalc);
        std::unique_ptr<Shell> shell;
        std::unique_ptr<PlainClickWindow> plain;
        QWidget *window = nullptr;
        QWidget *display = nullptr;
        std::array<QAbstractButton *, 2> keys{};
        if (deskcalc) {
            shell = std::make_unique<Shell>();
            shell->Load();
            MainWindow &main = *shell->Window();
            window = &main;
            display = main.Display();
            keys = {main.Key(KeyControlName(Key::Digit7)), main.Key(KeyControlName(Key::Clear))};
        } else {
            plain = std::make_unique<PlainClickWindow>();
            plain->show();
            window = plain.get();
            display = &plain->Display();
            keys = {&plain->Seven(), &plain->Clear()};
        }
        QVERIFY(keys[0] && keys[1]);
        QVERIFY(WaitUntilExposed(*window));
        const QRect area(display->mapTo(window, QPoint(0, 0)), display->size());

        QTest::mouseClick(keys[1], Qt::LeftButton);
        QImage shown = ScreenPixels(*window, area);
        QVERIFY(!shown.isNull());
        std::size_t next = 0;
        QBENCHMARK
        {
            QTest::mouseClick(keys[next], Qt::LeftButton);
            QImage now = ScreenPixels(*window, area);
            QVERIFY(now != shown); // "7" after nothing, nothing after "7"
            shown = std::move(now);
            next ^= 1;
        }
    }

    void CreateAndShow_data()
    {
        QTest::addColumn<bool>("deskcalc");
        QTest::newRow("MainWindow") << true;
        QTest::newRow("plain widgets") << false;
    }

    // One iteration: the window created and shown, waited for until exposed and painted, then
    // destroyed, so that every iteration starts alike. The deskcalc row is the program's start-up
    // after QApplication: Shell::Load (Calculator, MainWindow, bindings, Created, show, activate).
    void CreateAndShow()
    {
        QFETCH(bool, deskcalc);
        // Once outside the measure: the wait does end with the window's pixels on screen.
        if (deskcalc) {
            Shell shell;
            shell.Load();
            QVERIFY(WaitUntilExposed(*shell.Window()));
            QVERIFY(SameOnScreen(*shell.Window()));
        } else {
            startup::CalculatorShape window;
            window.show();
            QVERIFY(WaitUntilExposed(window));
            QVERIFY(SameOnScreen(window));
        }

        if (deskcalc) {
            QBENCHMARK
            {
                Shell shell;
                shell.Load();
                QVERIFY(WaitUntilExposed(*shell.Window()));
            }
        } else {
            QBENCHMARK
            {
                startup::CalculatorShape window;
                window.show();
                QVERIFY(WaitUntilExposed(window));
            }
        }
    }

private:
    // True when the window system holds what the window paints.
    static bool SameOnScreen(QWidget &window)
    {
        const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return ScreenPixels(window, window.rect()) == painted;
    }
};

int main(int argc, char *argv[])
{
    // The bench workflow preset runs every bench_* program, also where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts (RunProgram), without Qt Test's fixed 96 dpi.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskcalc"));
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceStandIns();
    WindowBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_window.moc"
