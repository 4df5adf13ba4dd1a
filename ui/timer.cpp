// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Timer: a precise Qt timer that emits Tick().

#include "timer.h"

#include <QTimerEvent>

namespace deskcalc {

Timer::Timer(int period, QObject *parent) : QObject(parent)
{
    if (period <= 0)
        return;
    // Precise: a coarse timer may fire up to 5 % early, and no tick may come before its period.
    // Qt's timers never queue: ticks missed while the thread is busy come as one late event.
    timer_.start(period, Qt::PreciseTimer, this);
}

void Timer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    emit Tick();
}

} // namespace deskcalc
