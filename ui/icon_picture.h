// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Reading the window icon's pictures without Qt's image plugins. Qt's general reader loads every
// installed image-format plugin to ask whether it wants a file, before its own decoders get the
// chance; the icon is one uncompressed ICO and two PNG files, which need none of them.

#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace deskcalc {

// Decodes an ICO file's first image when it is an uncompressed 24- or 32-bit bitmap: the colour
// rows, with the AND mask's set bits transparent (QImage::Format_ARGB32). Null for any other
// content (a PNG entry, a palette, damaged bytes).
QImage DecodeIconBitmap(QByteArrayView bytes);

// Returns the picture in the file or Qt resource at path: ICO bitmaps as DecodeIconBitmap reads
// them, PNG files with Qt's built-in decoder, anything else (or an ICO DecodeIconBitmap does not
// read) through Qt's general reader. Null when it cannot be read.
QImage LoadIconPicture(const QString &path);

// Returns an icon of the pictures at paths that holds none of them: each is decoded (with
// LoadIconPicture) when a size of the icon is asked for and let go again, and only their sizes
// are kept. A window icon is asked for once, when the window is created, for the window
// system's copy; holding the decoded pictures for the rest of the program's life would only
// cost memory. Pictures that do not decode are left out; without any the icon is null.
QIcon IconOfPictures(const QStringList &paths);

} // namespace deskcalc
