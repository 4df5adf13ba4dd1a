// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The desktop's interface font, as its XSETTINGS manager publishes it.

#include "desktop_look.h"

#include <QtTest>
#include <optional>

namespace deskcalc {

namespace {

// Builds an _XSETTINGS_SETTINGS property in the byte order asked for.
class SettingsBytes
{
public:
    // Writes the fixed 12-byte header: byte 0 holds the order (0 least, 1 most significant first),
    // bytes 4 to 7 the serial and bytes 8 to 11 the count. The first setting thus starts at byte
    // 12, an offset the damage rows below rely on.
    explicit SettingsBytes(bool mostSignificantFirst) : msb_(mostSignificantFirst)
    {
        bytes_.append(char(msb_ ? 1 : 0)).append(3, '\0');
        Number(7, 4); // serial
        Number(0, 4); // count, set by Finish
    }

    SettingsBytes &Integer(const QByteArray &name, int value)
    {
        Head(0, name);
        Number(uint32_t(value), 4);
        return *this;
    }

    SettingsBytes &String(const QByteArray &name, const QByteArray &value)
    {
        Head(1, name);
        Number(uint32_t(value.size()), 4);
        Padded(value);
        return *this;
    }

    SettingsBytes &Colour(const QByteArray &name)
    {
        Head(2, name);
        // All eight bytes are equal, so the value reads the same in either byte order.
        bytes_.append(8, '\x11');
        return *this;
    }

    // Patches the count into a copy, since it is known only once every setting is in. Four
    // settings give 4 0 0 0 or 0 0 0 4 at bytes 8 to 11.
    QByteArray Finish()
    {
        QByteArray out = bytes_;
        for (int i = 0; i < 4; ++i)
            out[8 + i] = char(msb_ ? (count_ >> (8 * (3 - i))) : (count_ >> (8 * i)));
        return out;
    }

private:
    void Number(uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes_.append(char(msb_ ? (value >> (8 * (width - 1 - i))) : (value >> (8 * i))));
    }

    // Fills up to a multiple of four with zeros: 7 bytes gain one, 13 gain three, 12 gain none.
    // The length written before the value leaves the padding out.
    void Padded(const QByteArray &value)
    {
        bytes_.append(value).append((4 - value.size() % 4) % 4, '\0');
    }

    // Each kind of setting starts here, so counting here keeps the total that Finish writes in
    // step with the settings.
    void Head(char type, const QByteArray &name)
    {
        bytes_.append(type).append('\0');
        Number(uint32_t(name.size()), 2);
        Padded(name);
        Number(0, 4); // last-change serial
        ++count_;
    }

    bool msb_;
    QByteArray bytes_;
    uint32_t count_ = 0;
};

} // namespace

class DesktopLookTest : public QObject
{
    Q_OBJECT

private slots:

    void FontNameIsFoundAmongOtherSettings_data()
    {
        QTest::addColumn<bool>("mostSignificantFirst");
        QTest::newRow("least significant byte first") << false;
        QTest::newRow("most significant byte first") << true;
    }

    void FontNameIsFoundAmongOtherSettings()
    {
        QFETCH(bool, mostSignificantFirst);
        // The font name comes last, so finding it takes stepping correctly over an integer, a
        // colour and a padded string.
        const QByteArray settings = SettingsBytes(mostSignificantFirst)
                                        .Integer("Xft/DPI", 98304)
                                        .Colour("Gtk/Colour")
                                        .String("Net/ThemeName", "Adwaita")
                                        .String("Gtk/FontName", "Cantarell 11")
                                        .Finish();
        QCOMPARE(XSettingsString(settings, "Gtk/FontName"), QStringLiteral("Cantarell 11"));
        QCOMPARE(XSettingsString(settings, "Net/ThemeName"), QStringLiteral("Adwaita"));
        QCOMPARE(XSettingsString(settings, "Xft/DPI"), std::nullopt); // not a string
        QCOMPARE(XSettingsString(settings, "Gtk/IconSizes"), std::nullopt);
    }

    void DamagedSettingsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("settings");
        const QByteArray good =
            SettingsBytes(false).String("Gtk/FontName", "Noto Sans 10").Finish();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown byte order") << QByteArray(good).replace(0, 1, "\x05");
        // The text is 48 bytes long and ends with the 12-byte value, so six bytes of the value
        // remain while its length still says 12.
        QTest::newRow("cut inside the value") << good.left(good.size() - 6);
        // Byte 12 is the type of the first setting; the builder itself writes only 0, 1 and 2.
        QTest::newRow("unknown type") << QByteArray(good).replace(12, 1, "\x09");
        QByteArray longName = good;
        // Low byte of the name length in this byte order: 12 becomes 255, with only 32 bytes left
        // after the length field.
        longName[14] = char(0xFF);
        QTest::newRow("name longer than the bytes") << longName;
    }

    void DamagedSettingsGiveNothing()
    {
        QFETCH(QByteArray, settings);
        QCOMPARE(XSettingsString(settings, "Gtk/FontName"), std::nullopt);
    }

    // Qt is started without an input method; the programs started later find the environment's
    // choice as it was, set or not.
    void InputMethodChoiceIsGivenBack_data()
    {
        // An optional keeps "set, empty" apart from "not set"; qgetenv returns an empty array for
        // both, hence the separate check with qEnvironmentVariableIsSet.
        QTest::addColumn<std::optional<QByteArray>>("before");
        QTest::newRow("set") << std::optional<QByteArray>("ibus");
        QTest::newRow("set, empty") << std::optional<QByteArray>("");
        QTest::newRow("not set") << std::optional<QByteArray>();
    }

    void InputMethodChoiceIsGivenBack()
    {
        QFETCH(std::optional<QByteArray>, before);
        // Both branches are needed, as the row before leaves "later" in the environment.
        if (before)
            qputenv("QT_IM_MODULE", *before);
        else
            qunsetenv("QT_IM_MODULE");
        {
            // The inner block ends the object's life before the last comparison, so that its
            // destructor has run by then.
            LeanToolkitStart start;
            QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("none"));
            QVERIFY(!QGuiApplication::desktopSettingsAware());
            start.Started();
            QCOMPARE(qEnvironmentVariableIsSet("QT_IM_MODULE"), before.has_value());
            QCOMPARE(qgetenv("QT_IM_MODULE"), before.value_or(QByteArray()));
            qputenv("QT_IM_MODULE", "later"); // the destructor does not undo it twice
        }
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("later"));
        // The flag is static and outlives this test, so it is switched on again for whatever runs
        // next.
        QGuiApplication::setDesktopSettingsAware(true);
    }

    void GtkFontNamesBecomeFonts()
    {
        // The family itself contains spaces; only what follows the last one is the size.
        const std::optional<QFont> font = FontFromGtkName(QStringLiteral("Noto Sans CJK SC 10.5"));
        QVERIFY(font.has_value());
        QCOMPARE(font->family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(font->pointSizeF(), 10.5);
        for (const char *bad : {"", "Cantarell", "11", "Cantarell 0", "Cantarell -3", "Sans x"})
            QVERIFY2(!FontFromGtkName(QString::fromLatin1(bad)), bad);
    }
};

} // namespace deskcalc

QTEST_MAIN(deskcalc::DesktopLookTest)
#include "desktop_look_test.moc"
