// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "bitmap_files.h"

#include <QtEndian>

namespace deskcalc::skin {

namespace {

constexpr int kFileHeaderSize = 14;
// The sum of the fields PutInfoHeader writes: nine of 4 bytes and two of 2. It is also the
// header's own first field and part of the offsets, so it must change with them.
constexpr int kInfoHeaderSize = 40;

// Stores the low byte first on any host, as BMP and ICO files need: 1 becomes 01 00.
void Put16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void Put32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

// Rounds the row's whole bytes up to a multiple of four, the row alignment of BMP: 5 pixels of 24
// bits take 15 bytes and get (15 + 3) / 4 * 4 = 16.
int RowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel / 8 + 3) / 4 * 4;
}

// BITMAPINFOHEADER: a positive height means rows bottom-up; compression 0 is BI_RGB.
void PutInfoHeader(QByteArray &out, int width, int height, int bitsPerPixel, quint32 imageBytes,
                   int pixelsPerMetre)
{
    Put32(out, kInfoHeaderSize);
    Put32(out, quint32(width));
    Put32(out, quint32(height));
    Put16(out, 1); // planes
    Put16(out, quint16(bitsPerPixel));
    Put32(out, 0); // compression
    Put32(out, imageBytes);
    Put32(out, quint32(pixelsPerMetre));
    Put32(out, quint32(pixelsPerMetre));
    Put32(out, 0); // colours used: no palette
    Put32(out, 0); // important colours
}

// Appends the rows last to first, to match the positive height in the header. RGB32 lets each
// pixel be read as one QRgb whatever the image's format was; the image's alpha is not written.
void PutPixelsBottomUp(QByteArray &out, const QImage &image, int bitsPerPixel)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // 5 pixels of 24 bits need 16 - 15 = 1 byte; rows of 32 bits need none.
    const int padding = RowBytes(rgb.width(), bitsPerPixel) - rgb.width() * bitsPerPixel / 8;
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            if (bitsPerPixel == 32)
                out.append(char(0xff));
        }
        out.append(padding, '\0');
    }
}

} // namespace

// Lays out the file header, the info header and the pixels. The sizes are worked out first because
// the headers in front carry them.
QByteArray EncodeBmp(const QImage &image, int bitsPerPixel, int pixelsPerMetre)
{
    Q_ASSERT(bitsPerPixel == 24 || bitsPerPixel == 32);
    // A 2 x 2 image of 24 bits has rows of 8 bytes, so 16 bytes of pixels; they start at offset 54
    // and the file is 70 bytes long.
    const quint32 imageBytes = quint32(RowBytes(image.width(), bitsPerPixel)) * image.height();
    const quint32 offset = kFileHeaderSize + kInfoHeaderSize;
    QByteArray out;
    out.reserve(int(offset + imageBytes));
    out.append("BM", 2);
    Put32(out, offset + imageBytes);
    Put32(out, 0); // two reserved words
    Put32(out, offset);
    PutInfoHeader(out, image.width(), image.height(), bitsPerPixel, imageBytes, pixelsPerMetre);
    PutPixelsBottomUp(out, image, bitsPerPixel);
    return out;
}

// Writes a directory, an info header, 24-bit pixels and a one-bit mask, without the "BM" file
// header. For size 16 that is 40 + 768 + 64 = 872 bytes after the directory.
QByteArray EncodeIco(const QImage &image)
{
    Q_ASSERT(image.width() == image.height() && image.width() >= 1 && image.width() <= 256);
    constexpr int kDirectorySize = 6 + 16; // ICONDIR with one ICONDIRENTRY
    const int size = image.width();
    const quint32 pixelBytes = quint32(RowBytes(size, 24)) * size;
    const quint32 maskBytes = quint32(RowBytes(size, 1)) * size;
    const quint32 resourceBytes = kInfoHeaderSize + pixelBytes + maskBytes;
    QByteArray out;
    out.reserve(int(kDirectorySize + resourceBytes));
    Put16(out, 0);                            // reserved
    Put16(out, 1);                            // type: icon
    Put16(out, 1);                            // one image
    out.append(char(size == 256 ? 0 : size)); // 0 stands for 256
    out.append(char(size == 256 ? 0 : size));
    out.append('\0'); // colours in the palette: none
    out.append('\0'); // reserved
    Put16(out, 1);    // planes
    Put16(out, 24);   // bits per pixel
    Put32(out, resourceBytes);
    // The image data starts right behind the directory, at byte 22.
    Put32(out, kDirectorySize);
    // The height counts the pixel rows and the mask rows together.
    PutInfoHeader(out, size, 2 * size, 24, pixelBytes + maskBytes, 0);
    PutPixelsBottomUp(out, image, 24);
    // A zero mask bit shows the colour pixel, so the whole square is opaque.
    out.append(int(maskBytes), '\0');
    return out;
}

} // namespace deskcalc::skin
