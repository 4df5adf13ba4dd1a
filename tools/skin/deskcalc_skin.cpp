// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// deskcalc-skin OUTDIR: draws the calculator's skin, key pictures and icons and writes them
// below OUTDIR. Every file comes out byte for byte the same on every run with the same Qt and
// font files, so the committed assets can be checked by running it again.

#include "bitmap_files.h"
#include "icon_painter.h"
#include "key_faces.h"
#include "skin_painter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace deskcalc::skin;

constexpr char kSoftware[] = "deskcalc-skin";
constexpr char kUsage[] = "usage: deskcalc-skin OUTDIR\n"
                          "Draws the skin, the key pictures and the icons of deskcalc and writes "
                          "them below OUTDIR.\n";

// The legend fonts are read from these files, never chosen by fontconfig, so that the pictures
// are the same on every machine with the same packages.
constexpr char kLatinFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char kLatinFontPackage[] = "fonts-dejavu-core";
constexpr char kCjkFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kCjkFontPackage[] = "fonts-wqy-microhei";
// Outlines are taken at a large size and scaled down, so no hinting bends them.
constexpr double kOutlinePixelSize = 256;

constexpr int kPixelsPerMetre = 3780; // 96 dots per inch
constexpr std::array<int, 2> kScales{1, 2};
constexpr std::array<int, 3> kIconSizes{64, 128, 256};

bool LoadFont(QRawFont &font, const char *file, const char *package, const QString &needed)
{
    font = QRawFont(QString::fromUtf8(file), kOutlinePixelSize, QFont::PreferNoHinting);
    bool complete = font.isValid();
    for (QChar c : needed)
        complete = complete && font.supportsCharacter(c);
    if (!complete)
        std::fprintf(stderr,
                     "deskcalc-skin: cannot use the font file %s; install the Debian package %s\n",
                     file, package);
    return complete;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return true;
    std::fprintf(stderr, "deskcalc-skin: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

bool WritePng(const QString &path, QImage image)
{
    image.setText(QStringLiteral("Software"), QString::fromLatin1(kSoftware));
    // Set explicitly: the default follows the screen and would make the files differ.
    image.setDotsPerMeterX(kPixelsPerMetre);
    image.setDotsPerMeterY(kPixelsPerMetre);
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "deskcalc-skin: cannot write %s\n", qPrintable(path));
    return false;
}

// "@2x" for the pictures drawn at twice the logical size; "" for the others.
QString ScaleSuffix(int scale)
{
    return scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
}

bool WriteSkinAndKeys(const QDir &out, const LegendFonts &fonts)
{
    for (int scale : kScales) {
        const QImage skin = DrawSkin(scale, fonts);
        const int pixelsPerMetre = kPixelsPerMetre * scale; // same size on paper as the 1x picture
        if (!WriteFile(out.filePath(QStringLiteral("skin%1.bmp").arg(ScaleSuffix(scale))),
                       EncodeBmp(skin, 24, pixelsPerMetre)))
            return false;
        for (const KeyFace &key : kKeyFaces) {
            const QImage picture = skin.copy(key.picture.left * scale, key.picture.top * scale,
                                             key.picture.width * scale, key.picture.height * scale);
            const QString name = QStringLiteral("keys/button%1%2.bmp")
                                     .arg(PictureNumber(key), 2, 10, QLatin1Char('0'))
                                     .arg(ScaleSuffix(scale));
            if (!WriteFile(out.filePath(name), EncodeBmp(picture, 32, pixelsPerMetre)))
                return false;
        }
    }
    return true;
}

bool WriteIcons(const QDir &out)
{
    // The ICO has no transparency: its corners show the tile on white.
    QImage onWhite(64, 64, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, DrawIcon(64));
    }
    if (!WriteFile(out.filePath(QStringLiteral("icon.ico")), EncodeIco(onWhite)))
        return false;
    for (int size : kIconSizes) {
        const QString name = QStringLiteral("icons/deskcalc-%1.png").arg(size);
        if (!WritePng(out.filePath(name), ToStraightAlpha(DrawIcon(size))))
            return false;
    }
    return WriteFile(out.filePath(QStringLiteral("icons/deskcalc.svg")), IconSvg(kSoftware));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        const bool asked =
            argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help");
        std::fputs(kUsage, asked ? stdout : stderr);
        return asked ? 0 : 2;
    }
    // Drawing needs no display; Qt's own options are not ours to take from the command line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    LegendFonts fonts;
    if (!LoadFont(fonts.latin, kLatinFontFile, kLatinFontPackage,
                  QStringLiteral("0123456789CDEL")) ||
        !LoadFont(fonts.cjk, kCjkFontFile, kCjkFontPackage, QStringLiteral("标准")))
        return 1;

    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char *folder : {"keys", "icons"}) {
        if (!out.mkpath(QString::fromLatin1(folder))) {
            std::fprintf(stderr, "deskcalc-skin: cannot create %s\n",
                         qPrintable(out.filePath(QString::fromLatin1(folder))));
            return 1;
        }
    }
    return WriteSkinAndKeys(out, fonts) && WriteIcons(out) ? 0 : 1;
}
