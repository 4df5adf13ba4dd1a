// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The conversions between the engine's GBK bytes and Qt's strings.

#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace deskcalc {

namespace {

// Qt reaches GBK through ICU, which Debian's Qt is built with (libqt6core6 depends on libicu).
constexpr const char *kCodePage = "GBK";

// GBK keeps ASCII as it is. Most texts are digits and Latin letters, and converting those
// without the code page spares the start-up the loading of ICU's converter tables.
bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool IsAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString TextToQString(const Text &text)
{
    const std::string_view bytes = TextBytes(text);
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Stateless: a lead byte at the very end is dropped instead of being kept for a next call.
    QStringDecoder decoder(kCodePage, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

Text QStringToText(const QString &text)
{
    if (IsAscii(text)) {
        const QByteArray bytes = text.toLatin1();
        return {bytes.constData(), std::size_t(bytes.size())};
    }
    QStringEncoder encoder(kCodePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return {bytes.constData(), std::size_t(bytes.size())};
}

int GbkLength(const QString &text)
{
    return int(QStringToText(text).size());
}

} // namespace deskcalc
