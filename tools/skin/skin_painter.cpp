// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "skin_painter.h"

#include "key_faces.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace deskcalc::skin {

namespace {

// Colours are sRGB bytes. Everything below is in logical pixels unless a name says device.

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb from, Rgb to, double t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t};
}

Rgb Lighten(Rgb colour, double amount) // amount in byte levels, may be negative
{
    return {colour.r + amount, colour.g + amount, colour.b + amount};
}

QRgb ToPixel(Rgb colour)
{
    const auto level = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    return qRgb(level(colour.r), level(colour.g), level(colour.b));
}

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

double SmoothStep(double edge0, double edge1, double x)
{
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Body: light grey plastic whose edges round off into a darker bevel.
constexpr Rgb kBody{204, 209, 209};
constexpr Rgb kBevelEdge{140, 143, 143};
constexpr double kBevelWidth = 8;       // left, top and right
constexpr double kBevelBottomWidth = 5; // ends at the last visible row, 484
constexpr int kVisibleHeight = 485;     // rows below this are never on screen
constexpr QRgb kHiddenRow = 0xff404040; // RGB 64, 64, 64
// Grain: a fixed hash of the device pixel, so every run gives the same bytes.
constexpr std::uint32_t kGrainSeed = 0x6b1d'c0deu;
constexpr double kGrainLevels = 2.2; // peak deviation in byte levels

// Display panel: a recessed liquid-crystal glass in a one-pixel dark outline.
constexpr QRect kPanelOutline(11, 10, 260, 94); // pixels (11, 10) to (270, 103)
constexpr Rgb kOutline{72, 78, 82};
// The glass runs from about 198, 205, 206 at the upper left, reflection included, to
// 179, 188, 189 at the lower right.
constexpr Rgb kGlassUpperLeft{191, 198, 199};
constexpr Rgb kGlassLowerRight{179, 188, 189};
constexpr double kDotPitch = 2;       // the glass's dot grid
constexpr double kDotDarkening = 3.5; // byte levels
constexpr double kReflectionLevels = 9;

// Mode switch: a pill from (10, 129) to (98, 158), knob on the left half.
constexpr QRectF kSwitchPill(10, 129, 89, 30);
constexpr QRectF kSwitchKnob(12, 131, 41, 26); // x 12 to 52
constexpr double kSwitchGrooveX = 33;
constexpr QRectF kSwitchWordBox(61, 140, 22, 9); // 标准 from (61, 140) to (82, 148)
const QColor kSwitchTrack(177, 181, 184);
const QColor kSwitchWord(56, 60, 64);

// Key faces.
constexpr double kKeyCornerRadius = 3.5;
constexpr int kKeyShadowRows = 3;
constexpr int kDigitWidth = 8; // the widest digit; the others keep their proportions
constexpr int kDigitHeight = 9;
constexpr int kLetterHeight = 10; // C and DEL
constexpr int kClearWidth = 9;    // C in its own proportions at that height
constexpr int kDeleteWidth = 33;
constexpr double kLetterGap = 2.4; // ink to ink within DEL
constexpr int kSignWidth = 10;     // plus, minus and division sign
constexpr int kSignStroke = 2;
constexpr int kTimesWidth = 9;   // odd, so both strokes cross on a pixel
constexpr int kEqualsWidth = 12; // two bars of 2 with a gap of 2: 6 high
constexpr int kPointSize = 3;

struct Palette {
    QColor top, middle, bottom; // face gradient inside the rim
    QColor rimTop, rimBottom;   // the one-pixel rim, darkest along the bottom
    int highlightAlpha;         // white line inside the top edge
    QColor legend;
};

// Digit and point keys, then C, DEL and the operators, then the equals key.
const Palette kLightKeys{.top = {226, 230, 230},
                         .middle = {218, 222, 222},
                         .bottom = {214, 218, 218},
                         .rimTop = {168, 173, 175},
                         .rimBottom = {112, 118, 122},
                         .highlightAlpha = 235,
                         .legend = {74, 85, 96}};
const Palette kGreyKeys{.top = {199, 206, 208},
                        .middle = {195, 202, 203},
                        .bottom = {191, 198, 199},
                        .rimTop = {150, 157, 161},
                        .rimBottom = {100, 107, 112},
                        .highlightAlpha = 210,
                        .legend = {77, 87, 98}};
const Palette kOrangeKey{.top = {241, 133, 31},
                         .middle = {239, 119, 36},
                         .bottom = {238, 107, 42},
                         .rimTop = {214, 104, 30},
                         .rimBottom = {168, 70, 24},
                         .highlightAlpha = 150,
                         .legend = {255, 255, 255}};
const QColor kClearLegend(243, 93, 14); // the one coloured legend, on a grey key

Palette PaletteOf(const KeyFace &key)
{
    switch (key.tone) {
    case Tone::Light:
        return kLightKeys;
    case Tone::Grey: {
        Palette palette = kGreyKeys;
        if (key.key == Key::Clear)
            palette.legend = kClearLegend;
        return palette;
    }
    case Tone::Orange:
        break;
    }
    return kOrangeKey;
}

// A box of `width` x `height` pixels centred on the pixel (x, y).
QRectF BoxAround(int x, int y, int width, int height)
{
    return {std::floor(x + 0.5 - width / 2.0), std::floor(y + 0.5 - height / 2.0), qreal(width),
            qreal(height)};
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9e3779b1u ^ (y + kGrainSeed) * 0x85ebca77u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Calls shade(u, v) at sample points spread over each device pixel of `area` and writes the mean.
template <typename Shade>
void ShadePixels(QImage &image, int scale, QRect area, int samples, Shade shade)
{
    const double step = 1.0 / (scale * samples);
    for (int py = area.top() * scale; py < (area.bottom() + 1) * scale; ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = area.left() * scale; px < (area.right() + 1) * scale; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgb c = shade(double(px) / scale + (sx + 0.5) * step,
                                        double(py) / scale + (sy + 0.5) * step);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            const double n = samples * samples;
            line[px] = ToPixel({sum.r / n, sum.g / n, sum.b / n});
        }
    }
}

// The body and its bevel, pixel by pixel, with grain.
void DrawBody(QImage &image, int scale)
{
    for (int py = 0; py < image.height(); ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        const double v = (py + 0.5) / scale;
        for (int px = 0; px < image.width(); ++px) {
            const double u = (px + 0.5) / scale;
            // 1 at the outermost pixel, 0 where the bevel meets the flat body; the deepest of
            // the four edges wins, which gives the corners their mitre.
            const auto depth = [](double distance, double width) {
                return Clamp01((width - distance) / (width - 0.5));
            };
            const double t = std::max({depth(u, kBevelWidth), depth(v, kBevelWidth),
                                       depth(kSkinWidth - u, kBevelWidth),
                                       depth(kVisibleHeight - v, kBevelBottomWidth)});
            const std::uint32_t h = Hash(std::uint32_t(px), std::uint32_t(py));
            const double grain = ((h & 0xff) + ((h >> 8) & 0xff)) / 255.0 - 1.0; // -1..1
            line[px] = ToPixel(Lighten(Mix(kBody, kBevelEdge, std::pow(t, 1.7)),
                                       grain * kGrainLevels * (1 - 0.5 * t)));
        }
    }
}

// The display glass and its outline, sampled 4 x 4 per device pixel.
void DrawDisplayGlass(QImage &image, int scale)
{
    const QRectF glass = QRectF(kPanelOutline).adjusted(1, 1, -1, -1);
    ShadePixels(image, scale, kPanelOutline, 4, [&](double u, double v) {
        if (!glass.contains(u, v))
            return kOutline;
        const double gx = (u - glass.left()) / glass.width();
        const double gy = (v - glass.top()) / glass.height();
        Rgb colour = Mix(kGlassUpperLeft, kGlassLowerRight, (gx + gy) / 2);
        // Reflection: a broad band of light whose lower right edge runs diagonally from the
        // top edge, about two thirds along, down to the bottom edge at about a sixth.
        const double edgeX = glass.left() + glass.width() * (0.62 - 0.46 * gy);
        const double inside = 1 - SmoothStep(-1.2, 1.2, u - edgeX);
        const double fade = 0.55 + 0.45 * (1 - gy) * (1 - 0.5 * gx);
        colour = Lighten(colour, kReflectionLevels * inside * fade);
        // Dot grid of the liquid-crystal cells.
        if (std::fmod(u - glass.left(), kDotPitch) < kDotPitch / 2 &&
            std::fmod(v - glass.top(), kDotPitch) < kDotPitch / 2)
            colour = Lighten(colour, -kDotDarkening);
        // The glass lies below the outline: the upper and left walls of the recess are in shadow.
        const double top = Clamp01(1 - (v - glass.top()) / 4);
        const double left = Clamp01(1 - (u - glass.left()) / 3);
        return Lighten(colour, -30 * top * top - 16 * left * left);
    });
}

// The bright rim around the panel, brightest on the lip below its bottom edge.
void DrawDisplayRim(QPainter &painter)
{
    const auto light = [&](QRectF area, int alpha) {
        QLinearGradient gradient(area.left(), 0, area.right(), 0);
        gradient.setColorAt(0, QColor(255, 255, 255, alpha / 3));
        gradient.setColorAt(0.04, QColor(255, 255, 255, alpha));
        gradient.setColorAt(0.96, QColor(255, 255, 255, alpha));
        gradient.setColorAt(1, QColor(255, 255, 255, alpha / 3));
        painter.fillRect(area, gradient);
    };
    const double left = kPanelOutline.left() - 1;
    const double width = kPanelOutline.width() + 2;
    light(QRectF(left, kPanelOutline.top() - 1, width, 1), 45);
    painter.fillRect(QRectF(left, kPanelOutline.top(), 1, kPanelOutline.height()),
                     QColor(255, 255, 255, 70));
    painter.fillRect(
        QRectF(kPanelOutline.right() + 1, kPanelOutline.top(), 1, kPanelOutline.height()),
        QColor(255, 255, 255, 70));
    const double below = kPanelOutline.bottom() + 1; // row 104
    light(QRectF(left, below, width, 1), 95);
    light(QRectF(left, below + 1, width, 3), 150); // rows 105 to 107
    light(QRectF(left, below + 4, width, 1), 40);
}

// Returns the glyph outlines of `letters` placed so that their ink fills `box`: one glyph is
// centred and widened by `widen`; several are widened alike until, `kLetterGap` apart, they
// span the box. Heights follow the ink of `reference`, so legends cut from the same set share
// one baseline and one height.
QPainterPath LegendPath(const QRawFont &font, QStringView letters, QStringView reference,
                        QRectF box, double widen)
{
    const auto ink = [&](QChar c) {
        const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
        return glyphs.isEmpty() ? QPainterPath() : font.pathForGlyph(glyphs.first());
    };
    QRectF referenceInk;
    for (QChar c : reference)
        referenceInk |= ink(c).boundingRect();
    const double scaleY = box.height() / referenceInk.height();
    double naturalWidth = 0;
    for (QChar c : letters)
        naturalWidth += ink(c).boundingRect().width() * scaleY;
    const double gap = letters.size() > 1 ? kLetterGap : 0;
    if (letters.size() > 1)
        widen = (box.width() - gap * double(letters.size() - 1)) / naturalWidth;
    const double scaleX = scaleY * widen;
    const double inkWidth = naturalWidth * widen;
    double x = letters.size() > 1 ? box.left() : box.center().x() - inkWidth / 2;
    QPainterPath legend;
    for (QChar c : letters) {
        const QPainterPath glyph = ink(c);
        const QRectF bounds = glyph.boundingRect();
        QTransform place;
        place.translate(x, box.top());
        place.scale(scaleX, scaleY);
        place.translate(-bounds.left(), -referenceInk.top());
        legend.addPath(place.map(glyph));
        x += bounds.width() * scaleX + gap;
    }
    return legend;
}

void DrawLegend(QPainter &painter, const KeyFace &key, const QColor &colour,
                const LegendFonts &fonts)
{
    const int x = key.legendX;
    const int y = key.legendY;
    QPainterPath sign;
    switch (key.legend) {
    case Legend::Glyph: {
        const std::string_view word = Letters(key);
        const QString letters = QString::fromLatin1(word.data(), qsizetype(word.size()));
        if (letters.size() == 1 && letters.front().isDigit()) {
            // Widened so the widest digit is kDigitWidth: the legends read as sturdy, square
            // calculator digits rather than as text.
            const QString digits = QStringLiteral("0123456789");
            QRectF all; // their common height
            double widest = 0;
            for (QChar c : digits) {
                const QList<quint32> glyphs = fonts.latin.glyphIndexesForString(QString(c));
                const QRectF ink = fonts.latin.pathForGlyph(glyphs.first()).boundingRect();
                all |= ink;
                widest = std::max(widest, ink.width());
            }
            const double widen = kDigitWidth / widest * all.height() / kDigitHeight;
            sign = LegendPath(fonts.latin, letters, digits,
                              BoxAround(x, y, kDigitWidth, kDigitHeight), widen);
        } else if (letters.size() == 1) {
            sign = LegendPath(fonts.latin, letters, letters,
                              BoxAround(x, y, kClearWidth, kLetterHeight), 1.0);
        } else {
            sign = LegendPath(fonts.latin, letters, letters,
                              BoxAround(x, y, kDeleteWidth, kLetterHeight), 1.0);
        }
        break;
    }
    case Legend::Point:
        sign.addRoundedRect(BoxAround(x, y, kPointSize, kPointSize), 1.1, 1.1);
        break;
    case Legend::Plus: {
        const QRectF box = BoxAround(x, y, kSignWidth, kSignWidth);
        sign.addRect(box.left(), box.center().y() - kSignStroke / 2.0, box.width(), kSignStroke);
        sign.addRect(box.center().x() - kSignStroke / 2.0, box.top(), kSignStroke, box.height());
        sign.setFillRule(Qt::WindingFill); // the bars overlap in the middle
        sign = sign.simplified();
        break;
    }
    case Legend::Minus:
        sign.addRect(BoxAround(x, y, kSignWidth, kSignStroke));
        break;
    case Legend::Divide: {
        const QRectF box = BoxAround(x, y, kSignWidth, kSignWidth);
        sign.addRect(box.left(), box.center().y() - kSignStroke / 2.0, box.width(), kSignStroke);
        const QRectF dot(box.center().x() - 1, box.top(), 2, 2);
        sign.addRoundedRect(dot, 0.6, 0.6);
        sign.addRoundedRect(dot.translated(0, box.height() - 2), 0.6, 0.6);
        break;
    }
    case Legend::Times: {
        // Two strokes from corner to corner, cut square by the box.
        const QRectF box = BoxAround(x, y, kTimesWidth, kTimesWidth);
        QPainterPath cross;
        cross.moveTo(box.topLeft() - QPointF(1, 1));
        cross.lineTo(box.bottomRight() + QPointF(1, 1));
        cross.moveTo(box.topRight() + QPointF(1, -1));
        cross.lineTo(box.bottomLeft() + QPointF(-1, 1));
        QPainterPathStroker stroker;
        stroker.setWidth(2.3);
        stroker.setCapStyle(Qt::FlatCap);
        QPainterPath clip;
        clip.addRect(box);
        sign = stroker.createStroke(cross).simplified().intersected(clip);
        break;
    }
    case Legend::Equals: {
        const QRectF box = BoxAround(x, y, kEqualsWidth, 6);
        sign.addRect(box.left(), box.top(), box.width(), 2);
        sign.addRect(box.left(), box.top() + 4, box.width(), 2);
        break;
    }
    }
    painter.fillPath(sign, colour);
}

// One raised key face with its shadow and legend, all within the key's face area: the
// face fills it but for the shadow rows at the bottom.
void DrawKeyFace(QPainter &painter, const KeyFace &key, const LegendFonts &fonts)
{
    const PixelRect area = FaceArea(key);
    const QRectF face(area.left, area.top, area.width, area.height - kKeyShadowRows);
    const Palette palette = PaletteOf(key);
    const auto rounded = [](QRectF area, double radius) {
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        return path;
    };

    // Soft shadow: layers shifted down 1, 2 and 3 pixels, so the rows below the face get
    // about 30 %, 15 % and 6 % black.
    painter.fillPath(rounded(face.adjusted(0.5, 3, -0.5, 3), kKeyCornerRadius),
                     QColor(0, 0, 0, 15));
    painter.fillPath(rounded(face.adjusted(0.25, 2, -0.25, 2), kKeyCornerRadius),
                     QColor(0, 0, 0, 25));
    painter.fillPath(rounded(face.adjusted(0, 1, 0, 1), kKeyCornerRadius), QColor(0, 0, 0, 45));

    QLinearGradient rim(face.topLeft(), face.bottomLeft());
    rim.setColorAt(0, palette.rimTop);
    rim.setColorAt(0.85, palette.rimTop.darker(108));
    rim.setColorAt(1, palette.rimBottom);
    painter.fillPath(rounded(face, kKeyCornerRadius), rim);

    const QRectF inner = face.adjusted(1, 1, -1, -1);
    QLinearGradient body(inner.topLeft(), inner.bottomLeft());
    body.setColorAt(0, palette.top);
    body.setColorAt(0.5, palette.middle);
    body.setColorAt(1, palette.bottom);
    painter.fillPath(rounded(inner, kKeyCornerRadius - 1), body);

    // Highlight inside the top edge, fading out into the corners.
    QLinearGradient highlight(inner.left(), 0, inner.right(), 0);
    const QColor white(255, 255, 255, palette.highlightAlpha);
    highlight.setColorAt(0, Qt::transparent);
    highlight.setColorAt(2.0 / inner.width(), white);
    highlight.setColorAt(1 - 2.0 / inner.width(), white);
    highlight.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(inner.left(), inner.top(), inner.width(), 1), highlight);
    // A faint second line and a shade along the lower edge round the face off.
    painter.fillRect(QRectF(inner.left() + 1, inner.top() + 1, inner.width() - 2, 1),
                     QColor(255, 255, 255, palette.highlightAlpha / 5));
    painter.fillRect(QRectF(inner.left() + 1, inner.bottom() - 1, inner.width() - 2, 1),
                     QColor(0, 0, 0, 14));

    DrawLegend(painter, key, palette.legend, fonts);
}

// The mode switch, picture only.
void DrawModeSwitch(QPainter &painter, const LegendFonts &fonts)
{
    const auto pill = [](QRectF area) {
        QPainterPath path;
        path.addRoundedRect(area, area.height() / 2, area.height() / 2);
        return path;
    };
    // Lip of light below the slot, as under the display.
    painter.fillPath(pill(kSwitchPill.translated(0, 1)), QColor(255, 255, 255, 110));

    QLinearGradient slot(kSwitchPill.topLeft(), kSwitchPill.bottomLeft());
    slot.setColorAt(0, QColor(118, 124, 128));
    slot.setColorAt(1, QColor(150, 155, 158));
    painter.fillPath(pill(kSwitchPill), slot);

    const QRectF trackArea = kSwitchPill.adjusted(1, 1, -1, -1);
    QLinearGradient track(trackArea.topLeft(), trackArea.bottomLeft());
    track.setColorAt(0, kSwitchTrack.darker(112));
    track.setColorAt(0.18, kSwitchTrack);
    track.setColorAt(1, kSwitchTrack.lighter(103));
    painter.fillPath(pill(trackArea), track);

    // The knob throws a little shadow onto the track.
    painter.fillPath(pill(kSwitchKnob.adjusted(0, 0.5, 2, 1.5)), QColor(0, 0, 0, 45));
    QLinearGradient knobRim(kSwitchKnob.topLeft(), kSwitchKnob.bottomLeft());
    knobRim.setColorAt(0, QColor(160, 165, 168));
    knobRim.setColorAt(1, QColor(118, 124, 128));
    painter.fillPath(pill(kSwitchKnob), knobRim);
    const QRectF knobFace = kSwitchKnob.adjusted(1, 1, -1, -1);
    QLinearGradient knob(knobFace.topLeft(), knobFace.bottomLeft());
    knob.setColorAt(0, QColor(240, 243, 243));
    knob.setColorAt(0.5, QColor(224, 228, 228));
    knob.setColorAt(1, QColor(210, 215, 216));
    painter.fillPath(pill(knobFace), knob);
    QLinearGradient shine(knobFace.left() + 4, 0, knobFace.right() - 4, 0);
    shine.setColorAt(0, Qt::transparent);
    shine.setColorAt(0.25, QColor(255, 255, 255, 210));
    shine.setColorAt(0.75, QColor(255, 255, 255, 210));
    shine.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(knobFace.left() + 4, knobFace.top(), knobFace.width() - 8, 1), shine);
    // Groove across the knob: a dark cut with a lit edge on its right.
    painter.fillRect(QRectF(kSwitchGrooveX, knobFace.top() + 5, 1, knobFace.height() - 10),
                     QColor(138, 144, 148));
    painter.fillRect(QRectF(kSwitchGrooveX + 1, knobFace.top() + 5, 1, knobFace.height() - 10),
                     QColor(255, 255, 255, 170));

    QPainterPath word;
    const QList<quint32> glyphs = fonts.cjk.glyphIndexesForString(QStringLiteral("标准"));
    const QList<QPointF> advances = fonts.cjk.advancesForGlyphIndexes(glyphs);
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        word.addPath(fonts.cjk.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    const QRectF ink = word.boundingRect();
    QTransform fit;
    fit.translate(kSwitchWordBox.left(), kSwitchWordBox.top());
    fit.scale(kSwitchWordBox.width() / ink.width(), kSwitchWordBox.height() / ink.height());
    fit.translate(-ink.left(), -ink.top());
    painter.fillPath(fit.map(word), kSwitchWord);
}

} // namespace

QImage DrawSkin(int scale, const LegendFonts &fonts)
{
    QImage image(kSkinWidth * scale, kSkinHeight * scale, QImage::Format_RGB32);
    DrawBody(image, scale);
    DrawDisplayGlass(image, scale);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        DrawDisplayRim(painter);
        DrawModeSwitch(painter, fonts);
        for (const KeyFace &key : kKeyFaces)
            DrawKeyFace(painter, key, fonts);
    }
    // The row below the window's client area is a plain dark line.
    for (int py = kVisibleHeight * scale; py < image.height(); ++py)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(py)), image.width(), kHiddenRow);
    return image;
}

} // namespace deskcalc::skin
