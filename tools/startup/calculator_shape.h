// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The start-up baseline: the plainest Qt 6 Widgets window of deskcalc's shape, what any Qt
// program must pay to show this window. Both start-up measures hold deskcalc to it: the ruler
// program (deskcalc-minimal-qt) and the window benchmarks (bench/bench_window.cpp).

#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace deskcalc::startup {

inline constexpr int kShapeWidth = 283;
inline constexpr int kShapeHeight = 485;

// One undecorated 283 x 485 window: the skin picture painted by a plain widget, 18 plain push
// buttons with the key pictures as icons at the keys' places, three labels at the labels' places
// (the display empty in the display's face, bold 24 px; the two circle signs in the same face,
// bold 20 px, red; "EXIT" in the default font, silver) and a one-second timer that recolours the
// circles. It takes deskcalc's pictures from the resources (":/assets/skin.bmp",
// ":/assets/keys/buttonNN.bmp") and the same stand-ins for the form's face, and nothing else of
// deskcalc's. Esc closes it.
class CalculatorShape : public QWidget
{
public:
    CalculatorShape();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap skin_;
    QLabel *circles_ = nullptr;
    QTimer clock_;
    bool red_ = true;
};

} // namespace deskcalc::startup
