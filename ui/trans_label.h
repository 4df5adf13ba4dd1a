// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// TransLabel: text drawn straight onto the window's skin, without a background of its own.

#include "calculator.h"
#include "font_description.h"
#include "text.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

namespace deskcalc {

class ScreenReaderNews;

// The extra copy of the text drawn under it. The form stores these as numbers.
enum LabelEffect : int {
    Plain = 0,    // nothing
    Engraved = 1, // white copy 1 px right and down, text at its place
    Embossed = 2, // white copy at the place, text 1 px right and down
    Shadowed = 3, // black copy 2 px right and down, text at its place
};

// Alignment values shared by the labels and the keys. The form stores these as numbers.
enum HorizontalAlignment : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

enum VerticalAlignment : int { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2 };

// Returns the QColor of a ColourValue 0x00BBGGRR (red in the lowest byte); the top byte is
// ignored. ColourFromValue(0x000000FF) == Qt::red.
QColor ColourFromValue(quint32 colourValue);

// Draws its caption and nothing else: wherever no glyph is drawn the parent's painting shows.
// Every setter repaints the label's rectangle of the window and then the label synchronously,
// even when the value does not change, so the new look is on screen when it returns.
// A label takes the focus only when given it (setFocus), is never a Tab stop, shows no focus
// mark and ignores every key. It takes no action on a mouse press: whoever needs the press
// watches for it before the label sees it.
class TransLabel : public QWidget, public DisplayTarget
{
    Q_OBJECT

public:
    explicit TransLabel(QWidget *parent = nullptr);

    // Caption "透明标签", black, default interface font, AlignLeft, AlignMiddle, no wrap, Plain.
    void SetCaption(const QString &caption);
    void SetTextColour(quint32 colourValue);                // 0x00BBGGRR, stored unchanged
    void SetLabelFont(std::optional<FontDescription> font); // nullopt: default interface font
    void SetEffect(int effect);                             // clamped to 0..3
    void SetHorizontalAlign(int align);                     // clamped to 0..2
    void SetVerticalAlign(int align);                       // clamped to 0..2; unused when wrapping
    void SetWordWrap(bool wrap);

    // Font edits: take the current description (the default interface font's if there is
    // none), change one field, store the whole description and repaint.
    void SetFontBold(bool bold) override;  // Weight := 700 or 0 (not 400)
    void SetFontSize(int points) override; // Height := PointsToHeight(points, screen dpi)
    void SetFontFace(const QString &face); // 1..31 GBK bytes, else "宋体"

    // The engine's texts are GBK bytes.
    void SetCaption(const Text &caption) override;
    void SetFontFace(const Text &face) override;

    QString Caption() const { return caption_; }

    // The stored colour and font, as set: the drawing shows them only as the font system renders
    // them (a face that is not installed is replaced; glyph edges blend into the skin).
    quint32 TextColour() const { return textColour_; }

    std::optional<FontDescription> LabelFont() const { return font_; }

    // Makes the label a display to screen readers: its accessible name becomes `name` followed
    // by the caption, and each caption set while the label is shown is told to them as news
    // (ScreenReaderNews), which they speak once without the focus moving; `emptyWords` stands
    // for an empty caption. Nothing drawn changes.
    void SetScreenReaderDisplay(const QString &name, const QString &emptyWords);

    // Makes the label a link to screen readers, named `name` whatever the caption. Nothing drawn
    // changes, and the label still takes no action of its own on a press.
    void SetScreenReaderLink(const QString &name);

    bool IsScreenReaderLink() const { return link_; }

    // The news of a screen-reader display, else nullptr.
    ScreenReaderNews *News() const { return news_; }

    // The accessible name: the caption, or for a screen-reader display its name and caption.
    QString ScreenReaderName() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The label draws no focus mark: taking or losing the focus repaints nothing.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void RefreshLabelArea();
    void AnnounceCaption();
    QFont ChooseFont() const;
    // emboldening: the synthetic bold's widening in logical pixels, 0 for none.
    void DrawCaption(QPainter &painter, const QPoint &offset, const QColor &colour,
                     qreal emboldening) const;

    QString caption_;
    quint32 textColour_ = 0x00000000;
    std::optional<FontDescription> font_;
    int effect_ = Plain;
    int horizontalAlign_ = AlignLeft;
    int verticalAlign_ = AlignMiddle;
    bool wordWrap_ = false;
    ScreenReaderNews *news_ = nullptr; // a child object, when the label is a display
    QString displayName_;
    QString emptyWords_;
    bool link_ = false;
};

} // namespace deskcalc
