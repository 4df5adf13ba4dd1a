// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Reading the window's pictures. They are uncompressed BMP files, which Qt's general reader
// decodes pixel by pixel; for the layouts the pictures use, the rows are copied directly.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace deskcalc {

// Decodes a BMP file into an opaque image (QImage::Format_RGB32; the fourth byte of 32-bit
// pixels is ignored). Uncompressed 24- and 32-bit files, bottom-up or top-down, are read here;
// any other file goes to Qt's reader, whose result is made opaque the same way. Null when the
// bytes do not decode, and for a 24- or 32-bit file whose pixels are cut short.
QImage DecodeBitmap(QByteArrayView bytes);

// The same for a file or a Qt resource path (":/..."); null when it cannot be read.
QImage LoadBitmap(const QString &path);

// The bytes of a file or a Qt resource (":/..."); empty when it cannot be read. A resource is
// unpacked once into the result, or not copied at all when it is stored uncompressed: reading it
// through QFile would copy it a second time.
QByteArray ReadPictureBytes(const QString &path);

} // namespace deskcalc
