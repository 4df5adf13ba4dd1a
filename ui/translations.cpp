// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// InstallTranslations: the screen readers' texts in the user's language.

#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace deskcalc {

namespace {

// Built from ui/translations/deskcalc_<language>.ts into the program's resources.
constexpr const char *kOwnTranslations = ":/translations";

struct Translators {
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> toolkit;
};

Translators &Installed()
{
    static Translators translators;
    return translators;
}

// Loads `name` for `locale` from `folder` and installs it; nullptr when there is none. Only
// locales that write Simplified Chinese are looked up: a file for "zh" alone would also serve
// Traditional Chinese.
std::unique_ptr<QTranslator> Load(const QLocale &locale, const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

bool WritesSimplifiedChinese(const QLocale &locale)
{
    return locale.language() == QLocale::Chinese && locale.script() == QLocale::SimplifiedHanScript;
}

} // namespace

bool InstallTranslations(const QLocale &locale)
{
    Translators &installed = Installed();
    for (auto *translator : {installed.own.get(), installed.toolkit.get()})
        if (translator)
            QCoreApplication::removeTranslator(translator);
    installed = {};
    if (!WritesSimplifiedChinese(locale))
        return false; // English: the program's and the toolkit's own texts
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    installed.own = Load(chinese, QStringLiteral("deskcalc"), QString::fromUtf8(kOwnTranslations));
    installed.toolkit =
        Load(chinese, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed.own != nullptr;
}

} // namespace deskcalc
