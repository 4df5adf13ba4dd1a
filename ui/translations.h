// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The program's texts for screen readers (the keys' names, the display's description) and the
// toolkit's own texts (the OK of the fatal-error box) in the user's language: Simplified Chinese
// for a Chinese locale that writes it, English otherwise. The program's drawn texts are
// Chinese in every locale and are not translated.

#include <QLocale>

namespace deskcalc {

// Installs the translators for `locale`, replacing those of an earlier call. Must run after
// the QApplication exists and before the window is made. Returns true when the program's own
// translation for that locale was found (false for English, which needs none).
bool InstallTranslations(const QLocale &locale = QLocale::system());

} // namespace deskcalc
