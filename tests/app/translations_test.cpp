// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The texts screen readers hear, and the fatal box's button, in the user's language.

#include "button.h"
#include "fatal_error.h"
#include "main_window.h"
#include "screen_reader_news.h"
#include "trans_label.h"
#include "translations.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace deskcalc;

// Runs one check per locale: it installs the translations for that locale, builds a fresh main
// window and compares the texts it exposes to accessibility, then the button of a fatal error box,
// with the Chinese or the English wording. The data function supplies the locales and whether
// Chinese is expected; any other locale must fall back to English.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:

    void TextsFollowTheLocale_data()
    {
        // Column names and types must match the QFETCH calls in the test function, which find the
        // values by name.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("zh_CN") << "zh_CN" << true;
        QTest::newRow("zh_SG, Simplified too") << "zh_SG" << true;
        QTest::newRow("zh_TW, Traditional") << "zh_TW" << false;
        QTest::newRow("C") << "C" << false;
        QTest::newRow("en_US") << "en_US" << false;
        QTest::newRow("de_DE") << "de_DE" << false;
    }

    void TextsFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, chinese);
        // Comes before the window is built, so texts fetched during construction are in the row's
        // language. Rows share one process: zh_TW follows zh_SG, so this call must also take the
        // earlier Chinese texts away.
        QCOMPARE(InstallTranslations(QLocale(locale)), chinese);
        MainWindow window;

        // Key, English name, Chinese name.
        const struct {
            // The lookup name stays the same in both languages; only the accessible name changes.
            const char *key;
            const char *english;
            const char *chinese;
        } keys[] = {{"按钮13", "plus", "加"},      {"按钮11", "equals", "等于"},
                    {"按钮18", "clear", "清除"},   {"按钮17", "delete", "删除"},
                    {"按钮12", "point", "小数点"}, {"按钮8", "7", "7"}};

        for (const auto &key : keys)
            QCOMPARE(window.Key(key.key)->accessibleName(),
                     QString::fromUtf8(chinese ? key.chinese : key.english));
        // The display is named for what it is, and an empty one is told as such.
        window.Display()->SetCaption(QStringLiteral("12"));
        QCOMPARE(window.Display()->ScreenReaderName(),
                 chinese ? QStringLiteral("显示 12") : QStringLiteral("display 12"));
        window.Display()->SetCaption(QString());
        QCOMPARE(window.Display()->ScreenReaderName(),
                 chinese ? QStringLiteral("显示") : QStringLiteral("display"));
        window.show();
        // The caption was already empty; it is set again with the window shown, and the news must
        // then say so in words, which the name does not.
        window.Display()->SetCaption(QString());
        QCOMPARE(window.Display()->News()->LastTold(),
                 chinese ? QStringLiteral("空") : QStringLiteral("empty"));
        QCOMPARE(window.Display()->accessibleDescription(),
                 chinese ? QStringLiteral("输入的数或上次的结果")
                         : QStringLiteral("the entry or the last result"));
        // The circle signs are a link, named for the page they open rather than by the signs.
        QAccessibleInterface *link =
            QAccessible::queryAccessibleInterface(window.Label(kLinkLabelName));
        // A failed check returns from the function, so the null pointer is not used below.
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name),
                 chinese ? QStringLiteral("制作者的网页") : QStringLiteral("maker's web page"));
        const auto box = MakeFatalErrorBox(QStringLiteral("载入启动窗口失败"));
        // The ampersand marks a keyboard shortcut: "&OK" compares as "OK".
        const QString ok = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
        QCOMPARE(ok, chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
    }

    void cleanupTestCase() { InstallTranslations(QLocale::c()); }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
