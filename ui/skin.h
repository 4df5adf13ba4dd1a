// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Skin: the window's background picture, decoded from its bitmap for the screen's density, and
// PaintTiled, which paints it from the top-left corner.

#include <QPixmap>

class QColor;
class QPainter;
class QRegion;
class QSize;

namespace deskcalc {

// Paints the part `dirty` of an area of size `area`: copies of `picture` at its own
// (device-independent) size from the top-left corner, to the right and downwards as far as the
// area reaches, skipping copies that do not meet `dirty`; whatever no copy covers is filled with
// `fallback`, as all of `dirty` is when the picture is null. Nothing is cleared first.
void PaintTiled(QPainter &painter, const QPixmap &picture, const QSize &area, const QRegion &dirty,
                const QColor &fallback);

class Skin
{
public:
    // The skin picture for a screen of that device pixel ratio: the double-size bitmap (at ratio
    // 2) above a ratio of 1 when it decodes, else the plain one; a null pixmap when neither
    // decodes. Decoded on the first call and again only when the ratio's choice changes: a
    // picture that fails is not tried again for the same choice.
    const QPixmap &Picture(qreal devicePixelRatio);

private:
    QPixmap picture_;
    bool decoded_ = false; // decoding was tried
    qreal ratio_ = 0;      // the device pixel ratio the picture was decoded for
};

} // namespace deskcalc
