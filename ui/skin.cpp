// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The skin picture's decoding for the screen's density, and its painting, tiled from the
// top-left corner.

#include "skin.h"

#include "bitmap.h"
#include "form_table.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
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

const QPixmap &Skin::Picture(qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 1 ? 2 : 1;
    if (decoded_ && ratio == ratio_)
        return picture_;
    decoded_ = true;
    ratio_ = ratio;
    QImage picture;
    if (ratio > 1) {
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture2x));
        picture.setDevicePixelRatio(2);
    }
    if (picture.isNull())
        picture = LoadBitmap(QString::fromUtf8(kBackgroundPicture));
    // Converted once to the screen's own format; every paint reuses it.
    picture_ = picture.isNull() ? QPixmap() : QPixmap::fromImage(std::move(picture));
    return picture_;
}

} // namespace deskcalc
