// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Paints the calculator face: body, display panel, mode switch and the eighteen key faces.

#include <QImage>
#include <QRawFont>

namespace deskcalc::skin {

// Outline fonts the legends are cut from. They are read from fixed font files, so the pictures
// do not depend on which fonts the system would pick.
struct LegendFonts {
    QRawFont latin; // bold sans: digits, C and DEL
    QRawFont cjk;   // Chinese: the word 标准 on the mode switch
};

// Returns the face drawn at `scale` device pixels per logical pixel (1 or 2), as an opaque
// image of (kSkinWidth * scale) x (kSkinHeight * scale) pixels. The same scale, fonts and Qt
// build give the same pixels on every call.
QImage DrawSkin(int scale, const LegendFonts &fonts);

} // namespace deskcalc::skin
