// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// TransLabel: what it draws onto the window, and that each change is on screen before the
// setter returns. Pixels are read from the window's backing store, which is what the screen
// shows: reading it paints nothing, so a setter that only asked for a later repaint shows up as
// the old picture.

#include "accessible_interfaces.h"
#include "gbk.h"
#include "heard_notifications.h"
#include "screen_reader_news.h"
#include "trans_label.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace deskcalc {
namespace {

// The ground against which drawing is measured: InkRect counts a pixel as ink when it differs from
// this exact value. qRgb sets the alpha to 255, as a pixel read from an RGB32 image has it, so the
// two compare equal where nothing was drawn.
constexpr QRgb kSkin = qRgb(200, 220, 240);

// The display line's rectangle and font in the form.
const QRect kDisplayRect(14, 46, 255, 56);
// A negative height counts pixels: 24 pixels are 18 points at 96 dots per inch, which FontSizeEdit
// relies on. The weight 700 is the one SetFontBold(true) stores.
const FontDescription kDisplayFont{QStringLiteral("微软雅黑"), -24, 700};

// A window painted in one flat colour that counts its paints and the input that reaches it.
class Skin : public QWidget
{
public:
    // Large enough to hold the display line with room around it: its right edge is at 14 + 255 =
    // 269 of 283. The tests look in that margin for ink that escapes the label.
    Skin() { resize(283, 485); }

    // These three only grow, so a test takes the value before a step and compares afterwards, or
    // starts with a fresh window and expects an exact count.
    int paints = 0;
    int keys = 0;
    int presses = 0;

protected:
    // Fills the whole window rather than the exposed part; Qt clips to the region being painted.
    // This is what wipes a label's old glyphs, since the label is drawn over it.
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(kSkin));
    }

    // A key arrives here only after the focused label has left it unaccepted and Qt has passed it
    // to the parent. A label that swallowed keys would leave the count at 0.
    void keyPressEvent(QKeyEvent *) override { ++keys; }

    // The opposite case to keys: a label that accepts its presses keeps them from here, and the
    // tests expect 0.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The NameChanged events raised while it lives, with the name their object has as each is raised:
// what a screen reader's bridge hears and then reads. Qt's update handler meanwhile, with the
// platform's accessibility switched on (offscreen, only that makes Qt raise events at all).
class HeardRenames
{
public:
    // The handler goes in before current_ is set, so Hear has to cope with a null current_.
    // Activation comes last, when an event can already be recorded.
    HeardRenames() : previous_(QAccessible::installUpdateHandler(&Hear))
    {
        current_ = this;
        SetActive(true);
    }

    ~HeardRenames()
    {
        // Undoes the constructor's steps, with events switched off first so that none arrives
        // while the old handler is put back.
        SetActive(false);
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }

    // A copy would put the old handler back a second time and clear current_ while the first
    // object still listens.
    HeardRenames(const HeardRenames &) = delete;
    HeardRenames &operator=(const HeardRenames &) = delete;

    QList<HeardEvent> events;

private:
    static void SetActive(bool active)
    {
        // The platform plugin may offer no accessibility object, in which case nothing is
        // switched.
        if (QPlatformAccessibility *platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(active);
    }

    static void Hear(QAccessibleEvent *event)
    {
        // The name is read while the event is being delivered, not when the test looks at the
        // list. A label that raised the event before storing its new caption would be recorded
        // with the old name.
        QAccessibleInterface *node = event->accessibleInterface();
        if (current_ && node && event->type() == QAccessible::NameChanged)
            current_->events.append(
                {event->object(), event->type(), node->text(QAccessible::Name)});
    }

    // Qt takes a plain function as update handler, so Hear finds its object through this pointer.
    // Only one HeardRenames may live at a time: a second would take over the events, and its end
    // would leave null here.
    inline static HeardRenames *current_ = nullptr;
    QAccessible::UpdateHandler previous_;
};

// Counts the paint events that reach a widget: a repaint made before a setter returns is one
// that arrived while no event was processed.
class PaintCounter : public QObject
{
public:
    // The watched widget must exist already. No removal is needed at the end, as Qt drops an event
    // filter when the filter object is destroyed.
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counted before the widget handles the event, so the number says that a paint was
        // delivered, not what it drew.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the label. True would swallow it, and the label would
        // never draw.
        return false;
    }
};

// A shown window with one label on it.
struct Stage {
    // The order of these members matters. The window comes first because the label needs it as
    // parent and the counter needs the label. Destruction runs backwards: the counter goes first,
    // then the window, which deletes the label as its child.
    Skin skin;
    TransLabel *label = new TransLabel(&skin);
    PaintCounter labelPaints{label};

    // Only the geometry is set here. Font, alignment and caption are left at the label's defaults,
    // so a test can set them before or after Show.
    explicit Stage(const QRect &geometry = kDisplayRect) { label->setGeometry(geometry); }

    bool Show()
    {
        skin.show();
        // Waiting processes events until the window is exposed, so the first paint is over before
        // a test takes its counts. The window also has its backing store from then on, which Shown
        // needs.
        return QTest::qWaitForWindowExposed(&skin);
    }

    // What the screen shows in the label's rectangle, as it is now.
    QImage Shown() const { return Shown(label->geometry()); }

    QImage Shown(const QRect &area) const
    {
        // The backing store paints into a QImage on raster platforms such as offscreen; elsewhere
        // the cast gives null and the result is a null image. That has no ink, so tests that
        // compare pictures also check that something was drawn. The copy is deep: a picture kept
        // by a test does not change with later repaints. Areas are in window coordinates, which
        // match the image's pixels at a density of 1.
        const auto *image = dynamic_cast<const QImage *>(skin.backingStore()->paintDevice());
        return image ? image->copy(area).convertToFormat(QImage::Format_RGB32) : QImage();
    }
};

// The bounding box of every pixel that is not the skin; null when there is none.
QRect InkRect(const QImage &image)
{
    // Starts null, and uniting a null rectangle with another gives the other. Ink at (3, 5) and
    // (7, 9) gives left 3, top 5 and a size of 5 by 5; right() is then 7, the last inked column
    // and not the one after it.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kSkin)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// What a shown label in the display's font draws for the caption "EXIT" once `set` has set it up.
QImage DrawnAfter(const std::function<void(TransLabel &)> &set)
{
    // A fresh window for each call, so two pictures differ only by what the given function did.
    Stage stage;
    // Set before the function runs, so that it may replace the font.
    stage.label->SetLabelFont(kDisplayFont);
    set(*stage.label);
    // A window that never appears gives a null image, and two of those would compare equal.
    // Callers therefore check one picture for ink before comparing.
    if (!stage.Show())
        return {};
    stage.label->SetCaption(QStringLiteral("EXIT"));
    return stage.Shown();
}

// The display line set up as the form has it.
void MakeDisplay(TransLabel &label)
{
    // The vertical alignment stays at its default, the middle, and wrapping stays off.
    label.SetLabelFont(kDisplayFont);
    label.SetHorizontalAlign(AlignRight);
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name ending in _data, once for each row. The tests share no label or window, so they can be run
// singly.
class TransLabelTest : public QObject
{
    Q_OBJECT

private slots:

    void initTestCase() { InstallAccessibleLabel(); } // as the window does before its labels

    void NewLabelHasTheKindsDefaults();
    void CaptionChangeIsOnScreenBeforeReturn();
    void EmptyCaptionLeavesOnlyTheSkin();
    void SameCaptionRepaintsEachTime();
    void EverySetterRepaintsBeforeReturning();
    void CaptionSitsWhereTheAlignmentsSay_data();
    void CaptionSitsWhereTheAlignmentsSay();
    void TrailingSpacesTakePartInCentring();
    void OverlongRightAlignedCaptionShowsItsRightEnd();
    void DoubledAmpersandShowsOne();
    void SingleAmpersandUnderlinesTheNextCharacter();
    void EffectDrawsItsCopyUnderTheText_data();
    void EffectDrawsItsCopyUnderTheText();
    void TextColourIsStoredAndDrawn();
    void ColourValueIsRedGreenBlueFromTheLowByte_data();
    void ColourValueIsRedGreenBlueFromTheLowByte();
    void OutOfRangeValuesAreClamped_data();
    void OutOfRangeValuesAreClamped();
    void FontSizeEdit_data();
    void FontSizeEdit();
    void FontBoldEdit_data();
    void FontBoldEdit();
    void BoldLooksAlikeAtEveryDensity();
    void FontFaceEdit_data();
    void FontFaceEdit();
    void FontEditChangesOnlyItsField();
    void FontEditWithoutFontStartsFromTheDefaultFont();
    void EngineTextsAreReadAsGbk();
    void FocusedLabelIgnoresKeysAndShowsNoMark();
    void PressStaysOnTheLabelAndTakesNoFocus();
    void ScreenReaderHearsTheCaption();
    void LinkIsNamedForWhereItGoes();
    void DisplayIsNamedAndHoldsItsNews();
    void DisplayTellsEachCaptionOnceWhileShown_data();
    void DisplayTellsEachCaptionOnceWhileShown();
};

void TransLabelTest::NewLabelHasTheKindsDefaults()
{
    // Has no parent and is never shown: the stored defaults can be read without a window. How they
    // look is compared below, since the effect, alignments and wrapping are checked by their
    // picture.
    const TransLabel label;
    QCOMPARE(label.Caption(), QStringLiteral("透明标签"));
    QCOMPARE(label.TextColour(), 0x00000000u);
    QVERIFY(!label.LabelFont().has_value());
    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    // Plain, left, middle, no wrap: a new label draws as one told so.
    const QImage byDefault = DrawnAfter([](TransLabel &) {});
    QVERIFY(!InkRect(byDefault).isNull());
    // Sets the four values that the first picture left alone. A default that differed from any of
    // them in effect would move or change the glyphs.
    QCOMPARE(byDefault, DrawnAfter([](TransLabel &l) {
                 l.SetEffect(Plain);
                 l.SetHorizontalAlign(AlignLeft);
                 l.SetVerticalAlign(AlignMiddle);
                 l.SetWordWrap(false);
             }));
}

void TransLabelTest::CaptionChangeIsOnScreenBeforeReturn()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("888888888888"));
    const QRect wide = InkRect(stage.Shown());
    // Twelve digits that start left of column 120 cover more than 135 of the 255 columns. This
    // proves that the long caption was really there before it is replaced.
    QVERIFY2(wide.left() < 120, "twelve digits reach far to the left");

    // Taken after the window and the first caption have been painted, so any rise comes from the
    // next setter.
    const int skinPaints = stage.skin.paints;
    const int labelPaints = stage.labelPaints.paints;
    stage.label->SetCaption(QStringLiteral("1"));
    // No event was processed in between: only a synchronous repaint can have done this.
    QVERIFY(stage.skin.paints > skinPaints);
    QVERIFY(stage.labelPaints.paints > labelPaints);
    const QRect narrow = InkRect(stage.Shown());
    QVERIFY2(!narrow.isNull(), "the new caption is drawn");
    // The ink must lie in columns 226 to 254. One digit fits there, while anything left over from
    // the twelve would pull the left edge far below that.
    QVERIFY2(narrow.left() > 255 - 30, "no trace of the old digits remains");
}

void TransLabelTest::EmptyCaptionLeavesOnlyTheSkin()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("8888"));
    QVERIFY(!InkRect(stage.Shown()).isNull());
    const int labelPaints = stage.labelPaints.paints;
    stage.label->SetCaption(QString());
    QVERIFY(stage.labelPaints.paints > labelPaints);
    // With no ink InkRect returns the null rectangle it started with, which equals QRect(). A
    // setter that skipped drawing for an empty text would leave the old digits here.
    QCOMPARE(InkRect(stage.Shown()), QRect());
}

void TransLabelTest::SameCaptionRepaintsEachTime()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("7"));
    const QImage first = stage.Shown();
    const int paints = stage.labelPaints.paints;
    // The setter may not return early because the text is unchanged.
    stage.label->SetCaption(QStringLiteral("7"));
    QVERIFY(stage.labelPaints.paints > paints);
    // Also shows that the skin is painted again beneath the text: antialiased edges drawn twice
    // over each other would come out darker than the first time.
    QCOMPARE(stage.Shown(), first);
}

void TransLabelTest::EverySetterRepaintsBeforeReturning()
{
    // The name serves only as the message when a check fails, since the loop would not otherwise
    // tell which setter it was.
    struct Setter {
        const char *name;
        std::function<void(TransLabel &)> set;
    };

    // All run in this order on one label, so their effects add up. SetFontBold, for instance,
    // comes after the font was removed and finds none to edit. A repaint is expected whether or
    // not the setter changes the look.
    const Setter setters[] = {
        {"SetCaption", [](TransLabel &l) { l.SetCaption(QStringLiteral("1")); }},
        {"SetCaption(Text)", [](TransLabel &l) { l.SetCaption(Text("1")); }},
        {"SetTextColour", [](TransLabel &l) { l.SetTextColour(0x000000FF); }},
        {"SetLabelFont", [](TransLabel &l) { l.SetLabelFont(kDisplayFont); }},
        {"SetLabelFont(none)", [](TransLabel &l) { l.SetLabelFont(std::nullopt); }},
        {"SetEffect", [](TransLabel &l) { l.SetEffect(Shadowed); }},
        {"SetHorizontalAlign", [](TransLabel &l) { l.SetHorizontalAlign(AlignCenter); }},
        {"SetVerticalAlign", [](TransLabel &l) { l.SetVerticalAlign(AlignTop); }},
        {"SetWordWrap", [](TransLabel &l) { l.SetWordWrap(true); }},
        {"SetFontBold", [](TransLabel &l) { l.SetFontBold(true); }},
        {"SetFontSize", [](TransLabel &l) { l.SetFontSize(18); }},
        {"SetFontFace", [](TransLabel &l) { l.SetFontFace(QStringLiteral("宋体")); }},
        {"SetFontFace(Text)", [](TransLabel &l) { l.SetFontFace(Text("Arial")); }},
    };
    Stage stage;
    QVERIFY(stage.Show());
    for (const Setter &setter : setters) {
        // Read anew for each setter, or the repaint of an earlier one would count for a later one
        // that did nothing. The loop processes no events, so a repaint merely asked for does not
        // count either.
        const int skinPaints = stage.skin.paints;
        const int labelPaints = stage.labelPaints.paints;
        setter.set(*stage.label);
        QVERIFY2(stage.skin.paints > skinPaints, setter.name);
        QVERIFY2(stage.labelPaints.paints > labelPaints, setter.name);
    }
}

void TransLabelTest::CaptionSitsWhereTheAlignmentsSay_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<bool>("wrap");
    // The position expected in the picture, kept apart from the alignment asked for because the
    // two differ once wrapping is on.
    QTest::addColumn<QString>("across"); // "left", "centre" or "right"
    QTest::addColumn<QString>("down");   // "top", "middle" or "bottom"

    QTest::newRow("left top") << int(AlignLeft) << int(AlignTop) << false << "left"
                              << "top";
    QTest::newRow("centre middle") << int(AlignCenter) << int(AlignMiddle) << false << "centre"
                                   << "middle";
    QTest::newRow("right bottom") << int(AlignRight) << int(AlignBottom) << false << "right"
                                  << "bottom";
    QTest::newRow("left middle") << int(AlignLeft) << int(AlignMiddle) << false << "left"
                                 << "middle";
    // Wrapping overrides the vertical alignment. This row and the next ask for the middle and the
    // bottom and expect the top, with the horizontal alignment still in force.
    QTest::newRow("wrapped middle goes to the top")
        << int(AlignCenter) << int(AlignMiddle) << true << "centre"
        << "top";
    QTest::newRow("wrapped bottom goes to the top")
        << int(AlignRight) << int(AlignBottom) << true << "right"
        << "top";
}

void TransLabelTest::CaptionSitsWhereTheAlignmentsSay()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(bool, wrap);
    QFETCH(QString, across);
    QFETCH(QString, down);

    Stage stage;
    stage.label->SetLabelFont(kDisplayFont);
    stage.label->SetHorizontalAlign(horizontal);
    stage.label->SetVerticalAlign(vertical);
    stage.label->SetWordWrap(wrap);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("EXIT"));
    const QRect ink = InkRect(stage.Shown());
    QVERIFY(!ink.isNull());
    const int width = kDisplayRect.width();
    const int height = kDisplayRect.height();
    // right() is the last inked column, so 1 is added to get the far edge. Ink in columns 100 to
    // 154 gives (100 + 154 + 1) / 2 = 127.5, exactly half of 255.
    const double middleX = (ink.left() + ink.right() + 1) / 2.0;
    const double middleY = (ink.top() + ink.bottom() + 1) / 2.0;

    // Glyphs have a little blank space at their sides, so the edges are met with some slack: ink
    // may start at column 3 at the latest, or must reach column 251 where 254 is the last.
    if (across == "left")
        QVERIFY2(ink.left() <= 3, qPrintable(QString::number(ink.left())));
    else if (across == "right")
        QVERIFY2(ink.right() >= width - 4, qPrintable(QString::number(ink.right())));
    else
        QVERIFY2(qAbs(middleX - width / 2.0) <= 2, qPrintable(QString::number(middleX)));

    // The label is 56 high, so the top means ink starting above row 14 and the bottom means ink
    // reaching row 42. The middle gets 5 pixels of slack because the line is centred with its room
    // for descenders, which these capitals leave empty.
    if (down == "top")
        QVERIFY2(ink.top() < height / 4, qPrintable(QString::number(ink.top())));
    else if (down == "bottom")
        QVERIFY2(ink.bottom() >= height * 3 / 4, qPrintable(QString::number(ink.bottom())));
    else
        QVERIFY2(qAbs(middleY - height / 2.0) <= 5, qPrintable(QString::number(middleY)));
}

void TransLabelTest::TrailingSpacesTakePartInCentring()
{
    // The link caption as the form has it: centred, wrapped, two circle signs and six spaces.
    Stage stage(QRect(6, 128, 91, 32));
    stage.label->SetLabelFont(FontDescription{QStringLiteral("微软雅黑"), -20, 700});
    stage.label->SetHorizontalAlign(AlignCenter);
    // Set as in the form because wrapping is where trailing spaces could be dropped from the
    // line's width.
    stage.label->SetWordWrap(true);
    QVERIFY(stage.Show());

    stage.label->SetCaption(QStringLiteral("⊙⊙"));
    const QRect alone = InkRect(stage.Shown());
    stage.label->SetCaption(QStringLiteral("⊙⊙      "));
    const QRect withSpaces = InkRect(stage.Shown());

    QVERIFY(!alone.isNull());
    QVERIFY2(qAbs((alone.left() + alone.right() + 1) / 2.0 - 91 / 2.0) <= 2,
             "without spaces the signs are centred");
    // Spaces leave no ink, so the signs keep their size and only move. Centring a line that is 30
    // pixels wider, for instance, shifts them 15 to the left, from a middle of 45.5 to 30.5.
    QCOMPARE(withSpaces.size(), alone.size());
    // Six spaces of a 20-pixel font are well over ten pixels wide; half of that moves the signs.
    QVERIFY2(withSpaces.left() < alone.left() - 5,
             qPrintable(QStringLiteral("%1 vs %2").arg(withSpaces.left()).arg(alone.left())));
    // An unchanged top shows that the spaces did not push the signs onto another line.
    QCOMPARE(withSpaces.top(), alone.top());
}

void TransLabelTest::OverlongRightAlignedCaptionShowsItsRightEnd()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("3"));
    // The long number also ends in 3, so the last glyph has the same blank space at its right and
    // both right edges can be compared exactly.
    const QRect lastDigit = InkRect(stage.Shown());
    stage.label->SetCaption(QStringLiteral("12345678901234567890123"));
    const QRect overlong = InkRect(stage.Shown());
    QCOMPARE(overlong.right(), lastDigit.right());
    QCOMPARE(overlong.left(), 0); // cut by the label's left edge
    // Beyond the label's left edge the window shows nothing of it.
    QCOMPARE(InkRect(stage.Shown(QRect(0, kDisplayRect.top(), kDisplayRect.left(), 56))), QRect());
}

void TransLabelTest::DoubledAmpersandShowsOne()
{
    Stage stage;
    stage.label->SetLabelFont(kDisplayFont);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("AB"));
    const QRect plain = InkRect(stage.Shown());
    stage.label->SetCaption(QStringLiteral("A&&B"));
    const QRect withAmpersand = InkRect(stage.Shown());
    const QFontMetrics metrics(MakeFont(kDisplayFont));
    const int oneAmpersand = metrics.horizontalAdvance(QStringLiteral("A&B")) -
                             metrics.horizontalAdvance(QStringLiteral("AB"));
    // Both texts begin with A and end with B, so the blank space at the outer sides cancels out
    // and the ink grows by the advance of one ampersand. Drawing both would add a second advance,
    // and dropping both would add nothing. One pixel is left for rounding.
    QVERIFY2(qAbs(withAmpersand.width() - plain.width() - oneAmpersand) <= 1,
             qPrintable(QStringLiteral("%1 - %2 vs %3")
                            .arg(withAmpersand.width())
                            .arg(plain.width())
                            .arg(oneAmpersand)));
}

void TransLabelTest::SingleAmpersandUnderlinesTheNextCharacter()
{
    Stage stage;
    stage.label->SetLabelFont(kDisplayFont);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("AB"));
    const QImage plain = stage.Shown();
    stage.label->SetCaption(QStringLiteral("&AB"));
    const QImage marked = stage.Shown();

    const QRect glyphs = InkRect(plain);
    // The label is aligned left by default, so the A occupies the columns from 0 up to its
    // advance.
    const int endOfA = QFontMetrics(MakeFont(kDisplayFont)).horizontalAdvance(QLatin1Char('A'));
    QRect changed;
    // Compares the pictures pixel by pixel, so the rectangle covers just what the marker changed.
    // Had the ampersand been drawn or taken room, the glyphs themselves would differ, and the
    // change would reach above their middle.
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    QVERIFY2(!changed.isNull(), "the A is underlined");
    QVERIFY2(changed.top() > glyphs.center().y(), "only below the glyphs' middle");
    QVERIFY2(changed.right() <= endOfA + 1, "only under the A, not under the B");
    QCOMPARE(InkRect(marked).left(), glyphs.left()); // the ampersand takes no room
}

void TransLabelTest::EffectDrawsItsCopyUnderTheText_data()
{
    // The two offsets are measured from where a plain label would draw. Embossed leaves its copy
    // in place and moves the text; the other two do the reverse.
    QTest::addColumn<int>("effect");
    QTest::addColumn<QRgb>("copyColour");
    QTest::addColumn<QPoint>("copyAt");
    QTest::addColumn<QPoint>("textAt");

    QTest::newRow("engraved") << int(Engraved) << qRgb(255, 255, 255) << QPoint(1, 1)
                              << QPoint(0, 0);
    QTest::newRow("embossed") << int(Embossed) << qRgb(255, 255, 255) << QPoint(0, 0)
                              << QPoint(1, 1);
    QTest::newRow("shadowed") << int(Shadowed) << qRgb(0, 0, 0) << QPoint(2, 2) << QPoint(0, 0);
}

void TransLabelTest::EffectDrawsItsCopyUnderTheText()
{
    QFETCH(int, effect);
    QFETCH(QRgb, copyColour);
    QFETCH(QPoint, copyAt);
    QFETCH(QPoint, textAt);

    // The same picture put together from two plain labels: the copy beneath, the text above.
    const auto setUp = [](TransLabel &label, quint32 colour) {
        label.SetLabelFont(kDisplayFont);
        label.SetHorizontalAlign(AlignCenter);
        label.SetTextColour(colour);
        label.SetCaption(QStringLiteral("8.5"));
    };
    const quint32 red = 0x000000FF;
    // Repacks the colour as the label wants it, red in the low byte. QRgb has red above blue, so
    // the value cannot be passed on as it is; white becomes 0x00FFFFFF and black 0.
    const quint32 copy = qRed(copyColour) | qGreen(copyColour) << 8 | qBlue(copyColour) << 16;

    Stage withEffect;
    setUp(*withEffect.label, red);
    withEffect.label->SetEffect(effect);
    QVERIFY(withEffect.Show());

    Stage composed;
    // Created after the stage's own label and therefore stacked above it, which puts the text over
    // the copy. It is also created before the window is shown, so it appears together with its
    // parent.
    auto *above = new TransLabel(&composed.skin);
    // Moving a whole label stands in for the offset inside the effect. The short centred caption
    // stays clear of the edges, so the move cuts off nothing.
    composed.label->setGeometry(kDisplayRect.translated(copyAt));
    above->setGeometry(kDisplayRect.translated(textAt));
    setUp(*composed.label, copy);
    setUp(*above, red);
    QVERIFY(composed.Show());

    const QImage expected = composed.Shown(kDisplayRect);
    // Two blank pictures would be equal as well.
    QVERIFY(!InkRect(expected).isNull());
    QCOMPARE(withEffect.Shown(), expected);
}

void TransLabelTest::TextColourIsStoredAndDrawn()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.label->SetCaption(QStringLiteral("8888"));
    stage.label->SetTextColour(0xAB0000FF); // a top byte stays as written; drawing ignores it
    QCOMPARE(stage.label->TextColour(), 0xAB0000FFu);
    const QImage shown = stage.Shown();
    int red = 0;
    // Only pixels of pure red count, as the antialiased edges are blends with the skin. Were the
    // top byte 0xAB taken as opacity, the strokes would be blends too and the count would stay at
    // 0.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY2(red > 20, "the bold strokes are solid red");
}

void TransLabelTest::ColourValueIsRedGreenBlueFromTheLowByte_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("blue") << 0x00FF0000u << QColor(0, 0, 255);
    QTest::newRow("silver") << 0x00C0C0C0u << QColor(192, 192, 192);
    // Read from the low byte up: 0x29 is 41 for red, 0x23 is 35 for green and 0xBE is 190 for
    // blue. Three different values would expose any swap of the channels.
    QTest::newRow("first tick's colour") << 0x00BE2329u << QColor(41, 35, 190);
    QTest::newRow("top byte ignored") << 0xFF00FF00u << QColor(0, 255, 0);
}

void TransLabelTest::ColourValueIsRedGreenBlueFromTheLowByte()
{
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    QCOMPARE(ColourFromValue(value), colour);
}

void TransLabelTest::OutOfRangeValuesAreClamped_data()
{
    // Effects run from 0 to 3 and both alignments from 0 to 2. The rows go just beyond the range
    // and out to the limits of int, where arithmetic before the clamp could overflow.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored"); // the value it draws like
    QTest::newRow("effect below") << "effect" << -1 << 0;
    QTest::newRow("effect above") << "effect" << 7 << 3;
    QTest::newRow("horizontal below") << "horizontal" << INT_MIN << 0;
    QTest::newRow("horizontal above") << "horizontal" << 3 << 2;
    QTest::newRow("vertical below") << "vertical" << -5 << 0;
    QTest::newRow("vertical above") << "vertical" << INT_MAX << 2;
}

void TransLabelTest::OutOfRangeValuesAreClamped()
{
    QFETCH(QString, field);
    QFETCH(int, written);
    QFETCH(int, stored);
    // Builds the function that DrawnAfter calls. The value is copied into it because it must
    // outlast this call; the field name may be a reference, since it lives as long as the test.
    const auto setTo = [&field](int value) {
        return [&field, value](TransLabel &label) {
            if (field == "effect")
                label.SetEffect(value);
            else if (field == "horizontal")
                label.SetHorizontalAlign(value);
            else
                label.SetVerticalAlign(value);
        };
    };
    const QImage drawn = DrawnAfter(setTo(written));
    QVERIFY(!InkRect(drawn).isNull());
    QCOMPARE(drawn, DrawnAfter(setTo(stored)));
}

void TransLabelTest::FontSizeEdit_data()
{
    // The height is points times 96 / 72, rounded to the nearest whole pixel and made negative. 15
    // points give 20 and are stored as -20; 2 points give 2.67 and are stored as -3.
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("height");
    QTest::newRow("15 points") << 15 << -20;
    QTest::newRow("18 points") << 18 << -24;
    QTest::newRow("9 points") << 9 << -12;
    QTest::newRow("1.33 pixels round down") << 1 << -1;
    QTest::newRow("2.67 pixels round up") << 2 << -3;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative counts as zero") << -3 << 0;
}

void TransLabelTest::FontSizeEdit()
{
    QFETCH(int, points);
    QFETCH(int, height);
    // The heights in the table hold only at this density, so another screen fails here with a
    // clear cause instead of in each row.
    QCOMPARE(ScreenDotsPerInchY(), 96.0); // the offscreen platform's screen
    TransLabel label;
    label.SetLabelFont(kDisplayFont);
    label.SetFontSize(points);
    QCOMPARE(label.LabelFont()->height, height);
}

void TransLabelTest::FontBoldEdit_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("weight");
    QTest::newRow("bold") << true << 700;
    QTest::newRow("not bold is the default weight, not normal") << false << 0;
}

void TransLabelTest::FontBoldEdit()
{
    QFETCH(bool, bold);
    QFETCH(int, weight);
    TransLabel label;
    // Starts from 400, which is neither of the expected weights, so a setter that did nothing
    // would fail in both rows.
    label.SetLabelFont(FontDescription{QStringLiteral("微软雅黑"), -24, 400});
    label.SetFontBold(bold);
    QCOMPARE(label.LabelFont()->weight, weight);
}

// The display's bold must look bold on every screen: the ink of a bold "13" against the ink of
// a regular one, read from pixels drawn at 1x, 1.5x and 2x, stays the same share above 1.
void TransLabelTest::BoldLooksAlikeAtEveryDensity()
{
    std::vector<double> gains;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        // Indexed by the bool of the inner loop: 0 is regular, 1 is bold.
        double ink[2] = {};
        for (const bool bold : {false, true}) {
            Stage stage;
            MakeDisplay(*stage.label);
            stage.label->SetCaption(QStringLiteral("13"));
            stage.label->SetFontBold(bold);
            // The size in device pixels, rounded: at 1.5 the 283 by 485 window needs 425 by 728.
            QImage image((QSizeF(stage.skin.size()) * ratio).toSize(), QImage::Format_RGB32);
            // Tells the painter to scale, so the window still draws in its own coordinates and the
            // glyphs come out at the higher density. Without it the window would fill only a
            // corner of the image.
            image.setDevicePixelRatio(ratio);
            // Draws the window and the label on it straight into the image, so this test never
            // shows the window.
            stage.skin.render(&image);
            // Darkness summed over the label's pixels, in logical pixels' worth.
            const QRect area(kDisplayRect.topLeft() * ratio, kDisplayRect.size() * ratio);
            // The skin has a grey of 216, so a fully black pixel adds 216 / 255, about 0.85, and a
            // half-covered one about half of that. Pixels lighter than the skin count as nothing
            // instead of taking ink away.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ink[bold] += std::max(0, qGray(kSkin) - qGray(image.pixel(x, y))) / 255.0;
            // At 2x four device pixels cover one logical pixel. Dividing by the square of the
            // ratio makes the sums of different densities comparable.
            ink[bold] /= ratio * ratio;
        }
        // The regular ink is the divisor of the next line, and a blank picture would make the
        // ratio meaningless.
        QVERIFY(ink[0] > 0);
        gains.push_back(ink[1] / ink[0]);
        qInfo("density %.1f: bold has %.2f times the ink of regular", ratio, gains.back());
    }
    const auto [least, most] = std::minmax_element(gains.begin(), gains.end());
    QVERIFY2(*least >= 1.4, "bold is visibly heavier at every density");
    // Compares the extremes, whatever densities they come from. Gains from 1.5 to 1.6 pass at
    // about 1.07; from 1.5 to 1.65 they fail at 1.10.
    QVERIFY2(*most / *least <= 1.08, "and equally heavy at every density");
}

void TransLabelTest::FontFaceEdit_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("stored");
    // The face stored in place of one that is empty or too long. A long name is replaced as a
    // whole, not cut to fit.
    const QString song = QStringLiteral("宋体");
    QTest::newRow("display face") << QStringLiteral("微软雅黑") << QStringLiteral("微软雅黑");
    QTest::newRow("one byte") << "A"
                              << "A";
    // The longest name that is kept; the next row is one byte longer and falls back.
    QTest::newRow("31 bytes") << QString(31, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    QTest::newRow("32 bytes") << QString(32, QLatin1Char('x')) << song;
    QTest::newRow("empty") << QString() << song;
    // Counted in GBK bytes, two for each Chinese character: 15 of them and one letter fit.
    QTest::newRow("31 GBK bytes") << QString(15, QChar(0x5B8B)) + "A"
                                  << QString(15, QChar(0x5B8B)) + "A";
    QTest::newRow("32 GBK bytes") << QString(16, QChar(0x5B8B)) << song;
}

void TransLabelTest::FontFaceEdit()
{
    QFETCH(QString, face);
    QFETCH(QString, stored);
    TransLabel label;
    label.SetLabelFont(kDisplayFont);
    label.SetFontFace(face);
    QCOMPARE(label.LabelFont()->faceName, stored);
}

void TransLabelTest::FontEditChangesOnlyItsField()
{
    // Filled with values that an accidental reset to the defaults would be likely to disturb, so
    // the comparison of the whole description notices a change beside the edited field.
    const FontDescription start{QStringLiteral("微软雅黑"), -24, 700, true, true, true, 134};
    TransLabel label;

    label.SetLabelFont(start);
    label.SetFontSize(15);
    FontDescription expected = start;
    expected.height = -20;
    QCOMPARE(*label.LabelFont(), expected);

    // Put back before the next edit, so that each comparison covers one edit alone.
    label.SetLabelFont(start);
    label.SetFontBold(false);
    expected = start;
    expected.weight = 0;
    QCOMPARE(*label.LabelFont(), expected);

    label.SetLabelFont(start);
    label.SetFontFace(QStringLiteral("宋体"));
    expected = start;
    expected.faceName = QStringLiteral("宋体");
    QCOMPARE(*label.LabelFont(), expected);
}

void TransLabelTest::FontEditWithoutFontStartsFromTheDefaultFont()
{
    TransLabel label;
    QVERIFY(!label.LabelFont().has_value());
    label.SetFontBold(true);
    // The first edit gives the label a font of its own: the default one with just the edited field
    // replaced. The label had no font until then, which is checked above.
    FontDescription expected = DefaultInterfaceFont();
    expected.weight = 700;
    QVERIFY(label.LabelFont().has_value());
    QCOMPARE(*label.LabelFont(), expected);
    QCOMPARE(label.LabelFont()->faceName, QGuiApplication::font().family());
}

void TransLabelTest::EngineTextsAreReadAsGbk()
{
    TransLabel label;
    // The bytes A1 C1 are the multiplication sign in GBK. The literal is split because a
    // hexadecimal escape takes every hex digit that follows, and the 3 would otherwise become part
    // of it.
    label.SetCaption(Text("12\xA1\xC1"
                          "3"));
    QCOMPARE(label.Caption(), QStringLiteral("12×3"));
    label.SetFontFace(kDisplayFace);
    QCOMPARE(label.LabelFont()->faceName, QStringLiteral("微软雅黑"));
    // An empty text clears the caption instead of leaving the previous one.
    label.SetCaption(Text());
    QCOMPARE(label.Caption(), QString());
}

void TransLabelTest::FocusedLabelIgnoresKeysAndShowsNoMark()
{
    Stage stage;
    MakeDisplay(*stage.label);
    QVERIFY(stage.Show());
    stage.skin.activateWindow();
    // A widget has the focus only while its window is the active one, so the check of hasFocus
    // below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&stage.skin));
    stage.label->SetCaption(QStringLiteral("12"));
    const QImage unfocused = stage.Shown();

    // Taking and losing the focus paints nothing: there is no mark to draw.
    const int paints = stage.labelPaints.paints;
    // Makes the next call a real change of focus even if the label already had it. The label's
    // NoFocus policy keeps out clicks and the Tab key, but not a direct call of setFocus.
    stage.label->clearFocus();
    stage.label->setFocus(); // the window-created action does this
    QVERIFY(stage.label->hasFocus());
    QCoreApplication::processEvents(); // where a pending repaint would happen
    QCOMPARE(stage.labelPaints.paints, paints);
    // Taking the focus painted nothing, so the same caption is set again to force a drawing with
    // the focus in place. A focus mark would show in the comparison.
    stage.label->SetCaption(QStringLiteral("12"));
    QCOMPARE(stage.Shown(), unfocused);

    for (const Qt::Key key : {Qt::Key_A, Qt::Key_7, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(stage.label, key);
    QCOMPARE(stage.skin.keys, 5); // each went on to the window
    QCOMPARE(stage.label->Caption(), QStringLiteral("12"));
}

void TransLabelTest::PressStaysOnTheLabelAndTakesNoFocus()
{
    Stage stage;
    QVERIFY(stage.Show());
    stage.skin.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stage.skin));
    QTest::mouseClick(stage.label, Qt::LeftButton, {}, QPoint(5, 5)); // where no glyph is
    // A double click that the label left unaccepted would be counted as well, because QWidget
    // hands an unhandled double click to mousePressEvent.
    QTest::mouseDClick(stage.label, Qt::LeftButton);
    QCOMPARE(stage.skin.presses, 0);
    QVERIFY(!stage.label->hasFocus());
}

void TransLabelTest::ScreenReaderHearsTheCaption()
{
    // Never shown, so the events below do not depend on the label being visible.
    TransLabel label;
    {
        // A screen reader reads a name again when it is told that it changed: each caption
        // change tells it, with the new caption already the name.
        const HeardRenames heard;
        label.SetCaption(QStringLiteral("EXIT"));
        label.SetCaption(QStringLiteral("○○"));
        // Compares the whole list, so an extra event for one of the captions fails as surely as a
        // missing one.
        QCOMPARE(heard.events,
                 (QList<HeardEvent>{{&label, QAccessible::NameChanged, QStringLiteral("EXIT")},
                                    {&label, QAccessible::NameChanged, QStringLiteral("○○")}}));
    }
    label.SetCaption(QStringLiteral("42"));
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(shown);
    QCOMPARE(shown->role(), QAccessible::StaticText);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("42"));
    // The interface obtained above is kept and asked again: it must read the label's present
    // caption and not a copy made when it was created.
    label.SetCaption(QStringLiteral("42.5"));
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("42.5"));
    QCOMPARE(shown->childCount(), 0); // no news: only a display has them
}

// A link keeps its caption and its look; screen readers find a link with the name it was given.
void TransLabelTest::LinkIsNamedForWhereItGoes()
{
    Stage stage;
    stage.label->SetCaption(QStringLiteral("\u2299\u2299      "));
    QVERIFY(stage.Show());
    const QImage before = stage.Shown();
    stage.label->SetScreenReaderLink(QStringLiteral("maker's web page"));
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(stage.label);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("maker's web page"));
    // Once a link name has been given, the caption no longer takes part in the accessible name,
    // though it is still stored and drawn.
    stage.label->SetCaption(QStringLiteral("\u2299"));
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("maker's web page"));
    QCOMPARE(stage.label->Caption(), QStringLiteral("\u2299"));
    QCOMPARE(link->childCount(), 0);
    // Brings back the first caption so that the two pictures differ only by the link having been
    // set.
    stage.label->SetCaption(QStringLiteral("\u2299\u2299      "));
    QCOMPARE(stage.Shown(), before);
}

void TransLabelTest::DisplayIsNamedAndHoldsItsNews()
{
    Stage stage;
    stage.label->SetScreenReaderDisplay(QStringLiteral("display"), QStringLiteral("empty"));
    QAccessibleInterface *display = QAccessible::queryAccessibleInterface(stage.label);
    QVERIFY(display);
    QCOMPARE(display->role(), QAccessible::StaticText);
    // With nothing to read out, the name is the bare label, without a trailing space. The second
    // text given above is not part of the name; it is what gets told when the display is cleared.
    stage.label->SetCaption(QString());
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("display"));
    stage.label->SetCaption(QStringLiteral("12"));
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("display 12"));

    // Its one child is its news (ScreenReaderNews), which draws nothing.
    QVERIFY(stage.Show());
    const QImage before = stage.Shown();
    QCOMPARE(display->childCount(), 1);
    QCOMPARE(display->child(0), stage.label->News()->Node());
    QCOMPARE(display->indexOfChild(stage.label->News()->Node()), 0);
    QCOMPARE(display->child(1), nullptr);
    // The same caption as before, but that one was set while the window was hidden and was not
    // told. Setting it again now must reach the notification, so the news cannot depend on the
    // text having changed.
    stage.label->SetCaption(QStringLiteral("12"));
    QCOMPARE(stage.label->News()->NoticeNode()->text(QAccessible::Name), QStringLiteral("12"));
    QCOMPARE(stage.Shown(), before);
}

void TransLabelTest::DisplayTellsEachCaptionOnceWhileShown_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a result") << QStringList{QStringLiteral("10")} << QStringList{"10"};
    QTest::newRow("the same twice") << QStringList{"7", "7"} << QStringList{"7", "7"};
    // An empty caption would give a reader nothing to speak, so the text handed over for that case
    // is told instead.
    QTest::newRow("cleared") << QStringList{"12", ""} << QStringList{"12", "empty"};
    QTest::newRow("infinity") << QStringList{"1.#INF"} << QStringList{"1.#INF"};
}

// A caption set while the display is shown is told once, as an announcement or as a
// notification shown anew; the first caption, set before the window is shown, is not.
void TransLabelTest::DisplayTellsEachCaptionOnceWhileShown()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, told);
    Stage stage;
    stage.label->SetScreenReaderDisplay(QStringLiteral("display"), QStringLiteral("empty"));
    const ScreenReaderNews *news = stage.label->News();
    QVERIFY(news);
    // Listens from before the first caption, so that the silence while the window is hidden is
    // really observed.
    const HeardNotifications heard;
    stage.label->SetCaption(QStringLiteral("5")); // the window sets it up before showing it
    QCOMPARE(heard.Told(), QList<HeardEvent>());
    QVERIFY(stage.Show());
    QList<HeardEvent> shown;
    // The two lists run side by side, so a row needs as many told texts as captions. The expected
    // events pile up and the whole record is compared after each caption, which catches a repeated
    // or late telling at the step that caused it.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        stage.label->SetCaption(captions[i]);
        shown.append(HeardNotifications::Telling(*news, told[i]));
        QCOMPARE(heard.Told(), shown);
    }
    // Font edits after the equals key are no news; a hidden display tells none.
    stage.label->SetFontBold(true);
    stage.label->hide();
    stage.label->SetCaption(QStringLiteral("3"));
    // One comparison covers the font edit, the hiding and the caption set while hidden: the record
    // is still the one from the end of the loop.
    QCOMPARE(heard.Told(), shown);
}

} // namespace deskcalc

// Supplies main with the application object that widgets need before any is created, then runs the
// slots. The include after it brings in the code moc generates for a Q_OBJECT class defined in a
// source file.
QTEST_MAIN(deskcalc::TransLabelTest)
#include "trans_label_test.moc"
