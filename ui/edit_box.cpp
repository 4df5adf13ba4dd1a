// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "edit_box.h"

#include "font_description.h"
#include "gbk.h"

#include <QPalette>
#include <algorithm>

namespace deskcalc {

namespace {

// The entry's look in the form: bold "微软雅黑", character height 24 px, black on white.
const FontDescription &EntryFont()
{
    static const FontDescription font{QStringLiteral("微软雅黑"), -24, 700};
    return font;
}

// Returns the number of characters of text that its first `bytes` GBK bytes hold; a position
// inside a double-byte character counts as the position after it.
int CharactersInBytes(const QString &text, int bytes)
{
    int position = 0;
    int used = 0;
    while (position < text.size() && used < bytes) {
        used += GbkLength(text.mid(position, 1));
        ++position;
    }
    return position;
}

} // namespace

EditBox::EditBox(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setFont(MakeFont(EntryFont()));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // QLineEdit's maxLength would also cut what WriteContent writes (setText obeys it), and
    // replacing the content is not limited; AppendText keeps kEntryLimit itself.
}

Text EditBox::ReadContent() const
{
    return QStringToText(text());
}

void EditBox::WriteContent(const Text &text)
{
    setText(TextToQString(text));
}

void EditBox::AppendText(const Text &text)
{
    // setText leaves no undo step and puts the caret at the end, before and after the insert.
    setText(TextToQString(AppendWithinLimit(ReadContent(), text)));
    end(false);
}

void EditBox::SetSelectionStart(int position)
{
    const QString content = text();
    if (position == -1) {
        end(false);
        return;
    }
    const int start = CharactersInBytes(content, std::max(0, position));
    const int length = int(selectedText().size());
    if (length > 0)
        setSelection(start, std::min(length, int(content.size()) - start));
    else
        setCursorPosition(start);
}

} // namespace deskcalc
