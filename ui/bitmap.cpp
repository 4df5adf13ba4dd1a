// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The skin's and the keys' bitmaps decoded into images, and the pictures' bytes read.

#include "bitmap.h"

#include <QFile>
#include <QResource>
#include <cstdint>
#include <cstring>

namespace deskcalc {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0; // BI_RGB
constexpr std::uint32_t kBitFields = 3;    // BI_BITFIELDS
// Larger pictures are left to Qt's reader and its own limits.
constexpr std::int64_t kLargestBitmapSide = 16384;

std::uint32_t Read32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const unsigned char *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

enum class Kind { Plain, Other, Damaged };

// Reads the rows of a plain 24- or 32-bit file into image. Other kinds of file are left to Qt's
// reader; a plain file whose pixels are not all there is damaged, and gives no picture rather
// than one with made-up rows.
Kind DecodePlain(QByteArrayView bytes, QImage &image)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return Kind::Other;
    if (size < kFileHeaderSize + qsizetype(kInfoHeaderSize))
        return Kind::Damaged;
    const std::uint32_t pixelOffset = Read32(data + 10);
    const std::uint32_t headerSize = Read32(data + 14);
    const auto width = std::int64_t(std::int32_t(Read32(data + 18)));
    const auto height = std::int64_t(std::int32_t(Read32(data + 22)));
    const std::uint16_t planes = Read16(data + 26);
    const std::uint16_t depth = Read16(data + 28);
    const std::uint32_t compression = Read32(data + 30);
    if (headerSize < kInfoHeaderSize || planes != 1 || (depth != 24 && depth != 32))
        return Kind::Other;
    if (width <= 0 || width > kLargestBitmapSide || height == 0 || height < -kLargestBitmapSide ||
        height > kLargestBitmapSide)
        return Kind::Other;
    if (compression == kBitFields) {
        // Only the usual masks: red, green, blue in the third, second and first byte.
        const qsizetype masks = kFileHeaderSize + kInfoHeaderSize;
        if (depth != 32 || size < masks + 12 || Read32(data + masks) != 0x00FF0000u ||
            Read32(data + masks + 4) != 0x0000FF00u || Read32(data + masks + 8) != 0x000000FFu)
            return Kind::Other;
    } else if (compression != kUncompressed) {
        return Kind::Other;
    }
    const std::int64_t rows = height < 0 ? -height : height;
    const std::int64_t stride = (width * depth + 31) / 32 * 4;
    if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset > std::uint64_t(size) ||
        std::uint64_t(size) - pixelOffset < std::uint64_t(stride * rows))
        return Kind::Damaged;

    image = QImage(int(width), int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return Kind::Damaged; // no memory for it
    for (std::int64_t row = 0; row < rows; ++row) {
        // Bottom-up unless the height is negative.
        const std::int64_t stored = height > 0 ? rows - 1 - row : row;
        const unsigned char *in = data + pixelOffset + stored * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(row)));
        // Blue, green, red (and a byte that means nothing): QRgb read as a little-endian word.
        if (depth == 32) {
            for (std::int64_t x = 0; x < width; ++x, in += 4)
                out[x] = 0xFF000000u | (Read32(in) & 0x00FFFFFFu);
        } else {
            for (std::int64_t x = 0; x < width; ++x, in += 3)
                out[x] =
                    0xFF000000u | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
        }
    }
    return Kind::Plain;
}

} // namespace

QImage DecodeBitmap(QByteArrayView bytes)
{
    QImage image;
    switch (DecodePlain(bytes, image)) {
    case Kind::Plain:
        return image;
    case Kind::Damaged:
        return {};
    case Kind::Other:
        break;
    }
    image.loadFromData(bytes);
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadBitmap(const QString &path)
{
    const QByteArray bytes = ReadPictureBytes(path);
    return bytes.isEmpty() ? QImage() : DecodeBitmap(bytes);
}

QByteArray ReadPictureBytes(const QString &path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (resource.isValid())
            return resource.uncompressedData();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace deskcalc
