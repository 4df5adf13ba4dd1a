#pragma once

// Where the eighteen key faces of the skin lie, what they show, and which rectangle of the skin
// each key picture is cut from. All places are logical skin pixels (x right, y down); a point
// such as a legend centre names a pixel by its index, so a box of n pixels centred on c starts
// at c + 0.5 - n / 2, rounded down.

#include <array>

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
    int number;        // N of the control 按钮N; its picture is buttonNN.bmp
    PixelRect picture; // the skin rectangle the key picture is cut from
    PixelRect face;    // raised face including its one-pixel rim; the shadow lies below it
    Tone tone;
    Legend legend;
    const char *letters;  // for Legend::Glyph: ASCII letters or digit; otherwise ""
    int legendX, legendY; // pixel the legend is centred on
};

// Columns begin at x = 10, 77, 144, 211 and are 62 wide; rows begin at y = 181, 241, 300, 360,
// 420 and their faces are 53 high, with 3 rows of shadow below. The 0 key spans two columns,
// the = key two rows. The picture rectangles are the ones the window's keys use; some sit a
// pixel off the face or cut its rim, and the window's keys expect exactly those pixels.
// Legends sit right of and below the face's centre.
// clang-format off
inline constexpr std::array<KeyFace, 18> kKeyFaces{{
    // key picture               face                  tone          legend          text  legend at
    { 1, {  9, 420, 129,  55}, { 10, 420, 129,  53}, Tone::Light,  Legend::Glyph,  "0",   117, 459},
    { 2, {  9, 360,  61,  55}, { 10, 360,  62,  53}, Tone::Light,  Legend::Glyph,  "1",    47, 392},
    { 3, { 78, 361,  60,  54}, { 77, 360,  62,  53}, Tone::Light,  Legend::Glyph,  "2",   114, 392},
    { 4, {145, 361,  60,  53}, {144, 360,  62,  53}, Tone::Light,  Legend::Glyph,  "3",   181, 392},
    { 5, { 10, 301,  61,  54}, { 10, 300,  62,  53}, Tone::Light,  Legend::Glyph,  "4",    47, 332},
    { 6, { 78, 300,  61,  55}, { 77, 300,  62,  53}, Tone::Light,  Legend::Glyph,  "5",   114, 332},
    { 7, {145, 300,  61,  54}, {144, 300,  62,  53}, Tone::Light,  Legend::Glyph,  "6",   181, 332},
    { 8, { 10, 241,  61,  54}, { 10, 241,  62,  53}, Tone::Light,  Legend::Glyph,  "7",    47, 273},
    { 9, { 77, 241,  62,  54}, { 77, 241,  62,  53}, Tone::Light,  Legend::Glyph,  "8",   114, 273},
    {10, {145, 241,  61,  53}, {144, 241,  62,  53}, Tone::Light,  Legend::Glyph,  "9",   181, 273},
    {11, {210, 360,  62, 114}, {211, 360,  62, 113}, Tone::Orange, Legend::Equals, "",    252, 452},
    {12, {145, 420,  60,  55}, {144, 420,  62,  53}, Tone::Light,  Legend::Point,  "",    182, 456},
    {13, {211, 302,  61,  53}, {211, 300,  62,  53}, Tone::Grey,   Legend::Plus,   "",    248, 332},
    {14, {212, 242,  61,  54}, {211, 241,  62,  53}, Tone::Grey,   Legend::Minus,  "",    248, 273},
    {15, {212, 181,  61,  54}, {211, 181,  62,  53}, Tone::Grey,   Legend::Times,  "",    248, 213},
    {16, {144, 181,  61,  54}, {144, 181,  62,  53}, Tone::Grey,   Legend::Divide, "",    181, 213},
    {17, { 77, 182,  62,  52}, { 77, 181,  62,  53}, Tone::Grey,   Legend::Glyph,  "DEL", 112, 214},
    {18, { 10, 182,  61,  52}, { 10, 181,  62,  53}, Tone::Grey,   Legend::Glyph,  "C",    47, 214},
}};
// clang-format on

} // namespace deskcalc::skin
