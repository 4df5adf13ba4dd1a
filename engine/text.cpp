// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The text model's operations: lengths, cuts and appending within the entry limit, in GBK bytes.

#include "text.h"

#include <algorithm>

namespace deskcalc {

std::string_view TextBytes(std::string_view text)
{
    // Without a zero byte, find gives npos and substr keeps the whole text. The result is a view
    // into the caller's bytes, which must outlive it.
    return text.substr(0, text.find('\0'));
}

std::size_t TextLength(std::string_view text)
{
    return TextBytes(text).size();
}

Text TextLeft(std::string_view text, long long count)
{
    const std::string_view bytes = TextBytes(text);
    if (count <= 0)
        return {};
    // The minimum is taken in long long, before the cast, so a count too large for size_t cannot
    // wrap to a small one.
    return Text(bytes.substr(0, static_cast<std::size_t>(std::min<long long>(
                                    count, static_cast<long long>(bytes.size())))));
}

Text AppendWithinLimit(std::string_view entry, std::string_view tail)
{
    Text result(TextBytes(entry));
    // Must come before the subtraction: for a 20-byte entry, 17 - 20 would wrap to a huge room.
    if (result.size() >= kEntryLimit)
        return result;
    const std::size_t room = kEntryLimit - result.size();
    // The cut counts bytes, so a 16-byte entry given A1 C1 gains only A1.
    result += TextBytes(tail).substr(0, room);
    return result;
}

Text FoldFullWidth(std::string_view text)
{
    const std::string_view bytes = TextBytes(text);
    Text folded;
    folded.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            folded += static_cast<char>(lead);
            continue;
        }
        if (i + 1 == bytes.size())
            break; // a lead byte without its trail is dropped, and the text ends there
        // The trail is consumed whatever its value, so one below 0x80 is never read as an ASCII
        // character.
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        // Clearing the top bit does the fold: A3 B1 gives B1 & 7F = 31, "1".
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
            folded += static_cast<char>(trail & 0x7F); // "！".."￣" -> "!".."~"
        else if (lead == 0xA1 && trail == 0xA1)
            folded += ' '; // ideographic space
        else if (lead == 0xA1 && trail == 0xAB)
            folded += '~'; // "～"
        else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF))
            folded += '*'; // "☆", "★"
        else {
            folded += static_cast<char>(lead);
            folded += static_cast<char>(trail);
        }
    }
    return folded;
}

} // namespace deskcalc
