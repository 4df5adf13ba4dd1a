// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Where the eighteen key faces of the skin lie, what they show, and which rectangle of the skin
// each key picture is cut from. All places are logical skin pixels (x right, y down); a point
// such as a legend centre names a pixel by its index, so a box of n pixels centred on c starts
// at c + 0.5 - n / 2, rounded down.

#include "form_table.h"
#include "key.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace deskcalc::skin {

// Logical size of the skin picture. The window shows rows 0..484; row 485 is never seen.
inline constexpr int kSkinWidth = 283;
inline constexpr int kSkinHeight = 486;

enum class Tone {
    Light,  // light grey: digits and the point
    Grey,   // blue-grey: C, DEL and the four operators
    Orange, // the equals key
};

enum class Legend {
    Glyph, // letters or a digit cut from the Latin legend font
    Point, // a round 3 x 3 dot
    Plus,  // drawn as bars, so they stay pixel-clean at every scale
    Minus,
    Times,
    Divide,
    Equals,
};

struct PixelRect {
    int left, top, width, height;
};

struct KeyFace {
    Key key;           // the key whose picture this is; the form gives its control and picture
    PixelRect picture; // the skin rectangle the key picture is cut from
    Tone tone;
    Legend legend;        // Legend::Glyph draws the key's word: a digit, DEL or C
    int legendX, legendY; // pixel the legend is centred on
};

// The picture rectangles are the ones the window's keys use. Some lie a pixel off the control
// that shows them, or are a pixel larger or smaller than it, and the window's keys expect
// exactly those pixels. Legends sit right of and below the centre of the face.
// clang-format off
inline constexpr std::array<KeyFace, 18> kKeyFaces{{
    // key           picture               tone          legend          legend at
    {Key::Digit0,  {  9, 420, 129,  55}, Tone::Light,  Legend::Glyph,  117, 459},
    {Key::Digit1,  {  9, 360,  61,  55}, Tone::Light,  Legend::Glyph,   47, 392},
    {Key::Digit2,  { 78, 361,  60,  54}, Tone::Light,  Legend::Glyph,  114, 392},
    {Key::Digit3,  {145, 361,  60,  53}, Tone::Light,  Legend::Glyph,  181, 392},
    {Key::Digit4,  { 10, 301,  61,  54}, Tone::Light,  Legend::Glyph,   47, 332},
    {Key::Digit5,  { 78, 300,  61,  55}, Tone::Light,  Legend::Glyph,  114, 332},
    {Key::Digit6,  {145, 300,  61,  54}, Tone::Light,  Legend::Glyph,  181, 332},
    {Key::Digit7,  { 10, 241,  61,  54}, Tone::Light,  Legend::Glyph,   47, 273},
    {Key::Digit8,  { 77, 241,  62,  54}, Tone::Light,  Legend::Glyph,  114, 273},
    {Key::Digit9,  {145, 241,  61,  53}, Tone::Light,  Legend::Glyph,  181, 273},
    {Key::Equals,  {210, 360,  62, 114}, Tone::Orange, Legend::Equals, 252, 452},
    {Key::Point,   {145, 420,  60,  55}, Tone::Light,  Legend::Point,  182, 456},
    {Key::Plus,    {211, 302,  61,  53}, Tone::Grey,   Legend::Plus,   248, 332},
    {Key::Minus,   {212, 242,  61,  54}, Tone::Grey,   Legend::Minus,  248, 273},
    {Key::Times,   {212, 181,  61,  54}, Tone::Grey,   Legend::Times,  248, 213},
    {Key::Divide,  {144, 181,  61,  54}, Tone::Grey,   Legend::Divide, 181, 213},
    {Key::Delete,  { 77, 182,  62,  52}, Tone::Grey,   Legend::Glyph,  112, 214},
    {Key::Clear,   { 10, 182,  61,  52}, Tone::Grey,   Legend::Glyph,   47, 214},
}};

// clang-format on

// The rectangle where two rectangles overlap; empty (width or height 0) where they do not.
constexpr PixelRect Intersection(PixelRect a, PixelRect b)
{
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width);
    const int bottom = std::min(a.top + a.height, b.top + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The index of the key's row in the form's key rows; -1 if the form has no such key. (An index,
// not a pointer: GCC's sanitizer build cannot compare pointers in constant expressions.)
constexpr int FormRowIndex(const KeyFace &key)
{
    for (std::size_t i = 0; i < kKeyForm.size(); ++i) {
        if (kKeyForm[i].key == key.key)
            return static_cast<int>(i);
    }
    return -1;
}

// The name of the key's control in the form, 按钮N; empty if the form has no such key.
constexpr std::string_view ControlName(const KeyFace &key)
{
    const int index = FormRowIndex(key);
    return index < 0 ? std::string_view() : kKeyForm[static_cast<std::size_t>(index)].objectName;
}

// N of the key's control 按钮N, which also numbers its picture buttonNN.bmp; 0 if the form has no
// such key.
constexpr int PictureNumber(const KeyFace &key)
{
    const std::string_view name = ControlName(key);
    int number = 0;
    int scale = 1;
    for (auto at = name.rbegin(); at != name.rend() && *at >= '0' && *at <= '9'; ++at) {
        number += (*at - '0') * scale;
        scale *= 10;
    }
    return number;
}

// The letters a Legend::Glyph draws: the key's word, a digit, DEL or C.
constexpr std::string_view Letters(const KeyFace &key)
{
    return kKeyNames[static_cast<std::size_t>(key.key)].token;
}

// The rectangle of the key's control in the window; all zero if the form has no such key.
constexpr PixelRect ControlRect(const KeyFace &key)
{
    const std::string_view name = ControlName(key);
    for (const ControlRow &row : kMainWindowForm) {
        if (!name.empty() && row.kind == ControlKind::Button &&
            std::string_view(row.objectName) == name)
            return {row.left, row.top, row.width, row.height};
    }
    return {0, 0, 0, 0};
}

// Where the window's key shows its picture: centred in the control, as the key places it. An
// odd pixel of room goes to the right or bottom; a picture larger than the control overhangs by
// the odd pixel on the left or top (the offset is rounded down).
constexpr PixelRect ShownRect(const KeyFace &key)
{
    const auto offset = [](int space) { return space >= 0 ? space / 2 : -((1 - space) / 2); };
    const PixelRect control = ControlRect(key);
    return {control.left + offset(control.width - key.picture.width),
            control.top + offset(control.height - key.picture.height), key.picture.width,
            key.picture.height};
}

// The part of the skin that a key's face, its shadow and its legend may cover. The window shows
// the picture rectangle moved to ShownRect, up to a pixel away, so a face drawn anywhere else
// would be seen twice: in the skin beside the key and shifted on the key. Inside this area the
// skin is hidden under the key's own picture, and the face the key shows lies within its
// control. Everything else of the picture rectangle is plain body.
constexpr PixelRect FaceArea(const KeyFace &key)
{
    const PixelRect control = ControlRect(key);
    const PixelRect shown = ShownRect(key);
    const PixelRect showsInControl{control.left - (shown.left - key.picture.left),
                                   control.top - (shown.top - key.picture.top), control.width,
                                   control.height};
    return Intersection(Intersection(key.picture, shown), Intersection(control, showsInControl));
}

static_assert(
    [] {
        for (const KeyFace &key : kKeyFaces) {
            if (PictureNumber(key) == 0 || ControlRect(key).width == 0 ||
                FaceArea(key).width < 58 || FaceArea(key).height < 50)
                return false;
        }
        return true;
    }(),
    "every key names a button of the window's form and leaves room for its face");

} // namespace deskcalc::skin
