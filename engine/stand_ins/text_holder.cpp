// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// RecordingDisplay: each call kept, and the state a label would be in after them.

#include "text_holder.h"

namespace deskcalc {

void RecordingDisplay::SetCaption(const Text &text)
{
    caption_ = TextBytes(text);
    calls_.push_back({Change::Caption, caption_, 0});
}

void RecordingDisplay::SetFontBold(bool bold)
{
    bold_ = bold;
    calls_.push_back({Change::Bold, {}, bold ? 1 : 0});
}

void RecordingDisplay::SetFontSize(int points)
{
    points_ = points < 0 ? 0 : points;
    calls_.push_back({Change::Size, {}, points});
}

void RecordingDisplay::SetFontFace(const Text &face)
{
    face_ = TextBytes(face);
    calls_.push_back({Change::Face, face_, 0});
}

} // namespace deskcalc
