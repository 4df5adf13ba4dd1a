// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// EditBox: the hidden box that holds the calculator's entry text.

#include "calculator.h"
#include "text.h"

#include <QLineEdit>

namespace deskcalc {

// One-line edit box: no frame, black on white, bold "微软雅黑" -24 px, empty, caret at 0.
// Appending stops at kEntryLimit bytes; replacing the content is not limited. Positions and
// lengths are in GBK bytes, like every engine text.
class EditBox : public QLineEdit, public EntryBox
{
    Q_OBJECT

public:
    explicit EditBox(QWidget *parent = nullptr);

    Text ReadContent() const override; // "" when empty
    // Whole, any length up to QLineEdit's 32767 characters (results are at most 20 bytes).
    void WriteContent(const Text &text) override;
    void AppendText(const Text &text) override; // caret to the end, then as much as fits

    // -1: caret after the last byte, nothing selected. 0 or more: caret at that byte position
    // (at most the length), the selection length kept. Other negative values count as 0.
    void SetSelectionStart(int position);
};

} // namespace deskcalc
