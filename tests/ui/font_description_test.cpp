// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// FontDescription: sizes in points to pixel heights, and the fonts made from descriptions.

#include "font_description.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <climits>

namespace deskcalc {

namespace {

// The faces that may stand in for the form's Windows faces on this machine.
bool IsCjkStandIn(const QString &family)
{
    // The Noto families carry a region suffix, such as "SC" or "JP", so they are matched by their
    // beginning; the others have one fixed name.
    return family == QLatin1String("WenQuanYi Micro Hei") ||
           family.startsWith(QLatin1String("Noto Sans CJK")) ||
           family.startsWith(QLatin1String("Noto Serif CJK")) ||
           family == QLatin1String("AR PL UMing CN") ||
           family == QLatin1String("Droid Sans Fallback");
}

} // namespace

// Heights follow the Windows convention: a negative one is the character height, a positive one
// the height of the whole cell, and zero leaves the default size. The tests turn points into such
// heights, build fonts from them with MakeFont, and finally describe the application's font the
// same way. Expected pixel sizes rest on a screen of 96 dots per inch, which has its own test.
class FontDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    void PointsBecomeNegativePixelHeights_data();
    void PointsBecomeNegativePixelHeights();
    void ScreenOfTheOffscreenPlatformHas96DotsPerInch();
    void WindowsFacesHaveInstalledStandIns_data();
    void WindowsFacesHaveInstalledStandIns();
    void NegativeHeightIsTheCharacterHeight();
    void PositiveHeightIsTheCellHeight();
    void ZeroHeightAndWeightKeepTheDefaults();
    void WeightAndStylesAreUsedAsStored_data();
    void WeightAndStylesAreUsedAsStored();
    void AbsurdSizesStayDrawable_data();
    void AbsurdSizesStayDrawable();
    void DefaultInterfaceFontDescribesTheApplicationFont();
};

void FontDescriptionTest::PointsBecomeNegativePixelHeights_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("dotsPerInch");
    QTest::addColumn<int>("height");
    // A point is 1/72 inch: 15 * 96 / 72 = 20, negated to mark a character height.
    QTest::newRow("link caption size") << 15 << 96.0 << -20;
    QTest::newRow("display size") << 18 << 96.0 << -24;
    QTest::newRow("rounds to nearest") << 10 << 96.0 << -13;        // 13.33
    QTest::newRow("rounds up to nearest") << 11 << 96.0 << -15;     // 14.67
    // 3 * 84 / 72 = 3.5 becomes 4 and then -4; cutting off the fraction would give -3.
    QTest::newRow("half rounds away from zero") << 3 << 84.0 << -4; // 3.5
    QTest::newRow("another half") << 1 << 108.0 << -2;              // 1.5
    QTest::newRow("high density screen") << 18 << 192.0 << -48;
    QTest::newRow("zero") << 0 << 96.0 << 0;
    // Without this rule the negation would turn -3 points into a positive number, which MakeFont
    // reads as a cell height.
    QTest::newRow("negative counts as zero") << -3 << 96.0 << 0;
    // INT_MIN has no positive counterpart in an int, so it has to be caught before anything
    // negates it.
    QTest::newRow("lowest counts as zero") << INT_MIN << 96.0 << 0;
    // INT_MAX * 96 / 72 is about 2.86 billion, beyond an int. The clamp gives INT_MAX, whose
    // negative still fits.
    QTest::newRow("too large for an int is clamped") << INT_MAX << 96.0 << -INT_MAX;
}

void FontDescriptionTest::PointsBecomeNegativePixelHeights()
{
    QFETCH(int, points);
    QFETCH(double, dotsPerInch);
    QFETCH(int, height);
    QCOMPARE(PointsToHeight(points, dotsPerInch), height);
}

void FontDescriptionTest::ScreenOfTheOffscreenPlatformHas96DotsPerInch()
{
    // The application font test below counts on this value when it expects 9 points to become -12.
    QCOMPARE(ScreenDotsPerInchY(), 96.0);
}

void FontDescriptionTest::WindowsFacesHaveInstalledStandIns_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("display face") << QStringLiteral("微软雅黑");
    QTest::newRow("fallback face") << QStringLiteral("宋体");
}

void FontDescriptionTest::WindowsFacesHaveInstalledStandIns()
{
    QFETCH(QString, face);
    const QFont font = MakeFont(FontDescription{face, -24, 700});
    // QFontInfo tells which family the system really matched; the font itself would only repeat
    // the name that was asked for.
    const QString used = QFontInfo(font).family();
    QVERIFY2(IsCjkStandIn(used), qPrintable(used));
    // The stand-in has the signs the captions use.
    const QFontMetrics metrics(font);
    for (const QChar sign : QStringLiteral("⊙×÷0123456789.-+e"))
        QVERIFY2(metrics.inFont(sign), qPrintable(QString(sign)));
}

void FontDescriptionTest::NegativeHeightIsTheCharacterHeight()
{
    const QFont font = MakeFont(FontDescription{QStringLiteral("微软雅黑"), -24, 700});
    // The minus sign only selects the meaning of the number; the size itself is its magnitude.
    QCOMPARE(font.pixelSize(), 24);
    // The character height leaves out the internal leading: the cell is taller.
    QVERIFY(QFontMetrics(font).height() >= 24);
}

void FontDescriptionTest::PositiveHeightIsTheCellHeight()
{
    for (const int cell : {12, 24, 32, 56}) {
        const QFont font = MakeFont(FontDescription{QStringLiteral("微软雅黑"), cell, 400});
        const QFontMetrics metrics(font);
        // Ascent and descent are whole pixels, each rounded, so the cell may miss the requested
        // height by one.
        QVERIFY2(qAbs(metrics.ascent() + metrics.descent() - cell) <= 1,
                 qPrintable(QStringLiteral("cell %1 gave %2")
                                .arg(cell)
                                .arg(metrics.ascent() + metrics.descent())));
        // The cell also holds the internal leading, so the character size has to come out smaller.
        // Using the cell height directly as the pixel size would fail here.
        QVERIFY(font.pixelSize() < cell);
    }
}

void FontDescriptionTest::ZeroHeightAndWeightKeepTheDefaults()
{
    const QFont application = QGuiApplication::font();
    const QFont font = MakeFont(FontDescription{QStringLiteral("微软雅黑"), 0, 0});
    // A QFont is sized either in points or in pixels, and the unused one reads -1. Comparing both
    // shows that the size and the way it was set are kept.
    QCOMPARE(font.pointSizeF(), application.pointSizeF());
    QCOMPARE(font.pixelSize(), application.pixelSize());
    QCOMPARE(font.weight(), application.weight());
    // The requested face has to stand alone in the list, even though size and weight come from the
    // application's font.
    QCOMPARE(font.families(), QStringList{QStringLiteral("微软雅黑")});

    // No face at all: the application's face.
    QCOMPARE(QFontInfo(MakeFont(FontDescription{})).family(), QFontInfo(application).family());
}

void FontDescriptionTest::WeightAndStylesAreUsedAsStored_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<int>("qtWeight");
    // QFont's weights use the same scale as the stored ones, 400 for normal and 700 for bold, so a
    // value passes through unchanged.
    QTest::newRow("bold") << 700 << false << false << false << int(QFont::Bold);
    QTest::newRow("normal italic") << 400 << true << false << false << int(QFont::Normal);
    QTest::newRow("light underlined") << 300 << false << true << false << int(QFont::Light);
    QTest::newRow("black struck out") << 900 << false << false << true << int(QFont::Black);
    // QFont accepts weights from 1 to 1000, so 5000 has to be brought down to the top of that
    // range.
    QTest::newRow("beyond the scale") << 5000 << false << false << false << 1000;
}

void FontDescriptionTest::WeightAndStylesAreUsedAsStored()
{
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    QFETCH(int, qtWeight);
    FontDescription description{QStringLiteral("微软雅黑"), -20, weight};
    description.italic = italic;
    description.underline = underline;
    description.strikeOut = strikeOut;
    description.charSet = 0; // never used for drawing
    const QFont font = MakeFont(description);
    QCOMPARE(int(font.weight()), qtWeight);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(font.strikeOut(), strikeOut);
}

void FontDescriptionTest::AbsurdSizesStayDrawable_data()
{
    QTest::addColumn<int>("height");
    // Its magnitude does not fit an int, so simply negating it to get a pixel size would overflow.
    QTest::newRow("largest negative") << INT_MIN;
    // Being positive, this one takes the cell-height path, so both ways of sizing a font meet an
    // extreme.
    QTest::newRow("largest positive") << INT_MAX;
}

void FontDescriptionTest::AbsurdSizesStayDrawable()
{
    QFETCH(int, height);
    const QFont font = MakeFont(FontDescription{QStringLiteral("微软雅黑"), height, 700});
    // QFont rejects a pixel size of zero or less and then keeps its point size, for which
    // pixelSize() reads -1.
    QVERIFY(font.pixelSize() > 0);
    QVERIFY(font.pixelSize() <= 10000);
    QImage canvas(64, 64, QImage::Format_RGB32);
    // Declared after the canvas so that it is destroyed first; a painter has to finish before the
    // image it paints on goes away.
    QPainter painter(&canvas);
    painter.setFont(font);
    // Nothing is compared afterwards: the point is that drawing with such a font comes to an end
    // without a crash. The glyph may lie largely outside the 64-pixel canvas.
    painter.drawText(QPoint(0, 60), QStringLiteral("8"));
}

void FontDescriptionTest::DefaultInterfaceFontDescribesTheApplicationFont()
{
    QFont application(QStringLiteral("DejaVu Sans"));
    application.setPointSize(9);
    // The font belongs to the whole application, so it is saved here and put back before the first
    // comparison; a failing QCOMPARE returns at once and would leave the changed font to later
    // tests.
    const QFont previous = QGuiApplication::font();
    QGuiApplication::setFont(application);
    const FontDescription description = DefaultInterfaceFont();
    QGuiApplication::setFont(previous);

    QCOMPARE(description.faceName, QStringLiteral("DejaVu Sans"));
    // The same conversion as in the points table: 9 * 96 / 72 = 12, negative as a character
    // height.
    QCOMPARE(description.height, -12); // 9 points at 96 dots per inch
    QCOMPARE(description.weight, 400);
    QCOMPARE(description.italic, false);
    QCOMPARE(description.charSet, 134);
}

} // namespace deskcalc

// The font and screen calls need a running GUI application object, which this macro creates before
// the tests start.
QTEST_MAIN(deskcalc::FontDescriptionTest)
#include "font_description_test.moc"
