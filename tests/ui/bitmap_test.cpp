// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window's BMP reader gives the same pixels as Qt's own reader, for our pictures, for the
// other layouts a BMP file may have, and for files that are damaged.

#include "bitmap.h"

#include <QDirIterator>
#include <QTest>

namespace deskcalc {

namespace {

// Builds small BMP files in memory and checks that DecodeBitmap, and LoadBitmap for files on disk,
// agree with Qt's own reader. MakeFile lays out a file from a Layout, writing its header fields
// through Put, lowest byte first; the damaged files are copies of a good one with a field
// overwritten or the end cut off. QtReads supplies the reference picture, brought to the one
// format the window's reader is expected to return. Where Qt would fill in missing data, the tests
// demand a null picture instead of agreement.
void Put(QByteArray &bytes, qsizetype at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The defaults give a plain 24-bit file whose 15-byte rows are padded to 16, so row padding is
// covered without asking for it.
struct Layout {
    int width = 5;
    int height = 3; // negative: rows stored top-down
    int depth = 24;
    quint32 compression = 0;
    quint32 headerSize = 40;
};

// A BMP file whose pixel (x, y) is (40x + 7, 60y + 3, x ^ y) with fourth byte 17 + x.
QByteArray MakeFile(const Layout &layout)
{
    const int rows = std::abs(layout.height);
    // Rounds the row up to whole 32-bit units: 5 * 24 = 120 bits, (120 + 31) / 32 = 4 units, 16
    // bytes.
    const int stride = (layout.width * layout.depth + 31) / 32 * 4;
    // Compression 3 means colour masks. Behind a 40-byte header they take 12 extra bytes; the
    // longer header has room for them inside.
    const int masks = layout.compression == 3 && layout.headerSize == 40 ? 12 : 0;
    const int offset = 14 + int(layout.headerSize) + masks;
    // Zero-filled, so header fields not written below and the row padding are zero.
    QByteArray bytes(offset + stride * rows, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 2, quint32(bytes.size()), 4);
    Put(bytes, 10, quint32(offset), 4);
    Put(bytes, 14, layout.headerSize, 4);
    Put(bytes, 18, quint32(layout.width), 4);
    // A negative height wraps to its two's complement, which is how BMP marks top-down rows: -4 is
    // stored as 0xFFFFFFFC.
    Put(bytes, 22, quint32(layout.height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, quint32(layout.depth), 2);
    Put(bytes, 30, layout.compression, 4);
    Put(bytes, 34, quint32(stride * rows), 4);
    Put(bytes, 38, 3780, 4);
    Put(bytes, 42, 3780, 4);
    // The masks start at 14 + 40 = 54 in both cases, behind the short header or within the long
    // one.
    if (layout.compression == 3) {
        Put(bytes, 54, 0x00FF0000, 4);
        Put(bytes, 58, 0x0000FF00, 4);
        Put(bytes, 62, 0x000000FF, 4);
    }
    for (int y = 0; y < rows; ++y) {
        // Picture row y of a bottom-up file is stored at rows - 1 - y, so the pixel formula holds
        // for either direction.
        const int stored = layout.height > 0 ? rows - 1 - y : y;
        for (int x = 0; x < layout.width; ++x) {
            const qsizetype at = offset + qsizetype(stored) * stride + x * (layout.depth / 8);
            bytes[at] = char(x ^ y);
            bytes[at + 1] = char(60 * y + 3);
            // A 16-bit pixel has two bytes; a third would spill into the next pixel.
            if (layout.depth >= 24)
                bytes[at + 2] = char(40 * x + 7);
            // Not 255 and different in each column, so a reader that took it for alpha would be
            // noticed.
            if (layout.depth == 32)
                bytes[at + 3] = char(17 + x);
        }
    }
    return bytes;
}

// What Qt's own reader makes of the bytes, opaque.
QImage QtReads(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    // Comparing two QImages includes their format, so the result is converted; a picture Qt
    // refuses stays null.
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs the private slots and matches each _data slot to its test by name alone, so the two
// must be renamed together.
class BitmapTest : public QObject
{
    Q_OBJECT

private slots:
    void OurPicturesReadAsQtReadsThem();
    void LayoutsReadAsQtReadsThem_data();
    void LayoutsReadAsQtReadsThem();
    void DamagedFilesGiveWhatQtGivesOrNothing_data();
    void DamagedFilesGiveWhatQtGivesOrNothing();
    void MissingFileIsNull();
};

void BitmapTest::OurPicturesReadAsQtReadsThem()
{
    int pictures = 0;
    QDirIterator files(QStringLiteral(DESKCALC_ASSETS_DIR), {QStringLiteral("*.bmp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Goes through the path, while Qt is given the bytes, so opening the file is tested along
        // with decoding.
        const QImage ours = LoadBitmap(path);
        QVERIFY2(!ours.isNull(), qPrintable(path));
        QCOMPARE(ours.format(), QImage::Format_RGB32);
        QVERIFY2(ours == QtReads(bytes), qPrintable(path));
        ++pictures;
    }
    // Without the count, a wrong folder would yield no files and the test would pass.
    QCOMPARE(pictures, 38); // the skin and 18 keys, each at 1x and 2x
}

void BitmapTest::LayoutsReadAsQtReadsThem_data()
{
    // Column names and types must match the QFETCH lines of the test.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("headerSize");
    QTest::newRow("24 bits, bottom-up, rows padded") << 5 << 3 << 24 << 0 << 40;
    QTest::newRow("24 bits, top-down") << 3 << -4 << 24 << 0 << 40;
    QTest::newRow("24 bits, one pixel") << 1 << 1 << 24 << 0 << 40;
    QTest::newRow("32 bits, fourth byte ignored") << 4 << 2 << 32 << 0 << 40;
    QTest::newRow("32 bits, masks after the header") << 6 << 3 << 32 << 3 << 40;
    QTest::newRow("32 bits, version 5 header") << 6 << -3 << 32 << 3 << 124;
    QTest::newRow("16 bits: left to Qt") << 4 << 2 << 16 << 0 << 40;
}

void BitmapTest::LayoutsReadAsQtReadsThem()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, depth);
    QFETCH(int, compression);
    QFETCH(int, headerSize);
    const QByteArray bytes =
        MakeFile({width, height, depth, quint32(compression), quint32(headerSize)});
    const QImage expected = QtReads(bytes);
    // If Qt refused the file too, there would be nothing to compare with, so the built file must
    // be valid first.
    QVERIFY(!expected.isNull());
    const QImage ours = DecodeBitmap(bytes);
    QCOMPARE(ours.size(), expected.size());
    QCOMPARE(ours.format(), QImage::Format_RGB32);
    QVERIFY(ours == expected);
    // A check that does not depend on Qt: MakeFile gives pixel (0, 0) the colour (7, 3, 0). Read
    // upside down, a file of three rows would show (7, 123, 2) there.
    if (depth >= 24)
        QCOMPARE(ours.pixel(0, 0), qRgb(7, 3, 0));
}

void BitmapTest::DamagedFilesGiveWhatQtGivesOrNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asQt"); // false: no picture at all
    // 54 header bytes and three rows of 16, 102 bytes in all. Each case changes its own copy, so
    // this one stays intact.
    const QByteArray good = MakeFile({});
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("the signature alone") << QByteArray("BM") << false;
    QTest::newRow("headers without pixels") << good.left(54) << false;
    // Qt's reader would make up the missing pixels.
    QTest::newRow("last row cut short") << good.left(good.size() - 2) << false;
    QByteArray pastTheEnd = good;
    // Large enough that adding the 48 bytes of rows passes the largest signed 32-bit number.
    Put(pastTheEnd, 10, 0x7FFFFFF0, 4);
    QTest::newRow("pixel offset past the end") << pastTheEnd << false;
    QByteArray wide = good;
    // Three bytes for each of these pixels no longer fit in 32 signed bits.
    Put(wide, 18, 0x7FFFFFFF, 4);
    QTest::newRow("absurd width") << wide << true;
    QByteArray tall = good;
    // As a signed number this is the smallest int, which has no positive counterpart.
    Put(tall, 22, 0x80000000, 4);
    QTest::newRow("absurd height") << tall << true;
    QByteArray zero = good;
    Put(zero, 18, 0, 4);
    QTest::newRow("no width") << zero << true;
    QByteArray compressed = good;
    Put(compressed, 30, 1, 4);
    QTest::newRow("run-length compression claimed") << compressed << true;
    QTest::newRow("not a picture") << QByteArray("deskcalc, not a picture at all") << true;
}

void BitmapTest::DamagedFilesGiveWhatQtGivesOrNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asQt);
    const QImage ours = DecodeBitmap(bytes);
    // Two null pictures compare equal, so these rows also hold where Qt refuses the file.
    if (asQt)
        QVERIFY(ours == QtReads(bytes));
    else
        QVERIFY(ours.isNull());
}

void BitmapTest::MissingFileIsNull()
{
    // Tried once as a file path and once as a Qt resource path, which starts with a colon.
    QVERIFY(LoadBitmap(QStringLiteral("/nonexistent/deskcalc/skin.bmp")).isNull());
    QVERIFY(LoadBitmap(QStringLiteral(":/no/such/picture.bmp")).isNull());
}

} // namespace deskcalc

// Starts without a GUI application, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(deskcalc::BitmapTest)
#include "bitmap_test.moc"
