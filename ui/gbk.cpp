// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace deskcalc {

namespace {

// Qt reaches GBK through ICU, which Debian's Qt is built with (libqt6core6 depends on libicu).
constexpr const char *kCodePage = "GBK";

} // namespace

QString TextToQString(const Text &text)
{
    const std::string_view bytes = TextBytes(text);
    // Stateless: a lead byte at the very end is dropped instead of being kept for a next call.
    QStringDecoder decoder(kCodePage, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

Text QStringToText(const QString &text)
{
    QStringEncoder encoder(kCodePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return {bytes.constData(), std::size_t(bytes.size())};
}

int GbkLength(const QString &text)
{
    return int(QStringToText(text).size());
}

} // namespace deskcalc
