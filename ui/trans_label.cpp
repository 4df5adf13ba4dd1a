// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// TransLabel: its caption drawn with its effect, font and alignment, and what it tells screen
// readers as the caption changes.

#include "trans_label.h"

#include "gbk.h"
#include "screen_reader_news.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace deskcalc {

namespace {

// A new label's caption: the kind's own name.
const QString &DefaultCaption()
{
    static const QString caption = QStringLiteral("透明标签");
    return caption;
}

// Face a font edit takes when the name given is empty or too long.
const QString &FallbackFace()
{
    static const QString face = QStringLiteral("宋体");
    return face;
}

constexpr int kBoldWeight = 700;
constexpr int kDefaultWeight = 0; // not 400: "not bold" means the font's own default weight

constexpr quint32 kWhite = 0x00FFFFFF;
constexpr quint32 kBlack = 0x00000000;

// Where the effect copy and the text itself go, in pixels right and down of the laid-out place.
struct EffectOffsets {
    QPoint copy;
    QPoint text;
    quint32 copyColour;
};

EffectOffsets OffsetsOf(int effect)
{
    switch (effect) {
    case Engraved:
        return {{1, 1}, {0, 0}, kWhite};
    case Embossed:
        return {{0, 0}, {1, 1}, kWhite};
    case Shadowed:
        return {{2, 2}, {0, 0}, kBlack};
    default:
        return {{0, 0}, {0, 0}, kBlack};
    }
}

// A bold request on a face without a bold face of its own: the stand-in for "微软雅黑" has
// none. The font system's synthetic bold widens strokes by a fixed amount of device pixels, so
// that bold fades as the screen's density grows; the label draws its own instead, with strokes
// widened by this share of the em in logical pixels, so that bold looks alike at every density.
constexpr qreal kSyntheticBoldShare = 1.0 / 16.0;
constexpr int kFirstBoldWeight = 600;

// True when the face the font system chose for `font` has a bold (or heavier) face of its own.
bool HasOwnBoldFace(const QFont &font)
{
    static QHash<QString, bool> known;
    const QString family = QFontInfo(font).family();
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    bool bold = false;
    for (const QString &style : QFontDatabase::styles(family))
        bold = bold || QFontDatabase::weight(family, style) >= kFirstBoldWeight;
    known.insert(family, bold);
    return bold;
}

} // namespace

QColor ColourFromValue(quint32 colourValue)
{
    return {int(colourValue & 0xFF), int((colourValue >> 8) & 0xFF),
            int((colourValue >> 16) & 0xFF)};
}

TransLabel::TransLabel(QWidget *parent) : QWidget(parent), caption_(DefaultCaption())
{
    // Never fill: the parent's painting shows wherever no glyph is drawn.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // setFocus() still works; a click or Tab never moves the focus here.
    setFocusPolicy(Qt::NoFocus);
    // A press ends here, as on any child window: it never reaches the window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
}

void TransLabel::SetCaption(const QString &caption)
{
    caption_ = caption;
    RefreshLabelArea();
    AnnounceCaption();
}

void TransLabel::SetScreenReaderDisplay(const QString &name, const QString &emptyWords)
{
    if (!news_)
        news_ = new ScreenReaderNews(this);
    displayName_ = name;
    emptyWords_ = emptyWords;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void TransLabel::SetScreenReaderLink(const QString &name)
{
    link_ = true;
    setAccessibleName(name); // raises the name change for screen readers
}

QString TransLabel::ScreenReaderName() const
{
    if (!news_)
        return caption_;
    return caption_.isEmpty() ? displayName_ : displayName_ + QLatin1Char(' ') + caption_;
}

void TransLabel::SetCaption(const Text &caption)
{
    SetCaption(TextToQString(caption));
}

void TransLabel::SetTextColour(quint32 colourValue)
{
    textColour_ = colourValue;
    RefreshLabelArea();
}

void TransLabel::SetLabelFont(std::optional<FontDescription> font)
{
    font_ = std::move(font);
    RefreshLabelArea();
}

void TransLabel::SetEffect(int effect)
{
    effect_ = std::clamp(effect, int(Plain), int(Shadowed));
    RefreshLabelArea();
}

void TransLabel::SetHorizontalAlign(int align)
{
    horizontalAlign_ = std::clamp(align, int(AlignLeft), int(AlignRight));
    RefreshLabelArea();
}

void TransLabel::SetVerticalAlign(int align)
{
    verticalAlign_ = std::clamp(align, int(AlignTop), int(AlignBottom));
    RefreshLabelArea();
}

void TransLabel::SetWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    RefreshLabelArea();
}

void TransLabel::SetFontBold(bool bold)
{
    FontDescription font = font_.value_or(DefaultInterfaceFont());
    font.weight = bold ? kBoldWeight : kDefaultWeight;
    SetLabelFont(font);
}

void TransLabel::SetFontSize(int points)
{
    FontDescription font = font_.value_or(DefaultInterfaceFont());
    font.height = PointsToHeight(points, ScreenDotsPerInchY());
    SetLabelFont(font);
}

void TransLabel::SetFontFace(const QString &face)
{
    FontDescription font = font_.value_or(DefaultInterfaceFont());
    const int bytes = GbkLength(face);
    font.faceName = bytes >= 1 && bytes <= kFaceNameLimit ? face : FallbackFace();
    SetLabelFont(font);
}

void TransLabel::SetFontFace(const Text &face)
{
    SetFontFace(TextToQString(face));
}

void TransLabel::RefreshLabelArea()
{
    // Qt composes children over the parent's painting, so repainting the label's rectangle of
    // the window paints the skin over the old text and then every control over it, this label
    // included. repaint(), not update(): the change must be on screen before the setter returns.
    QWidget *top = window();
    if (top != this)
        top->repaint(QRect(mapTo(top, QPoint(0, 0)), size()));
    repaint();
}

void TransLabel::AnnounceCaption()
{
    // The accessible name follows the caption (setAccessibleName would pin it). Screen readers
    // present a name change only on the control with the focus, which a key action leaves on its
    // key: a display also tells its caption as news. Not while hidden: the window sets the
    // display's first caption before it is shown, and only key actions are news.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    if (news_ && isVisible())
        news_->Tell(caption_.isEmpty() ? emptyWords_ : caption_);
}

QFont TransLabel::ChooseFont() const
{
    return font_ ? MakeFont(*font_) : QGuiApplication::font();
}

void TransLabel::DrawCaption(QPainter &painter, const QPoint &offset, const QColor &colour,
                             qreal emboldening) const
{
    // Mnemonics: "&" underlines the next character, "&&" draws one. Not clipped to the layout
    // rectangle: only the widget's edges cut the text. Trailing spaces count in the alignment
    // (Qt's drawText counts them already; the flag says so where it matters).
    int flags = Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextIncludeTrailingSpaces;
    constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    constexpr Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    flags |= kHorizontal[horizontalAlign_];
    if (wordWrap_)
        flags |= Qt::TextWordWrap | Qt::AlignTop; // wrapped lines start at the top edge
    else
        flags |= Qt::TextSingleLine | kVertical[verticalAlign_];
    painter.setPen(colour);
    const QRectF place = QRectF(rect()).translated(offset);
    painter.drawText(place, flags, caption_);
    // Synthetic bold: more copies, one device pixel apart, up to the widening in logical pixels.
    const qreal step = 1.0 / std::max(1.0, painter.device()->devicePixelRatioF());
    for (qreal shift = step; emboldening > 0 && shift < emboldening + step; shift += step)
        painter.drawText(place.translated(std::min(shift, emboldening), 0), flags, caption_);
}

void TransLabel::focusInEvent(QFocusEvent *)
{
    // QWidget's own handler repaints the whole label for a focus mark it does not have; the
    // display takes the focus as the window first becomes active, which would paint the
    // display a second time just after the window's first frame.
}

void TransLabel::focusOutEvent(QFocusEvent *) {}

void TransLabel::paintEvent(QPaintEvent *)
{
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    QFont font = ChooseFont();
    qreal emboldening = 0;
    if (font.weight() >= kFirstBoldWeight && !HasOwnBoldFace(font)) {
        emboldening = QFontInfo(font).pixelSize() * kSyntheticBoldShare;
        font.setWeight(QFont::Normal); // the font system's own synthetic bold stays off
    }
    painter.setFont(font);
    const EffectOffsets offsets = OffsetsOf(effect_);
    if (effect_ != Plain)
        DrawCaption(painter, offsets.copy, ColourFromValue(offsets.copyColour), emboldening);
    DrawCaption(painter, offsets.text, ColourFromValue(textColour_), emboldening);
}

void TransLabel::keyPressEvent(QKeyEvent *event)
{
    event->ignore(); // keys go on to the window's own handling
}

void TransLabel::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

} // namespace deskcalc
