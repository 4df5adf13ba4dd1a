// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The calculator's text model. Engine texts are GBK bytes, not UTF-8: a byte of 0x80 or more
// starts a double-byte character together with the byte after it, and every length and count is
// in bytes. A text ends at its first zero byte, if it has one. There is no separate "absent"
// text: the empty string stands for it everywhere, which is what every caller wants anyway.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace deskcalc {

using Text = std::string;

// Typing never makes the entry longer than this many bytes; replacing it whole is not limited.
inline constexpr std::size_t kEntryLimit = 17;

// Engine texts are GBK bytes: "×" is A1 C1 and "÷" is A1 C2.
// The order is the order PressEquals tries them in.
inline const std::array<Text, 4> kOperatorSigns{"+", "-", "\xA1\xC1", "\xA1\xC2"};

// Returns the bytes of text before its first zero byte.
std::string_view TextBytes(std::string_view text);

// Returns the number of bytes before the first zero byte: TextLength("1.5") == 3,
// TextLength("\xA1\xC1") == 2.
std::size_t TextLength(std::string_view text);

// Returns the first min(count, length) bytes; "" when count <= 0. May cut a double-byte
// character in two: TextLeft("123", 2) == "12", TextLeft("123", -1) == "".
Text TextLeft(std::string_view text, long long count);

// Returns entry with as much of tail at its end as kEntryLimit allows:
// AppendWithinLimit("1234567890123456", "0.") == "12345678901234560"; an entry of 17 bytes or
// more comes back unchanged.
Text AppendWithinLimit(std::string_view entry, std::string_view tail);

// Folds the GBK full-width forms (A3 A1..A3 FE), the ideographic space (A1 A1), "～" (A1 AB)
// and the stars "☆" "★" (A1 EE, A1 EF) to their ASCII look-alikes and copies every other byte
// and pair; a lead byte with nothing after it is dropped. FoldFullWidth("\xA3\xB1\xA3\xB2") ==
// "12".
Text FoldFullWidth(std::string_view text);

} // namespace deskcalc
