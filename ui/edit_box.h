// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// EditBox: the hidden box that holds the calculator's entry text.

#include "calculator.h"
#include "text.h"

#include <QWidget>

namespace deskcalc {

// One-line edit box: no frame, black on white, bold "微软雅黑" -24 px, empty. The window keeps it
// hidden: it holds the entry, takes the focus at start and passes it on, and is never drawn or
// typed into. So it is no text editor, only the entry's bytes: it stores the GBK bytes exactly as
// the engine gives them (a double-byte character cut in half by the entry limit stays half, as in
// the engine's own text holder) and lays out no text. Appending stops at kEntryLimit bytes;
// replacing the content is not limited. Nothing moves a caret or makes a selection in it: a line
// edit's caret would always be after the last byte, where every write and append leaves it.
class EditBox : public QWidget, public EntryBox
{
    Q_OBJECT

public:
    explicit EditBox(QWidget *parent = nullptr);

    Text ReadContent() const override; // "" when empty
    // Whole, any length (results are at most 20 bytes); bytes after a zero byte are not kept.
    void WriteContent(const Text &text) override;
    void AppendText(const Text &text) override; // at the end, as much as fits

private:
    Text content_;
};

} // namespace deskcalc
