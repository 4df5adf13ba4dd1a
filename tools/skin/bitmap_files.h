// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Encoders for the uncompressed Windows bitmap and icon files the window loads. Written by hand
// because the layout is fixed to the byte: QImage's BMP writer picks its own header fields.

#include <QByteArray>
#include <QImage>

namespace deskcalc::skin {

// Returns a BMP file of `image`: 14-byte file header, 40-byte BITMAPINFOHEADER, no palette,
// no compression, rows bottom-up and padded to 4 bytes, `pixelsPerMetre` both ways.
// bitsPerPixel 24 stores blue, green, red; 32 stores blue, green, red, 255.
// Requires bitsPerPixel 24 or 32 and an image without alpha (its alpha is not written).
QByteArray EncodeBmp(const QImage &image, int bitsPerPixel, int pixelsPerMetre);

// Returns an ICO file holding `image` as its one 24-bit picture: directory, BITMAPINFOHEADER
// with the height doubled, the pixels bottom-up, then an AND mask of zeros, which marks no
// pixel transparent. Requires a square image of 1 to 256 pixels without alpha.
QByteArray EncodeIco(const QImage &image);

} // namespace deskcalc::skin
