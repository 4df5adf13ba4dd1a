// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window icon's pictures decoded and gathered into a QIcon.

#include "icon_picture.h"

#include "bitmap.h"

#include <QBuffer>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace deskcalc {

namespace {

constexpr qsizetype kIconHeaderBytes = 6;
constexpr qsizetype kIconEntryBytes = 16;
constexpr qsizetype kInfoHeaderBytes = 40;
constexpr int kLargestIconSide = 1024;

uint32_t Little(QByteArrayView bytes, qsizetype at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// The size of the picture at path, read from its header where the decoder allows; invalid when
// it does not decode.
QSize PictureSize(const QString &path)
{
    if (!path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        QByteArray bytes = ReadPictureBytes(path);
        QBuffer buffer(&bytes);
        if (bytes.startsWith("\x89PNG\r\n\x1A\n") && buffer.open(QIODevice::ReadOnly)) {
            QImageReader reader(&buffer, "png");
            reader.setAutoDetectImageFormat(false);
            if (reader.canRead())
                return reader.size();
        }
    }
    return LoadIconPicture(path).size(); // small, or in a form only decoding can tell
}

class PictureIconEngine : public QIconEngine
{
public:
    explicit PictureIconEngine(std::vector<std::pair<QSize, QString>> pictures)
        : pictures_(std::move(pictures))
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const auto *best = Best(size);
        if (!best)
            return {};
        QImage image = LoadIconPicture(best->second);
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto &picture : pictures_)
            sizes.append(picture.first);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const auto *best = Best(size);
        if (!best)
            return {};
        const QSize picture = best->first;
        return picture.width() > size.width() || picture.height() > size.height()
                   ? picture.scaled(size, Qt::KeepAspectRatio)
                   : picture;
    }

    bool isNull() override { return pictures_.empty(); }

    QString key() const override { return QStringLiteral("deskcalc-pictures"); }

    QIconEngine *clone() const override { return new PictureIconEngine(pictures_); }

private:
    // The smallest picture at least as large as size, else the largest (the pictures are kept
    // smallest first); nothing without pictures.
    const std::pair<QSize, QString> *Best(const QSize &size) const
    {
        const std::pair<QSize, QString> *best = nullptr;
        for (const auto &picture : pictures_) {
            best = &picture;
            if (picture.first.width() >= size.width() && picture.first.height() >= size.height())
                break;
        }
        return best;
    }

    std::vector<std::pair<QSize, QString>> pictures_;
};

} // namespace

QImage DecodeIconBitmap(QByteArrayView bytes)
{
    // The directory: reserved 0, type 1 (icon), at least one entry.
    if (bytes.size() < kIconHeaderBytes + kIconEntryBytes || Little(bytes, 0, 2) != 0 ||
        Little(bytes, 2, 2) != 1 || Little(bytes, 4, 2) < 1)
        return {};
    const qsizetype size = Little(bytes, kIconHeaderBytes + 8, 4);
    const qsizetype offset = Little(bytes, kIconHeaderBytes + 12, 4);
    if (offset < kIconHeaderBytes + kIconEntryBytes || offset > bytes.size() ||
        size > bytes.size() - offset || size < kInfoHeaderBytes)
        return {};
    const QByteArrayView dib = bytes.sliced(offset, size);
    // A bitmap info header: the height counts the colour rows and the mask rows together.
    const auto width = int32_t(Little(dib, 4, 4));
    const auto doubleHeight = int32_t(Little(dib, 8, 4));
    const uint32_t headerBytes = Little(dib, 0, 4);
    const uint32_t bitsPerPixel = Little(dib, 14, 2);
    const uint32_t compression = Little(dib, 16, 4);
    if (headerBytes != kInfoHeaderBytes || Little(dib, 12, 2) != 1 || compression != 0 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32) || width < 1 || width > kLargestIconSide ||
        doubleHeight < 2 || doubleHeight > 2 * kLargestIconSide || doubleHeight % 2 != 0)
        return {};
    const int height = doubleHeight / 2;
    const qsizetype colourStride = (qsizetype(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype colourBytes = colourStride * height;
    // Some writers leave the mask out; then every pixel is opaque.
    if (dib.size() < kInfoHeaderBytes + colourBytes)
        return {};
    const bool hasMask = dib.size() >= kInfoHeaderBytes + colourBytes + maskStride * height;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const int pixelBytes = int(bitsPerPixel / 8);
    for (int y = 0; y < height; ++y) {
        const int fileRow = height - 1 - y; // bottom-up
        const qsizetype colourRow = kInfoHeaderBytes + colourStride * fileRow;
        const qsizetype maskRow = kInfoHeaderBytes + colourBytes + maskStride * fileRow;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qsizetype at = colourRow + qsizetype(x) * pixelBytes;
            const bool transparent =
                hasMask && (uint8_t(dib[maskRow + x / 8]) & (0x80 >> (x % 8))) != 0;
            line[x] = transparent
                          ? qRgba(0, 0, 0, 0)
                          : qRgb(uint8_t(dib[at + 2]), uint8_t(dib[at + 1]), uint8_t(dib[at]));
        }
    }
    return image;
}

QImage LoadIconPicture(const QString &path)
{
    QByteArray bytes = ReadPictureBytes(path);
    if (bytes.isEmpty())
        return {};
    if (path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        if (QImage image = DecodeIconBitmap(bytes); !image.isNull())
            return image;
    } else if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false); // the built-in decoder, asking no plugin
        if (QImage image = reader.read(); !image.isNull())
            return image;
    }
    return QImage::fromData(bytes);
}

QIcon IconOfPictures(const QStringList &paths)
{
    std::vector<std::pair<QSize, QString>> pictures;
    for (const QString &path : paths) {
        if (const QSize size = PictureSize(path); size.isValid() && !size.isEmpty())
            pictures.emplace_back(size, path);
    }
    if (pictures.empty())
        return {};
    std::stable_sort(pictures.begin(), pictures.end(), [](const auto &a, const auto &b) {
        return qint64(a.first.width()) * a.first.height() <
               qint64(b.first.width()) * b.first.height();
    });
    return QIcon(new PictureIconEngine(std::move(pictures)));
}

} // namespace deskcalc
