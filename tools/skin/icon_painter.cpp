// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "icon_painter.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace deskcalc::skin {

namespace {

// All geometry in units of the 64-pixel icon.
constexpr double kUnits = 64;
// Spans 2 to 62 on both axes, so the shadow drawn one unit lower ends at 63 and still fits the
// 64-unit picture.
constexpr QRectF kTile(2, 2, 60, 60);
constexpr double kTileRadius = 12;
constexpr double kFaceSize = 22; // four faces, 6 from the tile's edge, 4 apart
constexpr double kFaceRadius = 4;
constexpr double kBar = 12;      // length of the plus, minus and division bars
// Turned by 45 degrees, a stroke reaches (7.5 + 2) * 0.707 = 6.7 units from the centre each way, a
// little more than the plus sign's 6.
constexpr double kCrossBar = 15; // the multiplication strokes, corner to corner
constexpr double kStroke = 4;
constexpr double kDot = 4; // diameter of the division sign's dots

// The face runs from top to bottom as a vertical gradient; rim is the lower end of the edge's
// gradient, whose upper end is lightened from it.
struct Shade {
    QColor top, bottom, rim;
};

// In the order top, bottom, rim; both drawing functions unpack it by index into a Shade.
constexpr std::array<QColor, 3> kTileShade{QColor(236, 239, 239), QColor(206, 211, 212),
                                           QColor(140, 146, 150)};

enum class Sign { Plus, Minus, Times, Divide };

struct IconFace {
    QPointF topLeft;
    Shade shade;
    Sign sign;
    QColor ink;
};

// The single source of the faces for both the pixel and the SVG drawing. The positions follow from
// the sizes above: 2 + 6 = 8 and 8 + 22 + 4 = 34, so a change to the tile or face size must be
// carried over here by hand.
const std::array<IconFace, 4> kFaces{{
    {{8, 8}, {{44, 180, 172}, {16, 138, 132}, {10, 104, 100}}, Sign::Plus, {255, 255, 255}},
    {{34, 8}, {{248, 249, 249}, {224, 228, 228}, {160, 166, 169}}, Sign::Minus, {68, 75, 82}},
    {{8, 34}, {{248, 249, 249}, {224, 228, 228}, {160, 166, 169}}, Sign::Times, {68, 75, 82}},
    {{34, 34}, {{247, 146, 40}, {236, 104, 40}, {190, 78, 22}}, Sign::Divide, {255, 255, 255}},
}};

// One piece of a sign: a rectangle turned by `degrees` about the face's centre, or a dot.
struct Piece {
    bool dot;
    QRectF rect; // relative to the face's centre
    double degrees;
};

// Coordinates are relative to the face's centre, so the caller moves the pieces into place. Both
// drawing functions take their pieces from here, which keeps the signs alike in the PNG, ICO and
// SVG files.
std::vector<Piece> PiecesOf(Sign sign)
{
    const QRectF bar(-kBar / 2, -kStroke / 2, kBar, kStroke);
    switch (sign) {
    case Sign::Plus:
        return {{false, bar, 0}, {false, QRectF(-kStroke / 2, -kBar / 2, kStroke, kBar), 0}};
    case Sign::Minus:
        return {{false, bar, 0}};
    case Sign::Times: {
        const QRectF stroke(-kCrossBar / 2, -kStroke / 2, kCrossBar, kStroke);
        return {{false, stroke, 45}, {false, stroke, -45}};
    }
    case Sign::Divide:
        break;
    }
    // Half the bar, a gap of 2 and half a dot: 2 + 2 + 2 = 6. The upper dot thus covers -8 to -4
    // and the bar starts at -2.
    const double dotOffset = kStroke / 2 + 2 + kDot / 2;
    return {{false, bar, 0},
            {true, QRectF(-kDot / 2, -dotOffset - kDot / 2, kDot, kDot), 0},
            {true, QRectF(-kDot / 2, dotOffset - kDot / 2, kDot, kDot), 0}};
}

QPainterPath Rounded(QRectF area, double radius)
{
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

// Fills the whole area with the rim colours, then covers all but a one-unit edge with the face.
// IconSvg repeats these steps in its own helper, so a change here needs the same change there. The
// radius must be greater than 1.
void FillRounded(QPainter &painter, QRectF area, double radius, const Shade &shade)
{
    QLinearGradient rim(area.topLeft(), area.bottomLeft());
    rim.setColorAt(0, shade.rim.lighter(125));
    rim.setColorAt(1, shade.rim);
    painter.fillPath(Rounded(area, radius), rim);
    // Shrinking the area and the radius by the same unit keeps the corner arcs concentric, so the
    // rim is equally wide all round.
    const QRectF inner = area.adjusted(1, 1, -1, -1);
    QLinearGradient face(inner.topLeft(), inner.bottomLeft());
    face.setColorAt(0, shade.top);
    face.setColorAt(1, shade.bottom);
    painter.fillPath(Rounded(inner, radius - 1), face);
    // A highlight one unit high along the top, limited to the straight part between the corners.
    // For the tile it runs from 2 + 12 = 14 over 36 units to 50.
    painter.fillRect(
        QRectF(inner.left() + radius - 1, inner.top(), inner.width() - 2 * radius + 2, 1),
        QColor(255, 255, 255, 170));
}

QString Hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// Six significant digits, always with a decimal point whatever the locale, as SVG needs; 7.5 gives
// "7.5" and 34 gives "34".
QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is drawn in 64-unit coordinates; at size 256 the factor is 4, so the
    // one-unit rim becomes 4 pixels wide.
    painter.scale(size / kUnits, size / kUnits);

    // The shadow must come before the tile, which then hides all of it but a sliver along the
    // lower edge.
    painter.fillPath(Rounded(kTile.translated(0, 1), kTileRadius), QColor(0, 0, 0, 60));
    FillRounded(painter, kTile, kTileRadius, {kTileShade[0], kTileShade[1], kTileShade[2]});
    for (const IconFace &face : kFaces) {
        const QRectF area(face.topLeft, QSizeF(kFaceSize, kFaceSize));
        painter.fillPath(Rounded(area.translated(0, 1), kFaceRadius), QColor(0, 0, 0, 45));
        FillRounded(painter, area, kFaceRadius, face.shade);
        for (const Piece &piece : PiecesOf(face.sign)) {
            QPainterPath path;
            if (piece.dot)
                path.addEllipse(piece.rect);
            else
                path.addRect(piece.rect);
            // QTransform applies the last call first: a piece is turned about its own origin and
            // then moved to the face's centre. In the other order the centre itself would swing
            // round the picture's corner.
            QTransform place;
            place.translate(area.center().x(), area.center().y());
            place.rotate(piece.degrees);
            painter.fillPath(place.map(path), face.ink);
        }
    }
    return image;
}

// Divides the alpha back out of each pixel. The input must be in the premultiplied format DrawIcon
// returns; the assertion checks this in debug builds only.
QImage ToStraightAlpha(const QImage &premultiplied)
{
    Q_ASSERT(premultiplied.format() == QImage::Format_ARGB32_Premultiplied);
    QImage straight(premultiplied.size(), QImage::Format_ARGB32);
    // Adding alpha / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap keeps a channel larger than its alpha from spilling into its neighbour.
    const auto unpremultiply = [](unsigned channel, unsigned alpha) {
        return std::min(255U, (channel * 255 + alpha / 2) / alpha);
    };
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const unsigned alpha = qAlpha(in[x]);
            // Alpha 0 is handled first because the helper divides by it; such pixels become all
            // zero.
            out[x] = alpha == 0 ? 0
                                : qRgba(unpremultiply(qRed(in[x]), alpha),
                                        unpremultiply(qGreen(in[x]), alpha),
                                        unpremultiply(qBlue(in[x]), alpha), alpha);
        }
    }
    return straight;
}

QByteArray IconSvg(const QByteArray &software)
{
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // The name goes into an XML comment unescaped, so it must not contain two hyphens in a row.
    svg += QStringLiteral("<!-- Made by %1; change the drawing there, not here. -->\n")
               .arg(QString::fromUtf8(software));
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                          "viewBox=\"0 0 64 64\">\n<defs>\n");
    // Coordinates from 0 to 1 refer to the box of the shape being filled, so one definition fits
    // whatever rectangle uses it.
    const auto gradient = [&](const QString &id, const QColor &top, const QColor &bottom) {
        svg += QStringLiteral("<linearGradient id=\"%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                              "<stop offset=\"0\" stop-color=\"%2\"/>"
                              "<stop offset=\"1\" stop-color=\"%3\"/></linearGradient>\n")
                   .arg(id, Hex(top), Hex(bottom));
    };
    const auto shadeGradients = [&](const QString &id, const Shade &shade) {
        gradient(id + QStringLiteral("-rim"), shade.rim.lighter(125), shade.rim);
        gradient(id, shade.top, shade.bottom);
    };
    shadeGradients(QStringLiteral("tile"), {kTileShade[0], kTileShade[1], kTileShade[2]});
    for (std::size_t i = 0; i < kFaces.size(); ++i)
        shadeGradients(QStringLiteral("face%1").arg(i + 1), kFaces[i].shade);
    svg += QStringLiteral("</defs>\n");

    // The last argument is raw attribute text and must bring its own leading space.
    const auto rect = [&](QRectF area, double radius, const QString &fill, const QString &extra) {
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                              "fill=\"%6\"%7/>\n")
                   .arg(Number(area.x()), Number(area.y()), Number(area.width()),
                        Number(area.height()), Number(radius), fill, extra);
    };
    // The counterpart of FillRounded; it relies on the gradients "id-rim" and "id" defined above.
    const auto rounded = [&](QRectF area, double radius, const QString &id) {
        rect(area, radius, QStringLiteral("url(#%1-rim)").arg(id), QString());
        rect(area.adjusted(1, 1, -1, -1), radius - 1, QStringLiteral("url(#%1)").arg(id),
             QString());
        rect(QRectF(area.left() + radius, area.top() + 1, area.width() - 2 * radius, 1), 0,
             QStringLiteral("#ffffff"), QStringLiteral(" fill-opacity=\"0.667\""));
    };
    rect(kTile.translated(0, 1), kTileRadius, QStringLiteral("#000000"),
         QStringLiteral(" fill-opacity=\"0.235\""));
    rounded(kTile, kTileRadius, QStringLiteral("tile"));
    // Numbers the faces from 1, as the gradient loop does, so each face finds its own colours.
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        const IconFace &face = kFaces[i];
        const QRectF area(face.topLeft, QSizeF(kFaceSize, kFaceSize));
        rect(area.translated(0, 1), kFaceRadius, QStringLiteral("#000000"),
             QStringLiteral(" fill-opacity=\"0.176\""));
        rounded(area, kFaceRadius, QStringLiteral("face%1").arg(i + 1));
        // The group moves the origin to the face's centre, so the pieces keep their relative
        // coordinates, rotate about that centre and inherit the ink.
        svg += QStringLiteral("<g transform=\"translate(%1 %2)\" fill=\"%3\">\n")
                   .arg(Number(area.center().x()), Number(area.center().y()), Hex(face.ink));
        for (const Piece &piece : PiecesOf(face.sign)) {
            if (piece.dot) {
                svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\"/>\n")
                           .arg(Number(piece.rect.center().x()), Number(piece.rect.center().y()),
                                Number(piece.rect.width() / 2));
            } else {
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5/>\n")
                           .arg(Number(piece.rect.x()), Number(piece.rect.y()),
                                Number(piece.rect.width()), Number(piece.rect.height()),
                                piece.degrees == 0 ? QString()
                                                   : QStringLiteral(" transform=\"rotate(%1)\"")
                                                         .arg(Number(piece.degrees)));
            }
        }
        svg += QStringLiteral("</g>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

} // namespace deskcalc::skin
