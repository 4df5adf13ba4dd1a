// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Timer: when it ticks, when it stops, and that a busy thread gets one late tick, not a queue.
// No test asserts how long anything took beyond "not before its period".

#include "timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace deskcalc {

namespace {

// Short enough to keep the tests quick, long enough to tell ticks apart on a loaded machine.
constexpr int kPeriod = 50;

} // namespace

class TimerTest : public QObject
{
    Q_OBJECT

private slots:
    void StartsOnCreationWhenThePeriodIsPositive_data();
    void StartsOnCreationWhenThePeriodIsPositive();
    void SetPeriodZeroOrLessStops_data();
    void SetPeriodZeroOrLessStops();
    void FirstTickComesNoSoonerThanOnePeriod();
    void KeepsTicking();
    void StoppedTimerDoesNotTick();
    void TicksDueWhileBusyComeAsOne();
};

void TimerTest::StartsOnCreationWhenThePeriodIsPositive_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("running");
    QTest::newRow("one second") << 1000 << true;
    QTest::newRow("one millisecond") << 1 << true;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -1000 << false;
}

void TimerTest::StartsOnCreationWhenThePeriodIsPositive()
{
    QFETCH(int, period);
    QFETCH(bool, running);
    const Timer timer(period);
    QCOMPARE(timer.Period(), period);
    QCOMPARE(timer.IsRunning(), running);
    QVERIFY(!Timer().IsRunning());
}

void TimerTest::SetPeriodZeroOrLessStops_data()
{
    QTest::addColumn<int>("period");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("lowest") << INT_MIN;
}

void TimerTest::SetPeriodZeroOrLessStops()
{
    QFETCH(int, period);
    Timer timer(1000);
    timer.SetPeriod(period);
    QVERIFY(!timer.IsRunning());
    QCOMPARE(timer.Period(), period);
    timer.SetPeriod(1000);
    QVERIFY(timer.IsRunning());
}

void TimerTest::FirstTickComesNoSoonerThanOnePeriod()
{
    QElapsedTimer clock;
    clock.start();
    Timer timer(kPeriod);
    QSignalSpy ticks(&timer, &Timer::Tick);
    QVERIFY(ticks.wait(10 * kPeriod + 5000));
    QVERIFY2(clock.elapsed() >= kPeriod, qPrintable(QString::number(clock.elapsed())));
}

void TimerTest::KeepsTicking()
{
    Timer timer(kPeriod);
    QSignalSpy ticks(&timer, &Timer::Tick);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 10 * kPeriod + 5000);
}

void TimerTest::StoppedTimerDoesNotTick()
{
    Timer timer(kPeriod);
    QSignalSpy ticks(&timer, &Timer::Tick);
    timer.SetPeriod(0);
    QTest::qWait(4 * kPeriod);
    QCOMPARE(ticks.count(), 0);
}

void TimerTest::TicksDueWhileBusyComeAsOne()
{
    Timer timer(kPeriod);
    QSignalSpy ticks(&timer, &Timer::Tick);
    QThread::msleep(10 * kPeriod); // the user-interface thread is busy for ten periods
    QCoreApplication::processEvents();
    QCOMPARE(ticks.count(), 1);
}

} // namespace deskcalc

QTEST_MAIN(deskcalc::TimerTest)
#include "timer_test.moc"
