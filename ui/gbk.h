// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Engine texts are GBK bytes; Qt speaks UTF-16. These two are the only crossing between them.

#include "text.h"

#include <QString>

namespace deskcalc {

// Decodes the bytes of text before its first zero byte as GBK: TextToQString("\xA1\xC1") == "×".
// A pair that is not valid GBK becomes U+FFFD; a lead byte with nothing after it is dropped.
QString TextToQString(const Text &text);

// Encodes as GBK; a character that GBK lacks becomes "?". QStringToText("÷") == "\xA1\xC2".
Text QStringToText(const QString &text);

// Returns the length of text in GBK bytes: GbkLength("微软雅黑") == 8.
int GbkLength(const QString &text);

} // namespace deskcalc
