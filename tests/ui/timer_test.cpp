// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Timer: when it ticks, that it never ticks without a positive period, and that a busy thread gets
// one late tick, not a queue. No test asserts how long anything took beyond "not before its
// period".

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
    void TicksOnlyWhenThePeriodIsPositive_data();
    void TicksOnlyWhenThePeriodIsPositive();
    void FirstTickComesNoSoonerThanOnePeriod();
    void KeepsTicking();
    void TicksDueWhileBusyComeAsOne();
};

void TimerTest::TicksOnlyWhenThePeriodIsPositive_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("one millisecond") << 1 << true;
    QTest::newRow("short") << kPeriod << true;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -5 << false;
    QTest::newRow("lowest") << INT_MIN << false;
}

void TimerTest::TicksOnlyWhenThePeriodIsPositive()
{
    QFETCH(int, period);
    QFETCH(bool, ticks);
    const Timer timer(period);
    QSignalSpy spy(&timer, &Timer::Tick);
    if (ticks) {
        QVERIFY(spy.wait(10 * kPeriod + 5000));
    } else {
        // A zero period taken as "as often as possible" would tick thousands of times here.
        QTest::qWait(4 * kPeriod);
        QCOMPARE(spy.count(), 0);
    }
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
