// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Calculator and its two seams (EntryBox, DisplayTarget): what the eighteen keys do.

#include "text.h"

namespace deskcalc {

// The entry text lives in the window's hidden edit box; the engine reaches it only through
// this seam, so it builds and runs without any window.
class EntryBox
{
public:
    virtual ~EntryBox() = default;
    virtual Text ReadContent() const = 0;
    virtual void WriteContent(const Text &text) = 0; // replaces it whole, any length
    virtual void AppendText(const Text &text) = 0;   // never grows past kEntryLimit bytes
};

// The display line. Each operation has its effect on screen before it returns.
class DisplayTarget
{
public:
    virtual ~DisplayTarget() = default;
    virtual void SetCaption(const Text &text) = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetFontFace(const Text &face) = 0; // GBK bytes, like every engine text
};

// "微软雅黑" in GBK: the face the display uses for results.
inline const Text kDisplayFace = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";

// The calculator proper: the state the eighteen keys work on and what each key does to it.
class Calculator
{
public:
    Calculator(EntryBox &entry, DisplayTarget &display) : entry_(entry), display_(display) {}

    // Key actions; each ends by showing the entry on the display.
    void PressDigit(const Text &digit); // "0" to "9"
    void PressPoint();
    void PressOperator(const Text &sign); // one of kOperatorSigns
    void PressEquals();
    void PressBackspace();
    void PressClear();

    void RefreshDisplay();
    void FitDisplayFont();

    // Exit processing: forgets the pending operator, so that equals computes nothing until the
    // next operator key. Nothing else is touched.
    void ReleaseGlobals();

private:
    EntryBox &entry_;
    DisplayTarget &display_;
    int replaceEntry_ = 0; // 1: the next digit or point starts a new entry
    double firstOperand_ = 0.0;
    double secondOperand_ = 0.0;
    Text pendingOperator_; // "" until an operator key, and again after ReleaseGlobals
};

} // namespace deskcalc
