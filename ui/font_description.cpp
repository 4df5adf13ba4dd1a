// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// FontDescription made into a QFont, the default interface font, points as heights, and the
// stand-in faces.

#include "font_description.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace deskcalc {

namespace {

// Points per inch: a size in points p is p / 72 inch tall.
constexpr double kPointsPerInch = 72.0;

// The vertical dots per inch assumed when there is no screen to ask.
constexpr double kFallbackDotsPerInch = 96.0;

// QFont::Weight runs from 1 to 1000 on the same scale as the description (400 normal,
// 700 bold).
constexpr int kLightestWeight = 1;
constexpr int kHeaviestWeight = 1000;

// Largest pixel height we hand to the font system. A size written into a label may be any
// 32-bit number; glyphs this tall already cover any screen many times over, and far larger ones
// only cost the rasteriser memory.
constexpr int kTallestPixelHeight = 10000;

// The form's faces are Windows faces that a Linux desktop does not have. Each maps to the
// installed CJK faces in order of preference: Debian's fonts-wqy-microhei (which
// tools/setup/install-deps.sh installs) gives "WenQuanYi Micro Hei", a sans face close to
// "微软雅黑" and covering every character the captions use ("⊙", "×", "÷"); the Noto CJK faces
// are taken instead when present. "宋体" is a serif face; a CJK serif is preferred for it, and
// the sans faces stand in when no serif is installed.
const QStringList &YaheiStandIns()
{
    static const QStringList faces{QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("WenQuanYi Micro Hei"),
                                   QStringLiteral("Droid Sans Fallback")};
    return faces;
}

const QStringList &SongStandIns()
{
    static const QStringList faces{
        QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Droid Sans Fallback")};
    return faces;
}

// Returns the pixel size (em height) whose cell (ascent + descent) is cellHeight pixels: a
// positive Height asks for the cell, but Qt sizes fonts by the em.
int PixelSizeForCell(QFont font, int cellHeight)
{
    font.setPixelSize(cellHeight);
    const double cell = QFontMetricsF(font).ascent() + QFontMetricsF(font).descent();
    if (cell <= 0.0)
        return cellHeight;
    return std::max(1, int(std::lround(cellHeight * cellHeight / cell)));
}

} // namespace

void RegisterFaceStandIns()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        QFont::insertSubstitutions(QStringLiteral("微软雅黑"), YaheiStandIns());
        QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), YaheiStandIns());
        QFont::insertSubstitutions(QStringLiteral("宋体"), SongStandIns());
        QFont::insertSubstitutions(QStringLiteral("SimSun"), SongStandIns());
    });
}

QFont MakeFont(const FontDescription &description)
{
    RegisterFaceStandIns();
    QFont font = QGuiApplication::font();
    if (!description.faceName.isEmpty())
        font.setFamilies({description.faceName});
    // The em size is the character height without internal leading, what a negative Height
    // gives; Qt's sizes in pixels are em sizes.
    if (description.height < 0)
        font.setPixelSize(std::min(kTallestPixelHeight, -std::max(description.height, -INT_MAX)));
    else if (description.height > 0)
        font.setPixelSize(
            PixelSizeForCell(font, std::min(kTallestPixelHeight, description.height)));
    if (description.weight > 0)
        font.setWeight(
            QFont::Weight(std::clamp(description.weight, kLightestWeight, kHeaviestWeight)));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

FontDescription DefaultInterfaceFont()
{
    const QFont font = QGuiApplication::font();
    FontDescription description;
    description.faceName = font.family();
    description.height = font.pixelSize() > 0
                             ? -font.pixelSize()
                             : -int(std::lround(std::max(0.0, font.pointSizeF()) *
                                                ScreenDotsPerInchY() / kPointsPerInch));
    description.weight = font.weight();
    description.italic = font.italic();
    description.underline = font.underline();
    description.strikeOut = font.strikeOut();
    return description;
}

int PointsToHeight(int points, double dotsPerInchY)
{
    if (points <= 0)
        return 0;
    // std::round rounds halves away from zero, as the rule asks; the test keeps sizes of
    // billions of points inside an int.
    const double pixels = std::round(points * dotsPerInchY / kPointsPerInch);
    if (!(pixels < double(INT_MAX)))
        return -INT_MAX;
    return -int(pixels);
}

double ScreenDotsPerInchY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kFallbackDotsPerInch;
}

} // namespace deskcalc
