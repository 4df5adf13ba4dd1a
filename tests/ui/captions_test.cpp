// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The caption actions: the link's colours, the maker's page and the window's destruction.

#include "captions.h"
#include "main_window.h"
#include "timer.h"
#include "trans_label.h"

#include <QDesktopServices>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace deskcalc;

// Stands in for the desktop's web browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival and with repeats, so comparing it with a one-element list also
    // shows that the address was handed over just once.
    QList<QUrl> opened;

public slots:

    // QDesktopServices finds this by its name as a string, so it has to stay a slot called Open
    // taking a QUrl; the compiler would not notice a rename.
    void Open(const QUrl &url) { opened << url; }
};

// Counts the paint events that reach a widget while it lives.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *watched, int &paints) : paints_(paints)
    {
        // Only the filter is attached here, no ownership is taken; Qt drops the filter by itself
        // when either object is destroyed.
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false passes the event on, so the widget still paints as it would without a
        // watcher.
        paints_ += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    // The caller's own counter, which has to outlive the watcher.
    int &paints_;
};

class CaptionsTest : public QObject
{
    Q_OBJECT

private slots:

    void ColourValueTakesTheLowBytes_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<quint32>("value");
        // Red lands in the lowest byte, then green, then blue: 41 is 0x29, 35 is 0x23 and 190 is
        // 0xBE, which gives 0x00BE2329.
        QTest::newRow("first tick") << 41 << 35 << 190 << quint32(0x00BE2329);
        QTest::newRow("red alone") << 255 << 0 << 0 << quint32(0x000000FF);
        QTest::newRow("blue alone") << 0 << 0 << 255 << quint32(0x00FF0000);
        // 256 is 0x100 and leaves 00, -1 leaves FF, and 0x1234 leaves 34, so nothing spills into a
        // neighbouring colour or the top byte.
        QTest::newRow("low 8 bits only") << 256 << -1 << 0x1234 << quint32(0x0034FF00);
    }

    void ColourValueTakesTheLowBytes()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(quint32, value);
        QCOMPARE(ColourValueOf(red, green, blue), value);
    }

    void RecolourLinkDrawsTheSameColoursEveryRun()
    {
        TransLabel link;
        // A fresh state for the whole run of five: the expected list holds only if the sequence
        // begins at its default start.
        RandomState random;
        QList<quint32> colours;
        for (int tick = 0; tick < 5; ++tick) {
            RecolourLink(random, link);
            colours << link.TextColour();
        }
        // The first value is the "first tick" row above, red 41, green 35, blue 190. Drawing one
        // number more or less per tick, or in another order, changes this list.
        const QList<quint32> expected{0x00BE2329, 0x006CE184, 0x0052AED6, 0x00F14990, 0x00E9BBF1};
        QCOMPARE(colours, expected);
    }

    void RecolourLinkRepaintsAShownLink()
    {
        QWidget window;
        window.resize(100, 40);
        auto *link = new TransLabel(&window);
        link->setGeometry(6, 4, 91, 32);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RandomState random;
        int paints = 0;
        // Attached after the window is up, and no event loop runs before the check, so what it
        // counts comes from RecolourLink alone.
        PaintWatcher watcher(link, paints);
        RecolourLink(random, *link);
        QVERIFY(paints > 0); // on screen before the action returns: no event ran in between
    }

    void MakerPageAddressIsAnHttpsRoot()
    {
        QCOMPARE(MakerPageAddress(), QStringLiteral(CONFIGURED_MAKER_PAGE_ADDRESS));
        // Strict parsing, because the default tolerant mode would quietly repair a malformed
        // address and hide it.
        const QUrl address(MakerPageAddress(), QUrl::StrictMode);
        QVERIFY(address.isValid());
        QCOMPARE(address.scheme(), QStringLiteral("https"));
        QVERIFY(!address.host().isEmpty());
        QVERIFY(address.path().endsWith('/'));
    }

    void OpenMakerPageHandsTheAddressToTheDesktop()
    {
        UrlRecorder browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
        OpenMakerPage();
        // The handler is process-wide and points to a local object. It is removed before the
        // comparison, since a failing QCOMPARE returns at once and would leave it registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral(CONFIGURED_MAKER_PAGE_ADDRESS))});
    }

    void CloseMainWindowDestroysOnlyWhenTheLoopTakesTheRequest()
    {
        QPointer<MainWindow> window = new MainWindow;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Fetched while the window still exists; the guarded pointer turns null when the timer is
        // destroyed, so it shows that the timer goes with its window.
        QPointer<Timer> clock = window->Clock();

        CloseMainWindow(*window);
        QVERIFY(window); // returned at once: the press handling goes on normally
        // Even a wait of zero handles the pending events, deferred deletions among them.
        QTest::qWait(0);
        QVERIFY(window.isNull());
        QVERIFY(clock.isNull());
    }
};

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
