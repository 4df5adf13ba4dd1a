// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The text model: lengths, cuts and the entry limit, in GBK bytes.

#include "text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace deskcalc {
namespace {

using namespace std::string_literals;

TEST(TextLength, CountsBytesUpToTheFirstZero)
{
    EXPECT_EQ(TextLength(""), 0u);
    EXPECT_EQ(TextLength("1.5"), 3u);
    EXPECT_EQ(TextLength("\xA1\xC1"), 2u); // "×" is one character of two bytes
    EXPECT_EQ(TextLength("12\0"
                         "34"s),
              2u);
}

TEST(TextLeft, TakesTheFirstBytes)
{
    EXPECT_EQ(TextLeft("123", 2), "12");
    EXPECT_EQ(TextLeft("123", 5), "123");
    EXPECT_EQ(TextLeft("123", 0), "");
    EXPECT_EQ(TextLeft("123", -1), "");
    EXPECT_EQ(TextLeft("", 3), "");
    EXPECT_EQ(TextLeft("\xA1\xC1"
                       "5",
                       1),
              "\xA1"); // counts bytes: may cut a character
}

TEST(AppendWithinLimit, StopsAtSeventeenBytes)
{
    EXPECT_EQ(AppendWithinLimit("12", "3"), "123");
    EXPECT_EQ(AppendWithinLimit("", "0."), "0.");
    EXPECT_EQ(AppendWithinLimit("1234567890123456", "."), "1234567890123456.");
    EXPECT_EQ(AppendWithinLimit("1234567890123456.", "5"), "1234567890123456.");
    EXPECT_EQ(AppendWithinLimit("1234567890123456", "0."), "12345678901234560");
    EXPECT_EQ(AppendWithinLimit("0.0001234567901235", "7"), "0.0001234567901235");
}

struct Fold {
    std::string in;
    std::string out;
};

TEST(FoldFullWidth, MapsFullWidthFormsAndKeepsTheRest)
{
    const auto folds = std::to_array<Fold>({
        {"", ""},
        {"\xA3\xB1\xA3\xB2", "12"},               // "１２"
        {"\xA3\xAD\xA3\xB3", "-3"},               // "－３"
        {"\xA3\xA1\xA3\xFE", "!~"},               // both ends of the full-width block
        {"\xA3\xA0\xA3\xFF", "\xA3\xA0\xA3\xFF"}, // just outside it: copied
        {"\xA1\xA1"
         "1",
         " 1"},                              // ideographic space
        {"\xA1\xAB\xA1\xEE\xA1\xEF", "~**"}, // "～☆★"
        {"\xA1\xC1", "\xA1\xC1"},            // "×" is not folded
        {"1\xA3", "1"},                      // lone lead byte at the end is dropped
        {"7\xA3\0"
         "5"s,
         "7"},                    // ... and so is one before the ending zero
        {"\x80\x31", "\x80\x31"}, // any lead byte takes the next byte along
    });
    for (const Fold &fold : folds)
        EXPECT_EQ(FoldFullWidth(fold.in), fold.out) << fold.in;
}

} // namespace
} // namespace deskcalc
