// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Button: a calculator key -- a push button that shows a picture of its key face.

#include "trans_label.h"

#include <QImage>
#include <QPushButton>
#include <QString>

namespace deskcalc {

// The form stores the kind as a number.
enum class ButtonKind : int { Normal = 0, Default = 1 };

// A push button in picture mode when its picture decodes, else a text button reading "按钮".
// Emits QPushButton's clicked() for a press and release over it (the second press of a double
// click counts as a press of its own), for Space while focused, and for click() (the window's
// Enter rule). A left press or Tab gives it the focus, no other mouse button does; a release
// outside gives no click.
class Button : public QPushButton
{
    Q_OBJECT

public:
    explicit Button(QWidget *parent = nullptr);

    // Loads the picture at resourcePath1x (e.g. ":/assets/keys/button08.bmp") and, if it exists,
    // its "@2x" sibling (".../button08@2x.bmp"), drawn when devicePixelRatio > 1. Returns
    // HasPicture(). A picture that does not decode leaves the key a text button.
    bool SetPicture(const QString &resourcePath1x);
    // The same from an image already in memory; a null image means no picture.
    bool SetPicture(const QImage &picture1x, const QImage &picture2x = QImage());

    bool HasPicture() const { return !picture_.isNull(); }

    void SetKind(int kind); // 0 Normal, 1 Default; clamped; Default makes isDefault() true

    // True for a key of kind Default that is enabled: the window's Enter rule may press it.
    bool IsDefaultKey() const { return kind_ == int(ButtonKind::Default) && isEnabled(); }

    void SetHorizontalAlign(int align); // place of the picture; clamped to 0..2
    void SetVerticalAlign(int align);   // clamped to 0..2

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QRect PictureRect(const QSize &pictureSize) const;
    // Where the key shows the face of its picture (the picture less its plain margin), within
    // the key; the whole key when the picture has no margin.
    QRect FaceRect() const;
    void ReadDoubleSizePicture();
    void DrawPicture(QPainter &painter) const;
    void DrawPressedLook(QPainter &painter) const;
    void DrawFocusMark(QPainter &painter) const;
    void DrawDefaultEmphasis(QPainter &painter) const;

    QImage picture_;       // opaque, in the key's own pixels
    QImage picture2x_;     // twice the size, or null
    QString path2x_;       // where picture2x_ is still to be read from, or empty
    mutable QImage frame_; // the default frame as last drawn, at its screen density
    QRect face_; // the part of picture_ that is not plain margin, in its pixels; may be null
    int kind_ = int(ButtonKind::Normal);
    int horizontalAlign_ = AlignCenter;
    int verticalAlign_ = AlignMiddle;
};

} // namespace deskcalc
