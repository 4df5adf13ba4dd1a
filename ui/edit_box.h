// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// EditBox: the hidden box that holds the calculator's entry text.

#include "calculator.h"
#include "text.h"

#include <QWidget>

namespace deskcalc {

// One-line edit box: no frame, black on white, bold "微软雅黑" -24 px, empty, caret at 0.
// The window keeps it hidden: it holds the entry, takes the focus at start and passes it on, and
// is never drawn or typed into. So it is no text editor, only the entry's bytes with a caret and
// a selection: it stores the GBK bytes exactly as the engine gives them (a double-byte character
// cut in half by the entry limit stays half, as in the engine's own text holder) and lays out no
// text. Appending stops at kEntryLimit bytes; replacing the content is not limited. Engine
// positions and lengths are in GBK bytes; the caret and the selection count characters, as a
// line edit's do, a lead byte with nothing after it counting as one.
class EditBox : public QWidget, public EntryBox
{
    Q_OBJECT

public:
    explicit EditBox(QWidget *parent = nullptr);

    Text ReadContent() const override; // "" when empty
    // Whole, any length (results are at most 20 bytes); bytes after a zero byte are not kept.
    void WriteContent(const Text &text) override;
    void AppendText(const Text &text) override; // caret to the end, then as much as fits

    // -1: caret after the last byte, nothing selected. 0 or more: caret at that byte position
    // (at most the length; inside a double-byte character it counts as after it), the selection
    // length kept. Other negative values count as 0.
    void SetSelectionStart(int position);

    // The caret and the selection, which only SetSelectionStart moves in the program: the box is
    // never shown or typed into, so these are the only way to see where it put them.
    // The caret, in characters; setting it drops the selection. Out-of-range values are clamped.
    int CursorPosition() const;
    void SetCursorPosition(int position);
    // Selects length characters from start (a negative length selects backwards); the caret ends
    // at the far end.
    void SetSelection(int start, int length);
    bool HasSelectedText() const;
    int SelectionStart() const; // -1 when nothing is selected
    QString SelectedText() const;

private:
    int Characters() const;
    int ByteOffset(int characters) const;

    Text content_;
    int caret_ = 0;  // characters
    int anchor_ = 0; // characters; the selection runs between anchor_ and caret_
};

} // namespace deskcalc
