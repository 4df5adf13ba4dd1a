// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Paints the window icon: a light grey tile with rounded corners holding four square key faces,
// teal with a white plus, light grey with a dark minus, light grey with a dark multiplication
// sign and orange with a white division sign. One geometry, in units of a 64-pixel icon, serves
// the raster pictures and the SVG.

#include <QByteArray>
#include <QImage>

namespace deskcalc::skin {

// Returns the icon at size x size pixels (a multiple of 16), transparent outside the tile,
// as QImage::Format_ARGB32_Premultiplied.
QImage DrawIcon(int size);

// Returns `premultiplied` (QImage::Format_ARGB32_Premultiplied) as QImage::Format_ARGB32, each
// colour channel rounded to the nearest of c * 255 / alpha. Qt's own conversion approximates the
// division, differently on different processors; this one gives the same bytes everywhere.
QImage ToStraightAlpha(const QImage &premultiplied);

// Returns the same icon as an SVG document in UTF-8; `software` names the tool in a comment.
QByteArray IconSvg(const QByteArray &software);

} // namespace deskcalc::skin
