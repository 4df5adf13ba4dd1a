// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window icon's pictures, read without Qt's image plugins.

#include "icon_picture.h"

#include <QTest>

namespace deskcalc {

namespace {

void PutLittle(QByteArray &bytes, qsizetype at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A 2 x 2, 24-bit icon: bottom row blue, red; top row green, white; the top-left pixel masked.
QByteArray TwoByTwoIcon()
{
    const qsizetype colourBytes = 2 * 8; // rows of 6 bytes, padded to 8
    const qsizetype maskBytes = 2 * 4;
    QByteArray bytes(6 + 16 + 40 + colourBytes + maskBytes, '\0');
    PutLittle(bytes, 2, 1, 2); // type icon
    PutLittle(bytes, 4, 1, 2); // one entry
    PutLittle(bytes, 6 + 8, uint32_t(40 + colourBytes + maskBytes), 4);
    PutLittle(bytes, 6 + 12, 22, 4);
    const qsizetype dib = 22;
    PutLittle(bytes, dib, 40, 4);
    PutLittle(bytes, dib + 4, 2, 4);
    PutLittle(bytes, dib + 8, 4, 4); // colour and mask rows
    PutLittle(bytes, dib + 12, 1, 2);
    PutLittle(bytes, dib + 14, 24, 2);
    const char bottom[] = "\xFF\x00\x00\x00\x00\xFF"; // blue, red (BGR)
    const char top[] = "\x00\xFF\x00\xFF\xFF\xFF";    // green, white
    bytes.replace(dib + 40, 6, QByteArray(bottom, 6));
    bytes.replace(dib + 48, 6, QByteArray(top, 6));
    bytes[dib + 56 + 4] = char(0x80); // mask, top row: the first pixel transparent
    return bytes;
}

} // namespace

class IconPictureTest : public QObject
{
    Q_OBJECT

private slots:

    void BitmapIconKeepsColoursAndMask()
    {
        const QImage image = DecodeIconBitmap(TwoByTwoIcon());
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(image.pixel(1, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(0, 1), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(1, 1), qRgb(255, 0, 0));
    }

    void OtherOrDamagedContentIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray icon = TwoByTwoIcon();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut inside the colour rows") << icon.left(70);
        QTest::newRow("a cursor, not an icon") << QByteArray(icon).replace(2, 1, "\x02");
        QByteArray palette = icon;
        PutLittle(palette, 22 + 14, 8, 2);
        QTest::newRow("a palette") << palette;
        QByteArray farOffset = icon;
        PutLittle(farOffset, 6 + 12, 0x7FFFFFFF, 4);
        QTest::newRow("an offset past the end") << farOffset;
        QByteArray png = icon;
        png.replace(22, 8, "\x89PNG\r\n\x1A\n");
        QTest::newRow("a PNG entry") << png;
    }

    void OtherOrDamagedContentIsNotRead()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(DecodeIconBitmap(bytes).isNull());
    }

    // The program's own pictures come out as Qt's readers (with its ICO plugin) make them.
    void ProgramIconsMatchQtsReaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("ico") << QStringLiteral(":/assets/icon.ico");
        QTest::newRow("png") << QStringLiteral(":/assets/icons/deskcalc-128.png");
    }

    void ProgramIconsMatchQtsReaders()
    {
        QFETCH(QString, path);
        const QImage expected(path);
        if (expected.isNull())
            QSKIP("this picture is not in the build, or Qt cannot read it here");
        const QImage image = LoadIconPicture(path);
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    // The icon keeps the sizes and hands out each picture as it is, or made smaller, never
    // larger; pictures that do not decode are left out.
    void IconOfPicturesOffersEachSize()
    {
        const QStringList paths{
            QStringLiteral(":/assets/icons/deskcalc-256.png"), QStringLiteral(":/assets/icon.ico"),
            QStringLiteral(":/assets/icons/deskcalc-128.png"), QStringLiteral(":/no/such.png")};
        if (LoadIconPicture(paths[0]).isNull() || LoadIconPicture(paths[1]).isNull())
            QSKIP("the icon pictures are not in this build");
        const QIcon icon = IconOfPictures(paths);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{64, 64}, {128, 128}, {256, 256}}));
        // A pixmap keeps its pixels premultiplied, so that is the form to compare: turning them
        // back into straight alpha rounds differently on different processors.
        const QImage expected =
            LoadIconPicture(paths[2]).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(icon.pixmap(QSize(128, 128), 1.0)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected);
        QCOMPARE(icon.pixmap(QSize(100, 100), 1.0).size(), QSize(100, 100));
        QCOMPARE(icon.pixmap(QSize(512, 512), 1.0).size(), QSize(256, 256));
        QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(32, 32));
        QVERIFY(IconOfPictures({QStringLiteral(":/no/such.png")}).isNull());
    }

    void MissingFileIsNull() { QVERIFY(LoadIconPicture(QStringLiteral(":/no/such.ico")).isNull()); }
};

} // namespace deskcalc

QTEST_MAIN(deskcalc::IconPictureTest)
#include "icon_picture_test.moc"
