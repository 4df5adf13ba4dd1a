// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The pictures in ui/assets: their file formats to the byte, the key pictures against the skin,
// a few colours and legend places of the face, and that deskcalc-skin draws exactly the
// committed files again.

#include "form_table.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Holds the committed pictures to tables of expected sizes, colours and places, reading them with
// a small BMP reader of its own instead of Qt's. ReadAsset hands the bytes to ReadBitmap, which
// checks the header and fills a Bitmap; the tests assert that result before they sample pixels,
// because pixel access has no bounds checks. Places are kept in logical pixels of the 1x skin and
// multiplied by the scale for the @2x files. The last group runs the generator into a temporary
// folder and compares its files byte for byte with the committed ones. Each test reads its files
// afresh, so no order between tests is needed.
const QString kAssets = QStringLiteral(DESKCALC_ASSETS_DIR);
const QString kSkinTool = QStringLiteral(DESKCALC_SKIN_TOOL);

// Granted to each run of the tool, not to a whole test: the emulated test starts it twice.
constexpr int kToolTimeoutMs = 60'000;

// A file that cannot be opened and an empty one both come back as empty bytes, so callers must
// turn emptiness into a failure themselves.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReadAsset(const QString &name)
{
    return ReadFile(kAssets + QLatin1Char('/') + name);
}

// Puts the value together byte by byte, lowest first, so neither the host's byte order nor the
// alignment of the position matters. Nothing checks the range: the four bytes from at must lie
// inside the array.
std::uint32_t Le32(const QByteArray &bytes, int at)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    // The top byte is widened first, because as a plain int a value of 128 or more shifted by 24
    // would run into the sign bit. The bytes 36 00 00 00 give 54.
    return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
}

// The 16-bit counterpart of Le32, with the same demand that the caller has checked the size.
std::uint16_t Le16(const QByteArray &bytes, int at)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return std::uint16_t(b[0] | b[1] << 8);
}

QString KeyPictureName(int number, int scale)
{
    return QStringLiteral("keys/button%1%2.bmp")
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(scale == 1 ? QString() : QStringLiteral("@2x"));
}

// Every file deskcalc-skin writes, relative to its output folder, sorted.
QStringList ExpectedAssetNames()
{
    QStringList names{QStringLiteral("skin.bmp"),
                      QStringLiteral("skin@2x.bmp"),
                      QStringLiteral("icon.ico"),
                      QStringLiteral("icons/deskcalc-64.png"),
                      QStringLiteral("icons/deskcalc-128.png"),
                      QStringLiteral("icons/deskcalc-256.png"),
                      QStringLiteral("icons/deskcalc.svg")};
    // Adds 36 key pictures to the seven fixed names, 43 files in all.
    for (int number = 1; number <= 18; ++number) {
        names << KeyPictureName(number, 1) << KeyPictureName(number, 2);
    }
    // The same ordering as in FilesBelow, so that the two lists can be compared element by
    // element.
    names.sort();
    return names;
}

// Names come out relative to the folder, which lets the asset folder and a temporary output folder
// be held against the same list. Folders themselves are not listed, so an empty one goes
// unnoticed.
QStringList FilesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    // The directory iterator promises no order.
    names.sort();
    return names;
}

// Channels are ints, not bytes, so that differences may go negative and sums do not wrap.
struct Rgb {
    int r, g, b;
};

// Lets Near and the icon test print a colour in their failure messages.
std::ostream &operator<<(std::ostream &os, const Rgb &c)
{
    return os << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
}

::testing::AssertionResult Near(const Rgb &actual, const Rgb &expected, int tolerance)
{
    // Every channel must lie within the tolerance by itself, limits included. For an expected red
    // of 140 and a tolerance of 4, 136 to 144 pass; a tolerance of 0 demands the exact colour.
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

// The weights add up to 1000, so a grey keeps its own value, and the division cuts off the
// fraction. The body colour (204, 209, 209) gives 207505 / 1000 = 207, the figure behind the
// comparisons with the body further down.
int Luminance(const Rgb &c)
{
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// An uncompressed BMP with its pixels addressed from the top-left corner.
struct Bitmap {
    // The whole file, headers included; At skips the 54 header bytes itself.
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    // Bytes in a row, rounded up to a multiple of four as BMP demands. The skin's 283 pixels of 3
    // bytes make 849, stored as 852; rows of 32-bit pixels need no padding.
    int Stride() const { return (width * bitsPerPixel / 8 + 3) / 4 * 4; }

    // For the 486 rows of the 1x skin, row 485 starts at byte 54 and row 0 at 54 + 485 * 852 =
    // 413274. Coordinates are not checked: an x beyond the width lands in the padding or in
    // another row.
    const unsigned char *At(int x, int y) const // rows are stored bottom-up
    {
        return reinterpret_cast<const unsigned char *>(bytes.constData()) + 54 +
               (height - 1 - y) * Stride() + x * bitsPerPixel / 8;
    }

    Rgb Pixel(int x, int y) const
    {
        const unsigned char *p = At(x, y);
        // BMP stores blue, green, red. A fourth byte, where there is one, is left out.
        return {p[2], p[1], p[0]};
    }

    // Averages each channel over the rectangle, which evens out single pixels that differ
    // slightly. The rectangle must lie in the picture and hold at least one pixel, or the division
    // is by zero.
    Rgb Mean(int left, int top, int w, int h) const
    {
        double r = 0, g = 0, b = 0;
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                const Rgb c = Pixel(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        }
        const double n = w * h;
        // Rounds to the nearest whole number, halves upwards: a mean of 141.5 becomes 142.
        return {int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))};
    }
};

// Reads the asset `name` and checks every header field of a bottom-up BMP with a 14-byte file
// header, a 40-byte BITMAPINFOHEADER, no palette and no compression.
::testing::AssertionResult ReadBitmap(const QString &name, int bitsPerPixel, int pixelsPerMetre,
                                      Bitmap &out)
{
    out.bytes = ReadAsset(name);
    const QByteArray &b = out.bytes;
    // Must come before any field is read, since Le16 and Le32 do not check the size. A missing
    // asset ends here too, reported as 0 bytes.
    if (b.size() < 54)
        return ::testing::AssertionFailure() << qPrintable(name) << ": " << b.size() << " bytes";
    // Width, height and depth have to be filled in before the table below, whose expected sizes
    // call Stride. Width and height are taken from the file as they are; comparing them with the
    // wanted size is left to the caller.
    out.width = int(Le32(b, 18));
    out.height = int(Le32(b, 22));
    out.bitsPerPixel = Le16(b, 28);

    // Held as long long so that unsigned 32-bit fields and negative numbers compare correctly. A
    // top-down file has a negative height, which makes the expected image size negative; no
    // unsigned field can equal that, so such a file is refused.
    const struct {
        const char *field;
        long long actual, expected;
    } fields[] = {
        {"signature", Le16(b, 0), 0x4d42}, // "BM"
        {"file size", Le32(b, 2), b.size()},
        {"reserved", Le32(b, 6), 0},
        {"pixel offset", Le32(b, 10), 54},
        {"info header size", Le32(b, 14), 40},
        {"planes", Le16(b, 26), 1},
        {"bits per pixel", out.bitsPerPixel, bitsPerPixel},
        {"compression", Le32(b, 30), 0},
        {"image size", Le32(b, 34), (long long)out.Stride() * out.height},
        {"x pixels per metre", Le32(b, 38), pixelsPerMetre},
        {"y pixels per metre", Le32(b, 42), pixelsPerMetre},
        {"colours used", Le32(b, 46), 0},
        {"important colours", Le32(b, 50), 0},
        {"bytes in the file", b.size(), 54 + (long long)out.Stride() * out.height},
    };

    // Stops at the first field that differs, in the order of the table, and names it.
    for (const auto &f : fields) {
        if (f.actual != f.expected)
            return ::testing::AssertionFailure() << qPrintable(name) << ": " << f.field << " is "
                                                 << f.actual << ", expected " << f.expected;
    }
    return ::testing::AssertionSuccess();
}

// ---- the skin picture --------------------------------------------------------------------

struct SkinFile {
    // One row for each scale of the skin; the key picture tests walk the same rows to pair each
    // key picture with the skin of its scale.
    const char *name;
    int scale;
    // The resolution doubles along with the pixels, so both files describe the same physical size:
    // 283 / 3780 equals 566 / 7560 of a metre. The byte count is 54 + 486 * 852 = 414126 for the
    // smaller file.
    int width, height, pixelsPerMetre, bytes;
};

constexpr std::array<SkinFile, 2> kSkinFiles{{
    {"skin.bmp", 1, 283, 486, 3780, 414126},
    {"skin@2x.bmp", 2, 566, 972, 7560, 1652454}, // rows of 1700 bytes
}};

// ReadBitmap shows that the header agrees with itself and with the file's length; here the
// dimensions are held to fixed numbers as well.
TEST(SkinPicture, HasTheWindowsBitmapLayout)
{
    for (const SkinFile &file : kSkinFiles) {
        Bitmap skin;
        ASSERT_TRUE(ReadBitmap(QString::fromLatin1(file.name), 24, file.pixelsPerMetre, skin));
        EXPECT_EQ(skin.width, file.width) << file.name;
        EXPECT_EQ(skin.height, file.height) << file.name;
        EXPECT_EQ(skin.bytes.size(), file.bytes) << file.name;
    }
}

TEST(SkinPicture, OnlyTheUnseenLastRowIsDarkGrey)
{
    for (const SkinFile &file : kSkinFiles) {
        Bitmap skin;
        ASSERT_TRUE(ReadBitmap(QString::fromLatin1(file.name), 24, file.pixelsPerMetre, skin));
        // The first row stored in the file is the picture's last.
        EXPECT_EQ(Le32(skin.bytes, 54) & 0xffffff, 0x404040u) << file.name;
        // One row at 1x, row 485, and two at 2x, rows 970 and 971.
        for (int y = 485 * file.scale; y < skin.height; ++y) {
            for (int x = 0; x < skin.width; ++x)
                ASSERT_TRUE(Near(skin.Pixel(x, y), {64, 64, 64}, 0)) << file.name << " " << x;
        }
        // The row above it is the bevel, seen on screen.
        EXPECT_TRUE(Near(skin.Mean(0, 485 * file.scale - 1, skin.width, 1), {140, 143, 143}, 6));
    }
}

// The mean colour of a small rectangle, and how far each channel may stray from the expected
// value.
struct ColourSample {
    const char *what;
    int left, top, width, height; // logical skin pixels
    Rgb expected;
    int tolerance;
};

// Some faces are sampled at two or three heights, which holds their shading too: the equals key's
// green falls from 133 at the top through 119 to 107 at the bottom.
const std::array<ColourSample, 15> kColourSamples{{
    {"body in the free band", 186, 138, 9, 9, {204, 209, 209}, 3},
    {"outermost bevel on the left", 0, 200, 1, 60, {140, 143, 143}, 4},
    {"outermost bevel on the right", 282, 200, 1, 60, {140, 143, 143}, 4},
    {"outermost bevel at the top", 40, 0, 200, 1, {140, 143, 143}, 4},
    {"bevel on the last visible row", 40, 484, 200, 1, {140, 143, 143}, 4},
    {"display glass at the upper left", 20, 18, 6, 6, {198, 205, 206}, 5},
    {"display glass at the lower right", 258, 92, 6, 6, {179, 188, 189}, 5},
    {"mode switch track right of the word", 86, 141, 6, 6, {177, 181, 184}, 6},
    {"digit 8 face at the top", 84, 245, 10, 2, {226, 230, 230}, 4},
    {"digit 8 face in the middle", 84, 266, 10, 2, {218, 222, 222}, 3},
    {"division key face at the top", 150, 185, 10, 2, {199, 206, 208}, 4},
    {"division key face in the middle", 150, 206, 10, 2, {195, 202, 203}, 3},
    {"equals key at the top", 220, 365, 10, 2, {241, 133, 31}, 4},
    {"equals key in the middle", 220, 414, 10, 4, {239, 119, 36}, 3},
    {"equals key at the bottom", 220, 464, 10, 2, {238, 107, 42}, 4},
}};

TEST(SkinPicture, ColoursMatchTheFaceAtBothScales)
{
    for (const SkinFile &file : kSkinFiles) {
        Bitmap skin;
        ASSERT_TRUE(ReadBitmap(QString::fromLatin1(file.name), 24, file.pixelsPerMetre, skin));
        // Scaling the size along with the position samples the same part of the face at 2x: 10 by
        // 2 pixels at (84, 245) become 20 by 4 at (168, 490).
        const int s = file.scale;
        for (const ColourSample &sample : kColourSamples) {
            EXPECT_TRUE(Near(
                skin.Mean(sample.left * s, sample.top * s, sample.width * s, sample.height * s),
                sample.expected, sample.tolerance))
                << sample.what << " in " << file.name;
        }
    }
}

TEST(SkinPicture, DisplayRimIsBrightestUnderTheBottomEdge)
{
    Bitmap skin;
    ASSERT_TRUE(ReadBitmap(QStringLiteral("skin.bmp"), 24, 3780, skin));
    // Brightness of one row, averaged over the 240 pixels from x = 20.
    const auto row = [&](int y) { return Luminance(skin.Mean(20, y, 240, 1)); };
    const int lip = Luminance(skin.Mean(20, 105, 240, 3)); // rows 105 to 107
    EXPECT_LT(row(103), 100) << "dark outline";
    // Together with the next line this makes the lip a band of its own, brighter than the rows
    // directly above and below it.
    EXPECT_GT(lip, row(104));
    EXPECT_GT(lip, row(108));
    EXPECT_GT(lip, row(9)) << "rim above the panel";
    EXPECT_GT(lip, Luminance(skin.Mean(10, 20, 1, 80))) << "rim left of the panel";
    // The body's luminance is 207, so the lip must reach at least 223.
    EXPECT_GT(lip, Luminance({204, 209, 209}) + 15) << "body";
}

TEST(SkinPicture, KeysCastASoftShadowBelow)
{
    Bitmap skin;
    ASSERT_TRUE(ReadBitmap(QStringLiteral("skin.bmp"), 24, 3780, skin));
    // Below the 1 key, whose face ends on row 411, and the equals key, ending on row 470.
    for (const auto &[left, face] : {std::pair{20, 411}, std::pair{220, 470}}) {
        // The left edge is copied into x by an init capture, because C++17 does not let a lambda
        // capture a structured binding by name.
        const auto row = [&skin, x = left](int y) { return Luminance(skin.Mean(x, y, 30, 1)); };
        // The shadow is darkest right under the face and must brighten with each compared row; row
        // face + 4 is not looked at.
        EXPECT_LT(row(face + 1), row(face + 2)) << left;
        EXPECT_LT(row(face + 2), row(face + 3)) << left;
        EXPECT_LT(row(face + 3), row(face + 5)) << left;
        // Dark enough to count as a shadow: below 207 - 40 = 167.
        EXPECT_LT(row(face + 1), Luminance({204, 209, 209}) - 40) << left;
        // Five rows down the shadow has faded out, to within 3 of the body's luminance.
        EXPECT_NEAR(row(face + 5), Luminance({204, 209, 209}), 3) << left;
    }
}

// ---- the key pictures --------------------------------------------------------------------

struct KeyPicture {
    int number; // of the control 按钮N
    // In logical pixels of the 1x skin; both tests multiply by the scale where they need real
    // pixels.
    int left, top, width, height;
};

// GoogleTest finds this by the argument's type and prints button8 for a parameter instead of its
// raw bytes.
void PrintTo(const KeyPicture &key, std::ostream *os)
{
    *os << "button" << key.number;
}

// Skin rectangles of the eighteen key pictures, as the window's keys expect them.
constexpr std::array<KeyPicture, 18> kKeyPictures{{
    {1, 9, 420, 129, 55},
    {2, 9, 360, 61, 55},
    {3, 78, 361, 60, 54},
    {4, 145, 361, 60, 53},
    {5, 10, 301, 61, 54},
    {6, 78, 300, 61, 55},
    {7, 145, 300, 61, 54},
    {8, 10, 241, 61, 54},
    {9, 77, 241, 62, 54},
    {10, 145, 241, 61, 53},
    {11, 210, 360, 62, 114},
    {12, 145, 420, 60, 55},
    {13, 211, 302, 61, 53},
    {14, 212, 242, 61, 54},
    {15, 212, 181, 61, 54},
    {16, 144, 181, 61, 54},
    {17, 77, 182, 62, 52},
    {18, 10, 182, 61, 52},
}};

// Carries nothing but the parameter; each TEST_P below runs once for each of the eighteen rows.
class KeyPictureTest : public ::testing::TestWithParam<KeyPicture>
{
};

TEST_P(KeyPictureTest, IsItsSkinRectangleWithOpaqueFourthBytes)
{
    const KeyPicture &key = GetParam();
    for (const SkinFile &file : kSkinFiles) {
        const int s = file.scale;
        Bitmap skin;
        Bitmap picture;
        ASSERT_TRUE(ReadBitmap(QString::fromLatin1(file.name), 24, file.pixelsPerMetre, skin));
        ASSERT_TRUE(ReadBitmap(KeyPictureName(key.number, s), 32, file.pixelsPerMetre, picture));
        // The size is asserted before the pixel loops, which would otherwise read outside the skin
        // or the picture.
        ASSERT_EQ(picture.width, key.width * s);
        ASSERT_EQ(picture.height, key.height * s);
        // Four bytes to a pixel leave no padding, so the size is a plain product: key 1 takes 54 +
        // 129 * 55 * 4 = 28434 bytes at 1x.
        EXPECT_EQ(picture.bytes.size(), 54 + key.width * key.height * s * s * 4);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char *p = picture.At(x, y);
                // Picture pixels map onto the skin by the scaled corner of the key: for key 8 at
                // 2x, picture pixel (3, 5) is skin pixel (20 + 3, 482 + 5).
                const unsigned char *q = skin.At(key.left * s + x, key.top * s + y);
                // Both files keep blue, green, red in this order, so the bytes compare directly.
                // The skin has no fourth byte; the picture's must be 255.
                ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == 255)
                    << "pixel " << x << ", " << y << " at scale " << s;
            }
        }
    }
}

// The window shows a key's picture centred in the key's control, up to a pixel away from where
// it lies in the skin. So the skin may differ from plain body only where the picture covers it
// inside the control, and where the control shows that same pixel of the picture: a face drawn
// anywhere else shows twice, once in the skin beside the key and once shifted on the key.
TEST_P(KeyPictureTest, FaceLiesOnlyWhereItsKeyCoversAndShowsIt)
{
    const KeyPicture &key = GetParam();
    const QString name = QStringLiteral("按钮%1").arg(key.number);
    // The form table is searched by object name, so that the control's place comes from the
    // window's own table and is not repeated here.
    const auto row = std::find_if(
        deskcalc::kMainWindowForm.begin(), deskcalc::kMainWindowForm.end(),
        [&](const auto &control) { return QString::fromUtf8(control.objectName) == name; });
    // Has to stop the test, since row is dereferenced next.
    ASSERT_NE(row, deskcalc::kMainWindowForm.end()) << qPrintable(name);
    const QRect control(row->left, row->top, row->width, row->height);
    const QRect picture(key.left, key.top, key.width, key.height);
    // Centred, the odd pixel rounded towards the top left (floor division, also for a picture
    // larger than its control).
    const auto centred = [](int space) { return space >= 0 ? space / 2 : -((1 - space) / 2); };
    // With 3 spare pixels the picture starts 1 pixel inside the control; with -1 it starts 1 pixel
    // outside, where plain integer division would give 0.
    const QRect shown(control.left() + centred(control.width() - key.width),
                      control.top() + centred(control.height() - key.height), key.width,
                      key.height);
    // How far the picture on the key lies from its place in the skin.
    const QPoint shift = shown.topLeft() - picture.topLeft();
    // A skin pixel p of the picture shows up on the key at p + shift, and that point must lie in
    // the control, hence the control moved back by the shift. With a shift of one to the right,
    // the control's last column drops out: its pixel would land just outside.
    const QRect faceArea = picture & shown & control & control.translated(-shift);
    // An empty intersection would equal the null rectangle that drawn keeps when the skin has no
    // face here, and the comparison would pass.
    ASSERT_FALSE(faceArea.isEmpty());
    // Two pixels of margin catch ink that strays past the key. A wider margin could reach a
    // neighbouring key, whose face would then count as drawn.
    const QRect around = (picture | shown | control).adjusted(-2, -2, 2, 2);

    for (const SkinFile &file : kSkinFiles) {
        const int s = file.scale;
        Bitmap skin;
        ASSERT_TRUE(ReadBitmap(QString::fromLatin1(file.name), 24, file.pixelsPerMetre, skin));
        // Grows as a bounding box, starting from a null rectangle, so a single stray pixel is
        // enough to change it.
        QRect drawn; // logical pixels where the skin is not plain body
        // QRect's bottom and right are the last pixels inside, so one is added before scaling;
        // otherwise the last logical row would be left out.
        for (int y = around.top() * s; y < (around.bottom() + 1) * s; ++y) {
            for (int x = around.left() * s; x < (around.right() + 1) * s; ++x) {
                if (!Near(skin.Pixel(x, y), {204, 209, 209}, 3))
                    drawn |= QRect(x / s, y / s, 1, 1);
            }
        }
        // Exact equality works both ways: ink outside the area fails, and so does a face that
        // stops short of its edges.
        EXPECT_EQ(drawn, faceArea)
            << file.name << ": drawn (" << drawn.left() << ", " << drawn.top() << ", "
            << drawn.width() << " x " << drawn.height() << "), may draw (" << faceArea.left()
            << ", " << faceArea.top() << ", " << faceArea.width() << " x " << faceArea.height()
            << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPictureTest, ::testing::ValuesIn(kKeyPictures),
                         [](const ::testing::TestParamInfo<KeyPicture> &info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, which the key number ensures.
                             return "Button" + std::to_string(info.param.number);
                         });

// Chooses how LegendTest tells a legend from the face it stands on.
enum class Ink { Dark, White, OrangeRed };

// Measured on the 1x key picture. Centre and size describe the box around the inked pixels and may
// be off by one pixel.
struct LegendPlace {
    const char *name; // test name suffix
    int number;       // key picture
    Ink ink;
    int centreX, centreY; // pixel at the centre of the legend, in picture coordinates
    int width, height;
    Rgb colour; // of its fully covered pixels
};

// Shows the legend's name in place of the parameter's raw bytes.
void PrintTo(const LegendPlace &legend, std::ostream *os)
{
    *os << legend.name;
}

constexpr std::array<LegendPlace, 8> kLegendPlaces{{
    {"Seven", 8, Ink::Dark, 37, 32, 8, 9, {74, 85, 96}},
    {"ZeroNearTheRightEnd", 1, Ink::Dark, 108, 39, 8, 9, {74, 85, 96}},
    {"Point", 12, Ink::Dark, 37, 36, 3, 3, {74, 85, 96}},
    {"Delete", 17, Ink::Dark, 35, 32, 33, 10, {77, 87, 98}},
    {"Plus", 13, Ink::Dark, 37, 30, 10, 10, {77, 87, 98}},
    {"Times", 15, Ink::Dark, 36, 32, 9, 9, {77, 87, 98}},
    {"Clear", 18, Ink::OrangeRed, 37, 32, 9, 10, {243, 93, 14}},
    {"EqualsNearTheBottom", 11, Ink::White, 42, 92, 12, 6, {255, 255, 255}},
}};

class LegendTest : public ::testing::TestWithParam<LegendPlace>
{
};

// The legend's ink is told from the face by a threshold half way between them; its box is the
// bounding box of the inked pixels, and its colour that of the most inked pixel.
TEST_P(LegendTest, SitsRightOfAndBelowTheCentreInItsColour)
{
    const LegendPlace &legend = GetParam();
    Bitmap picture;
    ASSERT_TRUE(ReadBitmap(KeyPictureName(legend.number, 1), 32, 3780, picture));
    // Scores how much a pixel looks like ink, higher being more. For dark ink, (74, 85, 96) has
    // luminance 82 and scores 173, while a face of (218, 222, 222) scores 35.
    const auto inkiness = [&](const Rgb &c) {
        switch (legend.ink) {
        case Ink::Dark:
            return 255 - Luminance(c);
        case Ink::White:
            return c.b; // the orange face has almost no blue
        case Ink::OrangeRed:
            break;
        }
        // OrangeRed leaves the switch to end here: a blue of 14 scores 241.
        return 255 - c.b; // the blue-grey face has much blue
    };
    constexpr int kThreshold = 100; // faces score under 50 and legends over 150
    // Starts as an inside-out box, so that the first inked pixel sets all four sides. If none is
    // found, right stays below left, which the assertion after the loops relies on.
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    Rgb most{0, 0, 0};
    int mostInk = -1;
    // Stay off the rim and the shadow, which are dark too.
    for (int y = 4; y < picture.height - 5; ++y) {
        // In a picture 54 rows high this scans rows 4 to 48, leaving four rows out at the top and
        // five at the bottom.
        for (int x = 4; x < picture.width - 4; ++x) {
            const Rgb c = picture.Pixel(x, y);
            if (inkiness(c) > kThreshold) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            // Strictly greater, so the first of several equal pixels is kept. Starting from -1
            // makes the first scanned pixel count, whatever its score.
            if (inkiness(c) > mostInk)
                mostInk = inkiness(c), most = c;
        }
    }
    ASSERT_GE(right, left) << "no legend found";
    // A legend of even width has its centre between two pixels: columns 33 to 40 give 36.5, which
    // the tolerance accepts for 37.
    EXPECT_NEAR((left + right) / 2.0, legend.centreX, 1.0);
    EXPECT_NEAR((top + bottom) / 2.0, legend.centreY, 1.0);
    EXPECT_NEAR(right - left + 1, legend.width, 1);
    EXPECT_NEAR(bottom - top + 1, legend.height, 1);
    EXPECT_TRUE(Near(most, legend.colour, 4));
    // Compares twice the centre with the width, which avoids halves: columns 33 to 40 add up to
    // 73, more than the 61 of that key.
    EXPECT_GT(left + right, picture.width) << "right of the centre";
    EXPECT_GT(top + bottom, picture.height) << "below the centre";
}

INSTANTIATE_TEST_SUITE_P(Keys, LegendTest, ::testing::ValuesIn(kLegendPlaces),
                         [](const ::testing::TestParamInfo<LegendPlace> &info) {
                             return std::string(info.param.name);
                         });

// ---- the icon ----------------------------------------------------------------------------

TEST(WindowIcon, IcoHoldsOneOpaque64PixelImage)
{
    // The size is asserted first because the fixed positions read below are not checked against
    // the end.
    const QByteArray ico = ReadAsset(QStringLiteral("icon.ico"));
    // 6 + 16 directory, 40 header, 64 rows of 192 pixel bytes, 64 rows of 8 mask bytes.
    ASSERT_EQ(ico.size(), 12862);
    EXPECT_EQ(Le16(ico, 0), 0); // reserved
    EXPECT_EQ(Le16(ico, 2), 1); // icon
    EXPECT_EQ(Le16(ico, 4), 1); // one image
    EXPECT_EQ(quint8(ico[6]), 64);
    EXPECT_EQ(quint8(ico[7]), 64);
    EXPECT_EQ(quint8(ico[8]), 0); // no palette
    EXPECT_EQ(quint8(ico[9]), 0);
    EXPECT_EQ(Le16(ico, 10), 1);
    EXPECT_EQ(Le16(ico, 12), 24);
    // Bytes of the image after the directory: 40 + 64 * 192 + 64 * 8 = 12840.
    EXPECT_EQ(Le32(ico, 14), 12840u);
    // The image starts right after the 6-byte header and its one 16-byte entry.
    EXPECT_EQ(Le32(ico, 18), 22u);
    EXPECT_EQ(Le32(ico, 22), 40u);
    EXPECT_EQ(Le32(ico, 26), 64u);
    EXPECT_EQ(Le32(ico, 30), 128u); // pixel rows and mask rows
    EXPECT_EQ(Le16(ico, 34), 1);
    EXPECT_EQ(Le16(ico, 36), 24);
    EXPECT_EQ(Le32(ico, 38), 0u);
    // The mask is the rest of the file after 62 + 12288 bytes, one bit to a pixel, and a zero bit
    // keeps its pixel opaque.
    EXPECT_EQ(ico.mid(62 + 12288), QByteArray(512, '\0')) << "the mask marks no pixel transparent";

    Bitmap icon; // its pixels start at 62 (directory and header) instead of a BMP's 54
    // Dropping the first 8 bytes moves byte 62 to position 54, where At expects the first stored
    // row.
    icon.bytes = ico.mid(62 - 54);
    icon.width = 64;
    // Not the 128 from the header, which counts the mask rows too: with that height At would start
    // 64 rows too far into the data.
    icon.height = 64;
    icon.bitsPerPixel = 24;

    struct {
        const char *face;
        int x, y;         // inside the face, clear of its sign
        int signX, signY; // on the sign
        // A plain function pointer; the lambdas below capture nothing and so convert to it.
        bool (*looksRight)(const Rgb &);
        // Selects the test of the sign's luminance: under 100 when dark, over 240 when light.
        bool darkSign;
    } faces[] = {
        {"teal, upper left", 11, 27, 19, 19,
         [](const Rgb &c) { return c.g > c.r + 60 && c.b > c.r + 60; }, false},
        {"light grey, upper right", 37, 27, 45, 19,
         [](const Rgb &c) { return c.r > 200 && std::abs(c.r - c.b) < 12; }, true},
        {"light grey, lower left", 11, 53, 19, 45,
         [](const Rgb &c) { return c.r > 200 && std::abs(c.r - c.b) < 12; }, true},
        {"orange, lower right", 37, 53, 45, 45,
         [](const Rgb &c) { return c.r > 200 && c.b < 80 && c.g > c.b; }, false},
    };

    for (const auto &face : faces) {
        EXPECT_TRUE(face.looksRight(icon.Pixel(face.x, face.y)))
            << face.face << " " << icon.Pixel(face.x, face.y);
        const int sign = Luminance(icon.Pixel(face.signX, face.signY));
        if (face.darkSign)
            EXPECT_LT(sign, 100) << face.face;
        else
            EXPECT_GT(sign, 240) << face.face;
    }
}

TEST(WindowIcon, PngsAreTransparentAroundTheTileAndNameTheirMaker)
{
    // The sampled points are fractions of the size, so they hit the same spot of the tile each
    // time: the rim is probed at row 4, 8 and 16.
    for (int size : {64, 128, 256}) {
        const QString name = QStringLiteral("icons/deskcalc-%1.png").arg(size);
        QImage png;
        // Naming the format keeps Qt from accepting some other kind of picture under a .png name.
        ASSERT_TRUE(png.loadFromData(ReadAsset(name), "PNG")) << qPrintable(name);
        EXPECT_EQ(png.size(), QSize(size, size));
        EXPECT_TRUE(png.hasAlphaChannel());
        EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << "corner outside the rounded tile";
        EXPECT_EQ(qAlpha(png.pixel(size - 1, 0)), 0);
        EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 16)), 255) << "on the tile's upper rim";
        EXPECT_EQ(png.text(QStringLiteral("Software")), QStringLiteral("deskcalc-skin"));
    }
}

TEST(WindowIcon, SvgNamesItsMakerAndUsesTheIconGrid)
{
    const QByteArray svg = ReadAsset(QStringLiteral("icons/deskcalc.svg"));
    EXPECT_TRUE(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(svg.contains("<!-- Made by deskcalc-skin"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 64 64\""));
    // Trimmed, so that a newline after the closing tag does not matter.
    EXPECT_TRUE(svg.trimmed().endsWith("</svg>"));
}

// ---- the generator -----------------------------------------------------------------------

// The window decodes the pictures with Qt: it must see the pixels the headers promise.
TEST(SkinAssets, QtDecodesEveryBitmapToTheSamePixels)
{
    for (const QString &name : ExpectedAssetNames()) {
        if (!name.endsWith(QLatin1String(".bmp")))
            continue;
        // Depth and resolution follow from the name alone: key pictures have 32 bits, the skin 24,
        // and @2x doubles the 3780 pixels per metre.
        const bool key = name.startsWith(QLatin1String("keys/"));
        const int scale = name.contains(QLatin1String("@2x")) ? 2 : 1;
        Bitmap ours;
        // Checks the header first, so a later mismatch concerns how Qt reads a well-formed file.
        ASSERT_TRUE(ReadBitmap(name, key ? 32 : 24, 3780 * scale, ours));
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(ours.bytes, "BMP")) << qPrintable(name);
        ASSERT_EQ(qt.size(), QSize(ours.width, ours.height)) << qPrintable(name);
        // The fourth byte of the 32-bit pictures must not be taken for transparency.
        EXPECT_FALSE(qt.hasAlphaChannel()) << qPrintable(name);
        for (int y = 0; y < ours.height; ++y) {
            for (int x = 0; x < ours.width; ++x) {
                const QRgb p = qt.pixel(x, y);
                ASSERT_TRUE(Near({qRed(p), qGreen(p), qBlue(p)}, ours.Pixel(x, y), 0))
                    << qPrintable(name) << " at " << x << ", " << y;
            }
        }
    }
}

TEST(SkinAssets, FolderHoldsExactlyWhatTheGeneratorWrites)
{
    // Fails for a file too many as well as for one too few.
    EXPECT_EQ(FilesBelow(kAssets), ExpectedAssetNames());
}

// Runs `program` with `arguments` and the output folder, and expects the committed files.
void ExpectTheCommittedFilesFrom(const QString &program, QStringList arguments)
{
    // Removed with its contents when the function returns, also when an assertion returns early.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess tool;
    // The output folder goes last, behind whatever the caller passed; under the emulator that
    // includes the tool's own path.
    arguments << out.path();
    tool.start(program, arguments);
    // Also false if the program could not be started at all.
    ASSERT_TRUE(tool.waitForFinished(kToolTimeoutMs));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_EQ(FilesBelow(out.path()), ExpectedAssetNames());
    for (const QString &name : ExpectedAssetNames()) {
        const QByteArray drawn = ReadFile(out.filePath(name));
        // Unreadable files read as empty on both sides and would compare equal, so emptiness is
        // ruled out first.
        EXPECT_FALSE(drawn.isEmpty()) << qPrintable(name);
        // Compared as a bool, since EXPECT_EQ would print the bytes of both files. As an
        // expectation it lets the loop go on and name each file that differs.
        EXPECT_TRUE(drawn == ReadAsset(name))
            << qPrintable(name) << " differs: run tools/skin/regenerate.sh and commit the result";
    }
}

TEST(SkinAssets, GeneratorDrawsTheCommittedFilesAgain)
{
    ExpectTheCommittedFilesFrom(kSkinTool, {});
}

// Qt picks its pixel loops by what the processor offers, and they need not round alike: the
// generator must write the same bytes on an old processor and on the newest one.
TEST(SkinAssets, GeneratorDrawsTheSameFilesOnOtherProcessors)
{
    const QString emulator = QStringLiteral(DESKCALC_QEMU_X86_64);
    if (emulator.isEmpty())
        GTEST_SKIP() << "needs qemu-x86_64 (Debian's qemu-user) and a build without sanitizers";
    for (const char *model : {"Nehalem", "max"}) {
        // Failures inside the helper are reported at the helper's own lines; the trace adds which
        // model was running. An assertion there leaves only the helper, so the next model still
        // gets its turn.
        SCOPED_TRACE(model);
        ExpectTheCommittedFilesFrom(
            emulator, {QStringLiteral("-cpu"), QString::fromLatin1(model), kSkinTool});
    }
}

TEST(SkinAssets, GeneratorRefusesBadArgumentsWithItsUsageLine)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A folder cannot be created beneath a regular file, whatever the rights of the user running
    // the test, which makes the last case below fail reliably.
    QFile plain(scratch.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The table expects 2 for a wrong command line and 1 for a folder that cannot be created.
    const struct {
        const char *why;
        QStringList arguments;
        int exitCode;
        const char *message;
    } runs[] = {
        {"no folder", {}, 2, "usage: deskcalc-skin OUTDIR\n"},
        {"two folders", {scratch.path(), scratch.path()}, 2, "usage: deskcalc-skin OUTDIR\n"},
        {"an option", {QStringLiteral("--scale=3")}, 2, "usage: deskcalc-skin OUTDIR\n"},
        {"a folder below a plain file",
         {plain.fileName() + QStringLiteral("/out")},
         1,
         "deskcalc-skin: cannot create "},
    };

    for (const auto &run : runs) {
        QProcess tool;
        tool.start(kSkinTool, run.arguments);
        ASSERT_TRUE(tool.waitForFinished(kToolTimeoutMs)) << run.why;
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << run.why;
        EXPECT_EQ(tool.exitCode(), run.exitCode) << run.why;
        const QByteArray errors = tool.readAllStandardError();
        // Accepts the message at the start of any line, so that other output may come before it.
        // Only its beginning is compared, which leaves the path after "cannot create" open.
        EXPECT_TRUE(errors.startsWith(run.message) ||
                    errors.contains(QByteArray("\n") + run.message))
            << run.why << ": " << errors.toStdString();
    }
}

} // namespace
