// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Window-less stand-ins for the two seams: a plain text holder for the entry and a display that
// records what it is told, for the engine tool, the tests and the benchmarks; the program never
// links them.

#include "calculator.h"

#include <string>
#include <vector>

namespace deskcalc {

class TextHolder : public EntryBox
{
public:
    Text ReadContent() const override { return content_; }

    void WriteContent(const Text &text) override { content_ = TextBytes(text); }

    void AppendText(const Text &text) override { content_ = AppendWithinLimit(content_, text); }

private:
    Text content_;
};

// Keeps every call it receives, in order, and the state a label would be in after them.
class RecordingDisplay : public DisplayTarget
{
public:
    enum class Change { Caption, Bold, Size, Face };

    struct Call {
        Change change;
        Text text; // caption or face
        int value; // bold flag or points
    };

    void SetCaption(const Text &text) override;
    void SetFontBold(bool bold) override;
    void SetFontSize(int points) override;
    void SetFontFace(const Text &face) override;

    const std::vector<Call> &Calls() const { return calls_; }

    void ClearCalls() { calls_.clear(); }

    const Text &LastCaption() const { return caption_; } // "" if nothing was shown

    bool Bold() const { return bold_; }

    int FontSize() const { return points_; } // 18: the form's font (24 pixels at 96 dpi)

    const Text &Face() const { return face_; }

private:
    std::vector<Call> calls_;
    Text caption_;
    bool bold_ = true;
    int points_ = 18;
    Text face_ = kDisplayFace;
};

} // namespace deskcalc
