// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The desktop's interface font, from the name its XSETTINGS manager publishes (the reader of
// the settings themselves: tests/app/platform/xsettings).

#include "desktop_look.h"

#include <QTest>
#include <optional>

namespace deskcalc {

class DesktopLookTest : public QObject
{
    Q_OBJECT

private slots:

    void GtkFontNamesBecomeFonts()
    {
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
