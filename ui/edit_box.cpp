// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// EditBox: the entry's bytes and the box's look.

#include "edit_box.h"

#include "font_description.h"

#include <QPalette>

namespace deskcalc {

namespace {

// The entry's look in the form: bold "微软雅黑", character height 24 px, black on white.
const FontDescription &EntryFont()
{
    static const FontDescription font{QStringLiteral("微软雅黑"), -24, 700};
    return font;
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
}

void EditBox::AppendText(const Text &text)
{
    content_ = AppendWithinLimit(content_, text);
}

} // namespace deskcalc
