// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The fatal texts, their writer to standard error, and the fatal end of the process.

#include "fatal_end.h"

#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace deskcalc {

QString FatalErrorText(const QString &message, int code)
{
    const QString lineBreak = QString::fromUtf8(fatal_text::kLineBreak);
    QString text = QString::fromUtf8(fatal_text::kHead);
    if (code != 0)
        text += QString::fromUtf8(fatal_text::kCodeLabel) + QString::number(code) + lineBreak +
                lineBreak;
    if (!message.isEmpty())
        text += QString::fromUtf8(fatal_text::kMessageLabel) + message + lineBreak;
    return text;
}

bool CanShowBoxes()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void WriteFatalText(const char *text, std::size_t size)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // closed, full or gone: the status still tells
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void EndFatally(FatalEnd end)
{
    if (end == FatalEnd::kUnwinding)
        throw ProgramEnd{kFatalStatus};
    ::_exit(kFatalStatus);
}

} // namespace deskcalc
