// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The baselines for start-up measurements.
//
// Without arguments: the ruler, the window of deskcalc's shape made of stock widgets
// (calculator_shape.h), alone in a program.
//
// With --plain: the toolkit's own floor, an undecorated window of the same size that paints
// one colour and holds nothing.
//
// Esc or a close request ends either.
//
// Usage: deskcalc-minimal-qt [--plain]

#include "calculator_shape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

using deskcalc::startup::kShapeHeight;
using deskcalc::startup::kShapeWidth;

class PlainWindow : public QWidget
{
public:
    PlainWindow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(kShapeWidth, kShapeHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(event->rect(), QColor(204, 209, 209));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const bool plain = argc == 2 && std::strcmp(argv[1], "--plain") == 0;
    if (argc > 2 || (argc == 2 && !plain)) {
        std::fprintf(stderr, "usage: deskcalc-minimal-qt [--plain]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.width() - kShapeWidth) / 2, (screen.height() - kShapeHeight) / 2);
    if (plain) {
        PlainWindow window;
        window.move(centred);
        window.show();
        return QApplication::exec();
    }
    deskcalc::startup::CalculatorShape window;
    window.move(centred);
    window.show();
    return QApplication::exec();
}
