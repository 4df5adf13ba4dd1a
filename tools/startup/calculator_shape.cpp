// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The stock-widget window of deskcalc's shape (calculator_shape.h).

#include "calculator_shape.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <array>

namespace deskcalc::startup {

namespace {

// Builds a fixed-size, frameless window from tables of rectangles in window coordinates. The
// constructor makes a button for each table entry and then the labels, all as children the window
// owns, and starts a timer that alternates the colour of one label. Painting copies the skin
// beneath those children, and Esc closes the window.
struct Place {
    int left, top, width, height;
};

struct Key {
    const char *picture;
    Place place;
};

// The keys' pictures and places, as deskcalc's form has them.
constexpr auto kKeys = std::to_array<Key>({
    {":/assets/keys/button18.bmp", {10, 182, 61, 54}},
    {":/assets/keys/button17.bmp", {78, 182, 62, 54}},
    {":/assets/keys/button16.bmp", {144, 182, 61, 54}},
    {":/assets/keys/button15.bmp", {211, 182, 61, 54}},
    {":/assets/keys/button14.bmp", {211, 242, 61, 54}},
    {":/assets/keys/button13.bmp", {211, 301, 61, 54}},
    {":/assets/keys/button12.bmp", {145, 421, 60, 55}},
    {":/assets/keys/button11.bmp", {211, 361, 63, 113}},
    {":/assets/keys/button10.bmp", {144, 242, 61, 54}},
    {":/assets/keys/button09.bmp", {78, 242, 62, 54}},
    {":/assets/keys/button08.bmp", {10, 242, 61, 54}},
    {":/assets/keys/button07.bmp", {144, 301, 61, 54}},
    {":/assets/keys/button06.bmp", {78, 301, 61, 54}},
    {":/assets/keys/button05.bmp", {10, 301, 61, 54}},
    {":/assets/keys/button04.bmp", {145, 361, 60, 54}},
    {":/assets/keys/button03.bmp", {78, 360, 60, 55}},
    {":/assets/keys/button02.bmp", {10, 360, 61, 55}},
    {":/assets/keys/button01.bmp", {10, 421, 129, 55}},
});

// The labels stay clear of the keys: the lowest ends at 115 + 56 = 171, above the first key row at
// 182.
constexpr Place kDisplayPlace{14, 46, 255, 56};
constexpr Place kCirclesPlace{6, 128, 91, 32};
constexpr Place kExitPlace{112, 115, 160, 56};

// The parent owns the label and deletes it, so callers may drop the pointer.
QLabel *MakeLabel(QWidget *parent, const QString &text, Place place, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(place.left, place.top, place.width, place.height);
    label->setAlignment(alignment);
    return label;
}

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void SetTextColour(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The display's face "微软雅黑" by the installed faces that deskcalc takes for it.
QFont FaceFont(int pixels)
{
    QFont font;
    // Qt tries the families in this order.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    // Pixels rather than points, so that the screen's DPI does not change the text size.
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

CalculatorShape::CalculatorShape() : skin_(QStringLiteral(":/assets/skin.bmp"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kShapeWidth, kShapeHeight);
    // Qt will not clear the background first, so paintEvent must cover all of the area it is asked
    // for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The table's order is also the order in which Tab visits the buttons.
    for (const Key &key : kKeys) {
        auto *button = new QPushButton(this);
        const Place &place = key.place;
        button->setGeometry(place.left, place.top, place.width, place.height);
        button->setIcon(QIcon(QString::fromLatin1(key.picture)));
        // Without this the style's default icon size would shrink the picture.
        button->setIconSize(QSize(place.width, place.height));
        button->setDefault(true);
    }
    auto *display = MakeLabel(this, QString(), kDisplayPlace, Qt::AlignRight | Qt::AlignVCenter);
    display->setFont(FaceFont(24));
    circles_ = MakeLabel(this, QStringLiteral("⊙⊙      "), kCirclesPlace, Qt::AlignCenter);
    circles_->setWordWrap(true);
    circles_->setFont(FaceFont(20));
    SetTextColour(circles_, Qt::red);
    auto *exit = MakeLabel(this, QStringLiteral("EXIT"), kExitPlace, Qt::AlignCenter);
    SetTextColour(exit, QColor(0xC0, 0xC0, 0xC0));
    // red_ starts true to match the red set above, so the first tick, after one second, turns the
    // circles blue.
    connect(&clock_, &QTimer::timeout, this, [this] {
        red_ = !red_;
        SetTextColour(circles_, red_ ? QColor(Qt::red) : QColor(Qt::blue));
    });
    clock_.start(1000);
}

void CalculatorShape::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The same rectangle serves as target and source, so only the exposed part is copied, unscaled
    // and in place.
    painter.drawPixmap(event->rect(), skin_, event->rect());
}

void CalculatorShape::keyPressEvent(QKeyEvent *event)
{
    // A focused button gets the key first; Esc arrives here when the button ignores it.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace deskcalc::startup
