// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Button: its picture and caption drawn for its state, and its presses and keys.

#include "button.h"

#include "bitmap.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>

namespace deskcalc {

namespace {

// A key without a usable picture reads as the kind's own name.
const QString &DefaultCaption()
{
    static const QString caption = QStringLiteral("按钮");
    return caption;
}

// The pressed look: the face sinks 1 px down and right and darkens a little, and a thin shade
// falls along its top and left edges, as a real key pushed into its frame.
constexpr QPoint kPressedShift{1, 1};
constexpr QColor kPressedTint{0, 0, 0, 28};
constexpr QColor kPressedShade{0, 0, 0, 56};

// The focus mark: a dotted rectangle inside the face's rim, faint enough not to fight the
// symbol. Inset so it clears the rounded corners and the rim of the pictures.
constexpr int kFocusInset = 4;
constexpr QColor kFocusColour{40, 50, 60, 150};

// The default-key emphasis: a faint darker rim along the edge of the face, over the picture's
// own grey rim, so every key stays the picture of its face. Radius as the faces' rounded corners.
constexpr QColor kDefaultRim{30, 40, 50, 60};
constexpr qreal kCornerRadius = 3.0;

// A picture may leave a plain margin around its face, of the colour of its top-left pixel. The
// margin may be grained: pixels within this many levels of it, in every channel, are margin.
constexpr int kMarginTolerance = 10;

// Floor division: a picture 1 px larger than its key overhangs by a whole pixel on the top or
// left and none on the other side, where truncation would put it on the bottom or right.
int Offset(int space, int align)
{
    if (align == AlignLeft) // also AlignTop
        return 0;
    if (align == AlignRight) // also AlignBottom
        return space;
    return space >= 0 ? space / 2 : -((1 - space) / 2);
}

QString DoubleSizePath(const QString &path1x)
{
    const QFileInfo file(path1x);
    const QString suffix = file.completeSuffix();
    const QString base = suffix.isEmpty() ? path1x : path1x.left(path1x.size() - suffix.size() - 1);
    return suffix.isEmpty() ? base + QStringLiteral("@2x") : base + QStringLiteral("@2x.") + suffix;
}

// The pictures store a fourth byte per pixel that means nothing: drop it, always opaque.
QImage Opaque(const QImage &picture)
{
    return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle of an opaque picture that holds every pixel outside its plain margin;
// null when the picture is all margin.
QRect FaceOf(const QImage &picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return {};
    const QRgb margin = picture.pixel(0, 0);
    const auto near = [](int a, int b) { return std::abs(a - b) <= kMarginTolerance; };
    const auto inMargin = [&](QRgb pixel) {
        return near(qRed(pixel), qRed(margin)) && near(qGreen(pixel), qGreen(margin)) &&
               near(qBlue(pixel), qBlue(margin));
    };
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        // Only the ends of a row can widen the rectangle: look inwards from each side.
        int first = 0;
        while (first < picture.width() && inMargin(line[first]))
            ++first;
        if (first == picture.width())
            continue;
        int last = picture.width() - 1;
        while (inMargin(line[last]))
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

Button::Button(QWidget *parent) : QPushButton(DefaultCaption(), parent)
{
    // Tab reaches a key; of the mouse buttons only the left one gives it the focus, and that
    // is done in mousePressEvent: Qt's click focus would answer the right and middle ones too.
    setFocusPolicy(Qt::TabFocus);
}

bool Button::SetPicture(const QString &resourcePath1x)
{
    const bool shown = SetPicture(LoadBitmap(resourcePath1x));
    // The double-size picture is read when a screen of more than one device pixel per pixel
    // first needs it: most screens never do, and start-up is quicker without it.
    const QString path2x = DoubleSizePath(resourcePath1x);
    if (shown && QFileInfo::exists(path2x))
        path2x_ = path2x;
    return shown;
}

bool Button::SetPicture(const QImage &picture1x, const QImage &picture2x)
{
    picture_ = Opaque(picture1x);
    path2x_.clear();
    face_ = FaceOf(picture_);
    // A double-size picture is used only when it really is twice the 1x one.
    picture2x_ = !picture_.isNull() && picture2x.size() == picture_.size() * 2 ? Opaque(picture2x)
                                                                               : QImage();
    if (!picture2x_.isNull())
        picture2x_.setDevicePixelRatio(2.0);
    update();
    return HasPicture();
}

void Button::ReadDoubleSizePicture()
{
    if (path2x_.isEmpty())
        return;
    const QImage picture2x = LoadBitmap(path2x_);
    path2x_.clear(); // once, whether or not it decodes
    if (picture2x.size() == picture_.size() * 2) {
        picture2x_ = picture2x;
        picture2x_.setDevicePixelRatio(2.0);
    }
}

void Button::SetKind(int kind)
{
    kind_ = std::clamp(kind, int(ButtonKind::Normal), int(ButtonKind::Default));
    // The style draws a text key of kind Default with its default-button frame; a picture key
    // draws its own emphasis (DrawDefaultEmphasis).
    setDefault(kind_ == int(ButtonKind::Default));
    update();
}

void Button::SetHorizontalAlign(int align)
{
    horizontalAlign_ = std::clamp(align, int(AlignLeft), int(AlignRight));
    update();
}

void Button::SetVerticalAlign(int align)
{
    verticalAlign_ = std::clamp(align, int(AlignTop), int(AlignBottom));
    update();
}

QRect Button::PictureRect(const QSize &pictureSize) const
{
    return {QPoint(Offset(width() - pictureSize.width(), horizontalAlign_),
                   Offset(height() - pictureSize.height(), verticalAlign_)),
            pictureSize};
}

QRect Button::FaceRect() const
{
    const QRect face = face_.translated(PictureRect(picture_.size()).topLeft()).intersected(rect());
    return face.isEmpty() ? rect() : face;
}

void Button::paintEvent(QPaintEvent *event)
{
    if (!HasPicture()) {
        QPushButton::paintEvent(event); // the platform's text push button
        return;
    }
    QPainter painter(this);
    if (painter.device()->devicePixelRatioF() > 1.0)
        ReadDoubleSizePicture();
    DrawPicture(painter);
    if (isDown())
        DrawPressedLook(painter);
    if (kind_ == int(ButtonKind::Default))
        DrawDefaultEmphasis(painter);
    if (hasFocus())
        DrawFocusMark(painter);
}

void Button::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QPushButton::mousePressEvent(event); // left only: it ignores the other buttons
}

void Button::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives as a double click: it is a press all the same.
    mousePressEvent(event);
}

// A key answers the Space bar only. QPushButton would also move the focus on the arrow keys;
// every other key goes on to the window, which has no use for it.
void Button::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        QPushButton::keyPressEvent(event);
    else
        event->ignore();
}

void Button::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        QPushButton::keyReleaseEvent(event);
    else
        event->ignore();
}

void Button::DrawPicture(QPainter &painter) const
{
    QRect place = PictureRect(picture_.size());
    if (isDown())
        place.translate(kPressedShift);
    // The device, not the widget: a grab or render into a pixmap may have a ratio of its own.
    const bool sharp = painter.device()->devicePixelRatioF() > 1.0 && !picture2x_.isNull();
    painter.drawImage(place, sharp ? picture2x_ : picture_);
}

void Button::DrawPressedLook(QPainter &painter) const
{
    painter.fillRect(rect(), kPressedTint);
    painter.fillRect(QRect(0, 0, width(), 1), kPressedShade);
    painter.fillRect(QRect(0, 1, 1, height() - 1), kPressedShade);
}

void Button::DrawDefaultEmphasis(QPainter &painter) const
{
    // Stroking an antialiased rounded outline costs far more than the rest of a key's paint, so
    // it is drawn once per size and screen density and then only copied.
    const QRect face = FaceRect();
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (frame_.isNull() || frame_.deviceIndependentSize().toSize() != face.size() ||
        frame_.devicePixelRatio() != ratio) {
        QImage frame((QSizeF(face.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter outline(&frame);
        outline.setRenderHint(QPainter::Antialiasing);
        outline.setPen(QPen(kDefaultRim, 1.0));
        outline.setBrush(Qt::NoBrush);
        outline.drawRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(face.size())).adjusted(0.5, 0.5, -0.5, -0.5),
            kCornerRadius, kCornerRadius);
        outline.end();
        frame_ = frame;
    }
    painter.drawImage(face.topLeft(), frame_);
}

void Button::DrawFocusMark(QPainter &painter) const
{
    painter.save();
    painter.setPen(QPen(kFocusColour, 1.0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        FaceRect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    painter.restore();
}

} // namespace deskcalc
