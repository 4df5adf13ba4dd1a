// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Timer: a control without looks that ticks every Period milliseconds.

#include <QBasicTimer>
#include <QObject>

namespace deskcalc {

// Emits Tick() every Period milliseconds on the thread that owns it, the first one period
// after it starts. Ticks that fall due while the thread is busy come as one late tick, never as
// a queue of them.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject *parent = nullptr);             // Period 0: stopped
    explicit Timer(int period, QObject *parent = nullptr); // starts at once if period > 0

    // Restarts the count with the new period; 0 or less stops the timer.
    void SetPeriod(int milliseconds);

    int Period() const { return period_; }

    bool IsRunning() const { return timer_.isActive(); }

signals:
    void Tick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer timer_;
    int period_ = 0;
};

} // namespace deskcalc
