// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "fatal_error.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace deskcalc {

QString FatalErrorText(const QString &message, int code)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("运行时出错!") + lineBreak + lineBreak;
    if (code != 0)
        text += QStringLiteral("错误代码：") + QString::number(code) + lineBreak + lineBreak;
    if (!message.isEmpty())
        text += QStringLiteral("错误信息：") + message + lineBreak;
    return text;
}

std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text)
{
    // No parent: the box has no owner window and gets a task-bar entry of its own.
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("错误"), text,
                                         QMessageBox::Ok);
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

void ShowFatalError(const QString &text)
{
    if (CanShowBoxes()) {
        MakeFatalErrorBox(text)->exec();
    } else {
        const QByteArray bytes = text.toUtf8();
        WriteFatalText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
}

} // namespace deskcalc
