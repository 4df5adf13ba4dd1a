// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The baselines for start-up measurements.
//
// Without arguments: the plainest Qt 6 Widgets program of deskcalc's shape, what any Qt program
// must pay to show this window. One undecorated 283 x 485 window, centred on the primary
// screen: the skin picture painted by a plain widget, 18 plain push buttons with the key
// pictures as icons at the keys' places, three labels at the labels' places (the display empty
// in the display's face, bold 24 px; the two circle signs in the same face, bold 20 px, red;
// "EXIT" in the default font, silver) and a one-second timer that recolours the circles. It uses
// the same pictures as deskcalc and the same stand-ins for the form's face, and nothing else of
// deskcalc's.
//
// With --plain: the toolkit's own floor, an undecorated window of the same size that paints
// one colour and holds nothing.
//
// Esc or a close request ends either.
//
// Usage: deskcalc-minimal-qt [--plain]

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 283;
constexpr int kHeight = 485;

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

constexpr Place kDisplayPlace{14, 46, 255, 56};
constexpr Place kCirclesPlace{6, 128, 91, 32};
constexpr Place kExitPlace{112, 115, 160, 56};

QLabel *MakeLabel(QWidget *parent, const QString &text, Place place, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(place.left, place.top, place.width, place.height);
    label->setAlignment(alignment);
    return label;
}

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
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

class CalculatorShape : public QWidget
{
public:
    CalculatorShape() : skin_(QStringLiteral(":/assets/skin.bmp"))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (const Key &key : kKeys) {
            auto *button = new QPushButton(this);
            const Place &place = key.place;
            button->setGeometry(place.left, place.top, place.width, place.height);
            button->setIcon(QIcon(QString::fromLatin1(key.picture)));
            button->setIconSize(QSize(place.width, place.height));
            button->setDefault(true);
        }
        auto *display =
            MakeLabel(this, QString(), kDisplayPlace, Qt::AlignRight | Qt::AlignVCenter);
        display->setFont(FaceFont(24));
        circles_ = MakeLabel(this, QStringLiteral("⊙⊙      "), kCirclesPlace, Qt::AlignCenter);
        circles_->setWordWrap(true);
        circles_->setFont(FaceFont(20));
        SetTextColour(circles_, Qt::red);
        auto *exit = MakeLabel(this, QStringLiteral("EXIT"), kExitPlace, Qt::AlignCenter);
        SetTextColour(exit, QColor(0xC0, 0xC0, 0xC0));
        connect(&clock_, &QTimer::timeout, this, [this] {
            red_ = !red_;
            SetTextColour(circles_, red_ ? QColor(Qt::red) : QColor(Qt::blue));
        });
        clock_.start(1000);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawPixmap(event->rect(), skin_, event->rect());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QPixmap skin_;
    QLabel *circles_ = nullptr;
    QTimer clock_;
    bool red_ = true;
};

class PlainWindow : public QWidget
{
public:
    PlainWindow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(kWidth, kHeight);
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
    const QPoint centred((screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2);
    if (plain) {
        PlainWindow window;
        window.move(centred);
        window.show();
        return QApplication::exec();
    }
    CalculatorShape window;
    window.move(centred);
    window.show();
    return QApplication::exec();
}
