// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Button: a key worked by mouse and keyboard as a person would, and its picture on screen.

#include "button.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace deskcalc {
namespace {

constexpr QRgb kSkin = qRgb(90, 90, 90);

// The tall equals key: its picture is one pixel narrower and one pixel taller than the key.
const QRect kKeyRect(211, 361, 63, 113);
const QSize kPictureSize(62, 114);

// Every pixel of the fixture says where it is: red is the column times 4, green the row times 2.
QRgb FixturePixel(int x, int y)
{
    return qRgb(x * 4, y * 2, 100);
}

void PutLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// An uncompressed BMP of 32 bits per pixel, rows bottom-up, as the key pictures are stored;
// every pixel's fourth byte is `fourthByte`, which means nothing.
QByteArray Bmp32(const QImage &image, quint8 fourthByte)
{
    const auto pixelBytes = quint32(image.width() * image.height() * 4);
    QByteArray bytes("BM");
    PutLittleEndian(bytes, 14 + 40 + pixelBytes, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 14 + 40, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, quint32(image.width()), 4);
    PutLittleEndian(bytes, quint32(image.height()), 4); // positive: bottom-up
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 32, 2);
    PutLittleEndian(bytes, 0, 4); // BI_RGB
    PutLittleEndian(bytes, pixelBytes, 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            bytes.append(char(qBlue(pixel)));
            bytes.append(char(qGreen(pixel)));
            bytes.append(char(qRed(pixel)));
            bytes.append(char(fourthByte));
        }
    return bytes;
}

QImage FixturePicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, FixturePixel(x, y));
    return image;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A flat window with one key at the equals key's place.
struct Stage {
    QWidget skin;
    Button *key = new Button(&skin);

    Stage()
    {
        skin.resize(283, 485);
        QPalette colours = skin.palette();
        colours.setColor(QPalette::Window, QColor(kSkin));
        skin.setPalette(colours);
        skin.setAutoFillBackground(true);
        key->setGeometry(kKeyRect);
    }

    bool ShowActive()
    {
        skin.show();
        skin.activateWindow();
        return QTest::qWaitForWindowActive(&skin);
    }

    // What the screen shows of the key now, one image pixel per device pixel.
    QImage Shown() const
    {
        const auto *image = dynamic_cast<const QImage *>(skin.backingStore()->paintDevice());
        if (!image)
            return {};
        const qreal ratio = image->devicePixelRatio();
        const QRect area(kKeyRect.topLeft() * ratio, kKeyRect.size() * ratio);
        return image->copy(area).convertToFormat(QImage::Format_RGB32);
    }
};

// The pixels where two pictures of the same size differ.
QRegion Difference(const QImage &a, const QImage &b)
{
    QRegion changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed += QRect(x, y, 1, 1);
    return changed;
}

} // namespace

class ButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void NewKeyIsATextButtonReadingItsKindsName();
    void PictureFillsTheKeyCentredWithItsOverhangCut();
    void PictureIsOpaqueWhateverItsFourthByte();
    void PictureThatDoesNotDecodeLeavesATextButton_data();
    void PictureThatDoesNotDecodeLeavesATextButton();
    void PictureFollowsTheScreensPixelRatio();
    void ClickByMouseGivesOneClickAndTheFocus();
    void ReleaseOutsideGivesNoClick();
    void MovingBackOnBeforeReleaseGivesAClick();
    void DoubleClickGivesTwoClicks();
    void SpaceOnTheFocusedKeyClicks();
    void KeyWithoutPictureStillClicks();
    void OnlyTheLeftButtonGivesTheFocus_data();
    void OnlyTheLeftButtonGivesTheFocus();
    void TextKeyOfKindDefaultHasTheDefaultFrame();
    void PressedKeySinksAndDarkens();
    void FocusMarkIsInsideTheFace();
    void DefaultEmphasisStaysOnTheRim();
    void EmphasisAndFocusMarkFollowTheFaceNotItsMargin();
    void DefaultKeyIsOneOfKindDefaultThatIsEnabled_data();
    void DefaultKeyIsOneOfKindDefaultThatIsEnabled();
    void AccessibleNameIsTheKeysMeaning();

private:
    QTemporaryDir folder_;
    QString picturePath_;
};

void ButtonTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    picturePath_ = folder_.filePath(QStringLiteral("key.bmp"));
    QVERIFY(WriteFile(picturePath_, Bmp32(FixturePicture(kPictureSize), 255)));
    // The double-size picture is one flat colour, so a test can tell which one is drawn.
    QImage doubleSize(kPictureSize * 2, QImage::Format_RGB32);
    doubleSize.fill(qRgb(0, 200, 0));
    QVERIFY(WriteFile(folder_.filePath(QStringLiteral("key@2x.bmp")), Bmp32(doubleSize, 255)));
}

void ButtonTest::NewKeyIsATextButtonReadingItsKindsName()
{
    const Button key;
    QCOMPARE(key.text(), QStringLiteral("按钮"));
    QVERIFY(!key.HasPicture());
    QVERIFY(!key.isDefault());                 // of kind Normal
    QCOMPARE(key.focusPolicy(), Qt::TabFocus); // the left press gives the focus itself
}

void ButtonTest::PictureFillsTheKeyCentredWithItsOverhangCut()
{
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus(); // no focus mark on the key
    QCoreApplication::processEvents();
    const QImage shown = stage.Shown();

    // Across, the 62-pixel picture starts at the key's left edge and leaves its last column;
    // down, the 114-pixel picture starts one row above the key, so its first row is cut.
    struct Spot {
        int x, y;
    };

    for (const Spot spot : {Spot{30, 0}, Spot{10, 10}, Spot{30, 56}, Spot{61, 100}, Spot{30, 112}})
        QCOMPARE(shown.pixel(spot.x, spot.y), FixturePixel(spot.x, spot.y + 1));
    QCOMPARE(shown.pixel(62, 56), kSkin); // the column the picture leaves shows the window
    QCOMPARE(stage.key->text(), QStringLiteral("按钮")); // kept, though not drawn
}

void ButtonTest::PictureIsOpaqueWhateverItsFourthByte()
{
    const QString path = folder_.filePath(QStringLiteral("clear.bmp"));
    QVERIFY(WriteFile(path, Bmp32(FixturePicture(kPictureSize), 0)));
    Stage stage;
    QVERIFY(stage.key->SetPicture(path));
    QVERIFY(stage.ShowActive());
    QCOMPARE(stage.Shown().pixel(30, 56), FixturePixel(30, 57));
}

void ButtonTest::PictureThatDoesNotDecodeLeavesATextButton_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    const QByteArray picture = Bmp32(FixturePicture(kPictureSize), 255);
    QTest::newRow("not a picture") << QByteArray("this is no picture at all");
    QTest::newRow("header cut short") << picture.left(30);
    QTest::newRow("no pixels") << picture.left(54);
    QTest::newRow("missing file") << QByteArray();
}

void ButtonTest::PictureThatDoesNotDecodeLeavesATextButton()
{
    QFETCH(QByteArray, bytes);
    const QString path = folder_.filePath(QStringLiteral("broken.bmp"));
    QFile::remove(path);
    if (!bytes.isEmpty())
        QVERIFY(WriteFile(path, bytes));
    Button key;
    QCOMPARE(key.SetPicture(path), false);
    QVERIFY(!key.HasPicture());
    QCOMPARE(key.text(), QStringLiteral("按钮"));

    // A good picture followed by a broken one: the key goes back to reading its caption.
    QVERIFY(key.SetPicture(picturePath_));
    QCOMPARE(key.SetPicture(path), false);
    QVERIFY(!key.HasPicture());
}

void ButtonTest::PictureFollowsTheScreensPixelRatio()
{
    // Run once as is and once more with QT_SCALE_FACTOR=2 (see CMakeLists.txt).
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QCoreApplication::processEvents();
    const QImage shown = stage.Shown();
    const qreal ratio = stage.key->devicePixelRatioF();
    qDebug() << "device pixel ratio" << ratio;
    const QPoint middle(int(30 * ratio), int(56 * ratio));
    if (ratio > 1.0)
        QCOMPARE(shown.pixel(middle), qRgb(0, 200, 0));
    else
        QCOMPARE(shown.pixel(middle), FixturePixel(30, 57));
}

void ButtonTest::ClickByMouseGivesOneClickAndTheFocus()
{
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    QTest::mouseClick(stage.key, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(stage.key->hasFocus());
}

void ButtonTest::ReleaseOutsideGivesNoClick()
{
    Stage stage;
    QVERIFY(stage.ShowActive());
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    const QPoint outside(-20, 30);
    QTest::mousePress(stage.key, Qt::LeftButton);
    QVERIFY(stage.key->isDown());
    QTest::mouseMove(stage.key, outside);
    QVERIFY2(!stage.key->isDown(), "off the key it looks raised again");
    QTest::mouseRelease(stage.key, Qt::LeftButton, {}, outside);
    QCOMPARE(clicked.count(), 0);
}

void ButtonTest::MovingBackOnBeforeReleaseGivesAClick()
{
    Stage stage;
    QVERIFY(stage.ShowActive());
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    const QPoint inside(30, 50);
    QTest::mousePress(stage.key, Qt::LeftButton, {}, inside);
    QTest::mouseMove(stage.key, QPoint(100, 50));
    QVERIFY(!stage.key->isDown());
    QTest::mouseMove(stage.key, inside);
    QVERIFY(stage.key->isDown());
    QTest::mouseRelease(stage.key, Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.count(), 1);
}

void ButtonTest::DoubleClickGivesTwoClicks()
{
    Stage stage;
    QVERIFY(stage.ShowActive());
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    // Through the window, as the platform delivers it: press, release, then the second press
    // as a double click, and its release.
    QTest::mouseDClick(stage.skin.windowHandle(), Qt::LeftButton, {},
                       kKeyRect.topLeft() + QPoint(30, 50));
    QCOMPARE(clicked.count(), 2);
}

void ButtonTest::SpaceOnTheFocusedKeyClicks()
{
    Stage stage;
    QVERIFY(stage.ShowActive());
    QTest::mouseClick(stage.key, Qt::LeftButton); // a clicked key keeps the focus
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    QTest::keyClick(stage.key, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClick(stage.key, Qt::Key_Space);
    QCOMPARE(clicked.count(), 2);
}

void ButtonTest::KeyWithoutPictureStillClicks()
{
    Stage stage;
    QCOMPARE(stage.key->SetPicture(folder_.filePath(QStringLiteral("absent.bmp"))), false);
    QVERIFY(stage.ShowActive());
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    QTest::mouseClick(stage.key, Qt::LeftButton);
    QTest::keyClick(stage.key, Qt::Key_Space);
    QCOMPARE(clicked.count(), 2);
}

void ButtonTest::OnlyTheLeftButtonGivesTheFocus_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("focused");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void ButtonTest::OnlyTheLeftButtonGivesTheFocus()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, focused);
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QSignalSpy clicked(stage.key, &QAbstractButton::clicked);
    // Through the window, as the platform delivers a press: Qt's own focus rules apply there.
    const QPoint inside = kKeyRect.topLeft() + QPoint(30, 50);
    QTest::mousePress(stage.skin.windowHandle(), button, {}, inside);
    QCOMPARE(stage.key->hasFocus(), focused);
    QTest::mouseRelease(stage.skin.windowHandle(), button, {}, inside);
    QCOMPARE(stage.key->hasFocus(), focused);
    QCOMPARE(clicked.count(), focused ? 1 : 0);
}

void ButtonTest::TextKeyOfKindDefaultHasTheDefaultFrame()
{
    // Two keys without a picture, alike but for their kind: the style frames them differently.
    QImage looks[2];
    for (int kind : {0, 1}) {
        Button key;
        key.resize(kKeyRect.size());
        key.SetKind(kind);
        QCOMPARE(key.isDefault(), kind == int(ButtonKind::Default));
        looks[kind] = key.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QVERIFY2(!Difference(looks[0], looks[1]).isEmpty(), "the default frame is drawn");
}

void ButtonTest::PressedKeySinksAndDarkens()
{
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.key->setFocus(); // a press gives the focus: both pictures show the focus mark
    QCoreApplication::processEvents();
    const QImage up = stage.Shown();
    QTest::mousePress(stage.key, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QImage down = stage.Shown();
    QTest::mouseRelease(stage.key, Qt::LeftButton);

    // Each face pixel moves 1 px right and down and darkens a little: the fixture's blue is the
    // same everywhere, so it gives the darkening, and red and green must follow it exactly.
    for (const QPoint at : {QPoint(10, 10), QPoint(30, 56), QPoint(50, 100)}) {
        const QRgb before = up.pixel(at);
        const QRgb after = down.pixel(at + QPoint(1, 1));
        const double darkening = double(qBlue(after)) / qBlue(before);
        QVERIFY2(darkening < 1.0 && darkening > 0.75, qPrintable(QString::number(darkening)));
        QVERIFY2(qAbs(qRed(after) - qRed(before) * darkening) <= 1.5, "the same column, moved");
        QVERIFY2(qAbs(qGreen(after) - qGreen(before) * darkening) <= 1.5, "the same row, moved");
    }
}

void ButtonTest::FocusMarkIsInsideTheFace()
{
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QCoreApplication::processEvents();
    const QImage unfocused = stage.Shown();
    stage.key->setFocus();
    QCoreApplication::processEvents();
    const QImage focused = stage.Shown();
    const QRegion mark = Difference(unfocused, focused);
    QVERIFY2(!mark.isEmpty(), "a focused key shows a mark");
    const QRect face(0, 0, kKeyRect.width(), kKeyRect.height());
    QVERIFY2(face.adjusted(2, 2, -2, -2).contains(mark.boundingRect()), "clear of the rim");
    QVERIFY2(!mark.contains(QPoint(30, 56)), "the symbol stays clear");
}

void ButtonTest::DefaultEmphasisStaysOnTheRim()
{
    Stage stage;
    QVERIFY(stage.key->SetPicture(picturePath_));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QCoreApplication::processEvents();
    const QImage normal = stage.Shown();
    stage.key->SetKind(int(ButtonKind::Default));
    QCoreApplication::processEvents();
    const QImage emphasised = stage.Shown();
    const QRegion rim = Difference(normal, emphasised);
    QVERIFY2(!rim.isEmpty(), "a default key looks different");
    const QRect inner = QRect(0, 0, kKeyRect.width(), kKeyRect.height()).adjusted(3, 3, -3, -3);
    QVERIFY2(rim.intersected(inner).isEmpty(), "only along the edge");
}

void ButtonTest::EmphasisAndFocusMarkFollowTheFaceNotItsMargin()
{
    // A face inside a plain margin, grained by up to 3 levels, as a key picture cut from the
    // skin has around a face that does not fill it.
    QImage picture(kPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = (x * 7 + y * 3) % 7 - 3;
            picture.setPixel(x, y, qRgb(204 + grain, 209 - grain, 209 + grain));
        }
    const QRect face(3, 4, 50, 100);
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            picture.setPixel(x, y, qRgb(226, 230, 230));
    const QRect shownFace = face.translated(0, -1); // the picture overhangs the key's top by 1

    Stage stage;
    QVERIFY(stage.key->SetPicture(picture));
    QVERIFY(stage.ShowActive());
    stage.skin.setFocus();
    QCoreApplication::processEvents();
    const QImage normal = stage.Shown();
    stage.key->SetKind(int(ButtonKind::Default));
    QCoreApplication::processEvents();
    const QImage emphasised = stage.Shown();
    stage.key->setFocus();
    QCoreApplication::processEvents();
    const QImage focused = stage.Shown();

    const QRegion rim = Difference(normal, emphasised);
    QCOMPARE(rim.boundingRect(), shownFace);
    QVERIFY2(rim.intersected(shownFace.adjusted(3, 3, -3, -3)).isEmpty(), "only along its edge");
    const QRegion mark = Difference(emphasised, focused);
    QVERIFY2(!mark.isEmpty(), "a focused key shows a mark");
    QVERIFY2(shownFace.adjusted(3, 3, -3, -3).contains(mark.boundingRect()), "clear of the rim");
}

void ButtonTest::DefaultKeyIsOneOfKindDefaultThatIsEnabled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("storedKind");
    QTest::addColumn<bool>("defaultKey");
    QTest::newRow("default, enabled") << 1 << true << 1 << true;
    QTest::newRow("default, disabled") << 1 << false << 1 << false;
    QTest::newRow("normal") << 0 << true << 0 << false;
    QTest::newRow("kind above the range") << 5 << true << 1 << true;
    QTest::newRow("kind below the range") << -1 << true << 0 << false;
}

void ButtonTest::DefaultKeyIsOneOfKindDefaultThatIsEnabled()
{
    QFETCH(int, kind);
    QFETCH(bool, enabled);
    QFETCH(int, storedKind);
    QFETCH(bool, defaultKey);
    Button key;
    key.SetKind(kind);
    key.setEnabled(enabled);
    QCOMPARE(int(key.isDefault()), storedKind); // the default-button look of kind Default
    QCOMPARE(key.IsDefaultKey(), defaultKey);
}

void ButtonTest::AccessibleNameIsTheKeysMeaning()
{
    Button key;
    QVERIFY(key.SetPicture(picturePath_));
    key.setAccessibleName(QStringLiteral("7"));
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&key);
    QVERIFY(shown);
    QCOMPARE(shown->role(), QAccessible::Button);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("7"));
}

} // namespace deskcalc

QTEST_MAIN(deskcalc::ButtonTest)
#include "button_test.moc"
