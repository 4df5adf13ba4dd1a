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

bool IsLeadByte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// The length in bytes of the character that starts at `at`: 2 for a lead byte with a byte after
// it, else 1.
int CharacterBytes(const Text &text, std::size_t at)
{
    return IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

} // namespace

EditBox::EditBox(QWidget *parent) : QWidget(parent)
{
    // What a line edit takes by default: a Tab or a press may focus it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setFont(MakeFont(EntryFont()));
}

Text EditBox::ReadContent() const
{
    return content_;
}

void EditBox::WriteContent(const Text &text)
{
    content_ = TextBytes(text);
    caret_ = anchor_ = Characters();
}

void EditBox::AppendText(const Text &text)
{
    content_ = AppendWithinLimit(content_, text);
    caret_ = anchor_ = Characters();
}

void EditBox::SetSelectionStart(int position)
{
    if (position == -1) {
        caret_ = anchor_ = Characters();
        return;
    }
    // Count the characters that the first `position` bytes touch.
    const std::size_t bytes = std::size_t(std::max(0, position));
    int start = 0;
    for (std::size_t at = 0; at < content_.size() && at < bytes; at += CharacterBytes(content_, at))
        ++start;
    const int length = std::abs(caret_ - anchor_);
    anchor_ = start;
    caret_ = std::min(start + length, Characters());
}

int EditBox::CursorPosition() const
{
    return caret_;
}

void EditBox::SetCursorPosition(int position)
{
    caret_ = anchor_ = std::clamp(position, 0, Characters());
}

void EditBox::SetSelection(int start, int length)
{
    const int characters = Characters();
    anchor_ = std::clamp(start, 0, characters);
    caret_ = std::clamp(start + length, 0, characters);
}

bool EditBox::HasSelectedText() const
{
    return caret_ != anchor_;
}

int EditBox::SelectionStart() const
{
    return HasSelectedText() ? std::min(caret_, anchor_) : -1;
}

QString EditBox::SelectedText() const
{
    if (!HasSelectedText())
        return {};
    const int from = ByteOffset(std::min(caret_, anchor_));
    const int to = ByteOffset(std::max(caret_, anchor_));
    return TextToQString(content_.substr(std::size_t(from), std::size_t(to - from)));
}

int EditBox::Characters() const
{
    int characters = 0;
    for (std::size_t at = 0; at < content_.size(); at += CharacterBytes(content_, at))
        ++characters;
    return characters;
}

int EditBox::ByteOffset(int characters) const
{
    std::size_t at = 0;
    for (int i = 0; i < characters && at < content_.size(); ++i)
        at += CharacterBytes(content_, at);
    return int(at);
}

} // namespace deskcalc
