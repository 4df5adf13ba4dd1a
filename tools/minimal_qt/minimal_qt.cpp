// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The baseline for start-up measurements: the smallest Qt 6 Widgets program of deskcalc's
// shape. One undecorated 283 x 485 window, centred on the primary screen, painting a picture
// made at start, with 18 picture push buttons on a 4 x 5 grid and one text label. It computes
// nothing and reads nothing; Esc or a close request ends it.
//
// Usage: deskcalc-minimal-qt (no arguments)

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cstdio>

namespace {

constexpr int kWidth = 283;
constexpr int kHeight = 485;

struct KeyPlace {
    int left, top, width, height;
};

// The calculator's key grid: four columns, five rows, a wide key at the bottom left and a tall
// one at the bottom right.
constexpr auto kKeys = std::to_array<KeyPlace>({
    {10, 182, 61, 54},
    {78, 182, 62, 54},
    {144, 182, 61, 54},
    {211, 182, 61, 54},
    {10, 242, 61, 54},
    {78, 242, 62, 54},
    {144, 242, 61, 54},
    {211, 242, 61, 54},
    {10, 301, 61, 54},
    {78, 301, 61, 54},
    {144, 301, 61, 54},
    {211, 301, 61, 54},
    {10, 360, 61, 55},
    {78, 360, 60, 55},
    {145, 361, 60, 54},
    {211, 361, 63, 113},
    {10, 421, 129, 55},
    {145, 421, 60, 55},
});

QImage MakeFace(QSize size, QColor top, QColor bottom)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(120, 125, 128));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

class Window : public QWidget
{
public:
    Window()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (const KeyPlace &place : kKeys) {
            auto *key = new QPushButton(this);
            key->setGeometry(place.left, place.top, place.width, place.height);
            const QSize size(place.width, place.height);
            key->setIcon(
                QPixmap::fromImage(MakeFace(size, QColor(226, 230, 230), QColor(218, 222, 222))));
            key->setIconSize(size);
            key->setDefault(true);
        }
        auto *label = new QLabel(QStringLiteral("0"), this);
        label->setGeometry(14, 46, 255, 56);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(24);
        label->setFont(font);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (skin_.isNull()) // made on the first paint, like a decoded skin
            skin_ =
                MakeFace(QSize(kWidth, kHeight + 1), QColor(204, 209, 209), QColor(180, 185, 185));
        QPainter painter(this);
        painter.drawImage(event->rect(), skin_, event->rect());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QImage skin_;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: deskcalc-minimal-qt (no arguments)\n");
        return 2;
    }
    QApplication app(argc, argv);
    Window window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2);
    window.show();
    return QApplication::exec();
}
