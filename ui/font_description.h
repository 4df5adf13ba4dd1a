// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// How the controls describe a font, and the one place where such a description becomes a QFont.

#include <QFont>
#include <QString>

namespace deskcalc {

// A font as the form stores it. Heights are in pixels of the screen.
struct FontDescription {
    QString faceName; // 1 to 31 bytes in GBK, e.g. "微软雅黑", "宋体"
    int height = 0;   // negative: character height without internal leading is -height;
                      // positive: cell height; 0: the default size
    int weight = 0;   // 0 default, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 134; // 134 is simplified Chinese; stored, never used for drawing

    bool operator==(const FontDescription &) const = default;
};

// Longest face name, in GBK bytes, that a font edit accepts; longer names fall back.
inline constexpr int kFaceNameLimit = 31;

// Returns the font the description asks for: face, height, weight, italic, underline and
// strike-out as stored; the character set is ignored. Height 0 and weight 0 leave Qt's
// defaults. Registers the face stand-ins (RegisterFaceStandIns) on first use.
// Requires a QGuiApplication.
QFont MakeFont(const FontDescription &description);

// Returns the description of QApplication::font(): its family, its size as a negative pixel
// height, weight 700 if bold else 400, the character set 134.
FontDescription DefaultInterfaceFont();

// Returns the Height for a size in points: -round(points * dotsPerInchY / 72), halves away from
// zero; a negative size counts as 0. PointsToHeight(18, 96) == -24, PointsToHeight(-3, 96) == 0.
int PointsToHeight(int points, double dotsPerInchY);

// The vertical dots per inch of the primary screen (96 on the offscreen platform; 96 without
// any screen).
double ScreenDotsPerInchY();

// Maps the faces the form names to fonts that are installed on Linux, through Qt's font
// substitution; safe to call more than once.
void RegisterFaceStandIns();

} // namespace deskcalc
