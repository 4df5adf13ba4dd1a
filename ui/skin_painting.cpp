// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// MainWindow's painting: the skin picture, tiled from the top-left corner.

#include "bitmap.h"
#include "form_table.h"
#include "main_window.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>
#include <utility>

namespace deskcalc {

void PaintTiled(QPainter &painter, const QPixmap &picture, const QSize &area, const QRegion &dirty,
                const QColor &fallback)
{
    QRegion uncovered = dirty & QRect(QPoint(0, 0), area);
    const QSizeF tile = picture.deviceIndependentSize();
    const int tileWidth = qCeil(tile.width());
    const int tileHeight = qCeil(tile.height());
    if (!picture.isNull() && tileWidth > 0 && tileHeight > 0) {
        for (int top = 0; top < area.height(); top += tileHeight) {
            for (int left = 0; left < area.width(); left += tileWidth) {
                const QRect copy(left, top, tileWidth, tileHeight);
                if (!dirty.intersects(copy))
                    continue;
                painter.drawPixmap(copy.topLeft(), picture);
                uncovered -= copy;
            }
        }
    }
    for (const QRect &rect : uncovered)
        painter.fillRect(rect, fallback);
}

void MainWindow::DecodeSkin()
{
    const qreal ratio = devicePixelRatioF() > 1 ? 2 : 1;
    if (skinDecoded_ && ratio == skinRatio_)
        return;
    skinDecoded_ = true;
    skinRatio_ = ratio;
    QImage picture;
    if (ratio > 1) {
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture2x));
        picture.setDevicePixelRatio(2);
    }
    if (picture.isNull())
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture));
    // Converted once to the screen's own format; every paint reuses it.
    skin_ = picture.isNull() ? QPixmap() : QPixmap::fromImage(std::move(picture));
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    DecodeSkin();
    QPainter painter(this);
    // Where the picture cannot be decoded the window shows the platform's control-face colour.
    PaintTiled(painter, skin_, size(), event->region(), palette().color(QPalette::Button));
    if (!iconGiven_) {
        iconGiven_ = true; // once the first frame is on its way to the screen
        QMetaObject::invokeMethod(this, &MainWindow::GiveWindowIcon, Qt::QueuedConnection);
    }
}

} // namespace deskcalc
