// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Timer: a control without looks that ticks at a fixed period from its creation.

#include <QBasicTimer>
#include <QObject>

namespace deskcalc {

// Emits Tick() every `period` milliseconds on the thread that owns it, the first one period after
// it is made; with a period of 0 or less it never ticks. Ticks that fall due while the thread is
// busy come as one late tick, never as a queue of them.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(int period, QObject *parent = nullptr);

signals:
    void Tick();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer timer_;
};

} // namespace deskcalc
