// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Reading the window icon's pictures without Qt's image plugins. Qt's general reader loads every
// installed image-format plugin to ask whether it wants a file, before its own decoders get the
// chance; the icon is one uncompressed ICO and two PNG files, which need none of them.

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace deskcalc {

// Decodes an ICO file's first image when it is an uncompressed 24- or 32-bit bitmap: the colour
// rows, with the AND mask's set bits transparent (QImage::Format_ARGB32). Null for any other
// content (a PNG entry, a palette, damaged bytes).
QImage DecodeIconBitmap(QByteArrayView bytes);

// Returns the picture in the file or Qt resource at path: ICO bitmaps as DecodeIconBitmap reads
// them, PNG files with Qt's built-in decoder, anything else (or an ICO DecodeIconBitmap does not
// read) through Qt's general reader. Null when it cannot be read.
QImage LoadIconPicture(const QString &path);

} // namespace deskcalc
