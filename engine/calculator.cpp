// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Calculator: the key actions, each ending by showing the entry.

#include "calculator.h"

#include "apply_operator.h"
#include "number_to_text.h"
#include "text_to_number.h"

namespace deskcalc {

namespace {

// FitDisplayFont's bounds are strict: a result of exactly this many bytes keeps the font it has.
constexpr std::size_t kFontSwitchLength = 16;
constexpr int kLongResultPoints = 15;
constexpr int kShortResultPoints = 18;

} // namespace

void Calculator::PressDigit(const Text &digit)
{
    if (replaceEntry_ == 1) {
        entry_.WriteContent(digit);
        replaceEntry_ = 0;
    } else {
        entry_.AppendText(digit);
    }
    RefreshDisplay();
}

void Calculator::PressPoint()
{
    if (replaceEntry_ == 1) {
        entry_.WriteContent("0.");
        replaceEntry_ = 0;
    } else if (TextLength(entry_.ReadContent()) == 0) {
        entry_.AppendText("0.");
    } else {
        entry_.AppendText("."); // no test for a point already there: 1.2.3 is a valid entry
    }
    RefreshDisplay();
}

void Calculator::PressOperator(const Text &sign)
{
    firstOperand_ = TextToNumber(entry_.ReadContent());
    replaceEntry_ = 1;
    pendingOperator_ = TextBytes(sign);
    RefreshDisplay();
}

void Calculator::PressEquals()
{
    secondOperand_ = TextToNumber(entry_.ReadContent());
    for (const Text &sign : kOperatorSigns) { // at most one matches: nothing here changes it
        if (pendingOperator_ == sign) {
            entry_.WriteContent(NumberToText(ApplyOperator(firstOperand_, sign, secondOperand_)));
            replaceEntry_ = 1;
        }
    }
    RefreshDisplay();
    FitDisplayFont();
}

void Calculator::PressBackspace()
{
    const std::size_t length = TextLength(entry_.ReadContent());
    // Made on the length as a double and cut toward zero: exactly length - 1 for every length,
    // and -1 for an empty entry, which TextLeft turns into "".
    const auto keep = static_cast<long long>(static_cast<double>(length) - 1.0);
    entry_.WriteContent(TextLeft(entry_.ReadContent(), keep));
    RefreshDisplay();
}

void Calculator::PressClear()
{
    entry_.WriteContent("");
    RefreshDisplay();
}

void Calculator::RefreshDisplay()
{
    display_.SetCaption(entry_.ReadContent());
}

void Calculator::FitDisplayFont()
{
    if (TextLength(entry_.ReadContent()) > kFontSwitchLength) {
        display_.SetFontBold(true);
        display_.SetFontSize(kLongResultPoints);
        display_.SetFontFace(kDisplayFace);
    }
    if (TextLength(entry_.ReadContent()) < kFontSwitchLength) {
        display_.SetFontBold(true);
        display_.SetFontSize(kShortResultPoints);
        display_.SetFontFace(kDisplayFace);
    }
}

void Calculator::ReleaseGlobals()
{
    pendingOperator_.clear();
}

} // namespace deskcalc
