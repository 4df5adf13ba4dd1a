// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The fatal error box, and its text on standard error where no box can be seen.

#include "fatal_error.h"

#include <QMessageBox>

namespace deskcalc {

std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text)
{
    // No parent: the box has no owner window and gets a task-bar entry of its own.
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("错误"), text,
                                         QMessageBox::Ok);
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
