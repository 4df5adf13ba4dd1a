// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The calculator's eighteen keys, named once: what each is called in code, the face that key
// sequences write it by ("7+3="), the token the engine tool reads, and what pressing it does.
// The window's form table gives each key control its Key; nothing else spells the keys out.

#include "calculator.h"
#include "text.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <string_view>

namespace deskcalc {

enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Equals,
    Point,
    Plus,
    Minus,
    Times,
    Divide,
    Delete, // DEL: the last byte of the entry goes
    Clear,  // C: the entry empties
};

struct KeyName {
    Key key;
    char face;              // in key sequences: digits . + - * / = D C
    std::string_view token; // the engine tool's word: digits . + - * / = DEL C
};

// Every key once, in the order of the Key enumeration: the ten digits first, then the others in
// the order of their controls in the form.
inline constexpr auto kKeyNames = std::to_array<KeyName>({
    {Key::Digit0, '0', "0"},
    {Key::Digit1, '1', "1"},
    {Key::Digit2, '2', "2"},
    {Key::Digit3, '3', "3"},
    {Key::Digit4, '4', "4"},
    {Key::Digit5, '5', "5"},
    {Key::Digit6, '6', "6"},
    {Key::Digit7, '7', "7"},
    {Key::Digit8, '8', "8"},
    {Key::Digit9, '9', "9"},
    {Key::Equals, '=', "="},
    {Key::Point, '.', "."},
    {Key::Plus, '+', "+"},
    {Key::Minus, '-', "-"},
    {Key::Times, '*', "*"},
    {Key::Divide, '/', "/"},
    {Key::Delete, 'D', "DEL"},
    {Key::Clear, 'C', "C"},
});

namespace key_check {

constexpr bool InEnumerationOrder()
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (static_cast<std::size_t>(kKeyNames[i].key) != i)
            return false;
    }
    return true;
}

static_assert(kKeyNames.size() == 18);
static_assert(InEnumerationOrder(), "kKeyNames[i] must describe the key whose value is i");

} // namespace key_check

// The face of key: FaceOf(Key::Times) == '*'.
constexpr char FaceOf(Key key)
{
    return kKeyNames[static_cast<std::size_t>(key)].face;
}

// The engine tool's token of key: TokenOf(Key::Delete) == "DEL".
constexpr std::string_view TokenOf(Key key)
{
    return kKeyNames[static_cast<std::size_t>(key)].token;
}

// The key a face stands for: KeyOfFace('D') == Key::Delete; nothing for any other character.
constexpr std::optional<Key> KeyOfFace(char face)
{
    for (const KeyName &name : kKeyNames) {
        if (name.face == face)
            return name.key;
    }
    return std::nullopt;
}

// The key a token stands for: KeyOfToken("DEL") == Key::Delete; nothing for "D" or "del".
constexpr std::optional<Key> KeyOfToken(std::string_view token)
{
    for (const KeyName &name : kKeyNames) {
        if (name.token == token)
            return name.key;
    }
    return std::nullopt;
}

// The engine's sign of an operator key, one of kOperatorSigns (which holds + - × ÷ in the order
// of the four operator keys): OperatorSignOf(Key::Times) is "×" in GBK, A1 C1. Nothing for a key
// that is not an operator.
inline std::optional<Text> OperatorSignOf(Key key)
{
    if (key < Key::Plus || key > Key::Divide)
        return std::nullopt;
    return kOperatorSigns[static_cast<std::size_t>(key) - static_cast<std::size_t>(Key::Plus)];
}

// Runs the key's action on calc, as a click on the key does.
inline void Press(Calculator &calc, Key key)
{
    switch (key) {
    case Key::Point:
        calc.PressPoint();
        break;
    case Key::Plus:
    case Key::Minus:
    case Key::Times:
    case Key::Divide:
        calc.PressOperator(*OperatorSignOf(key));
        break;
    case Key::Equals:
        calc.PressEquals();
        break;
    case Key::Delete:
        calc.PressBackspace();
        break;
    case Key::Clear:
        calc.PressClear();
        break;
    default: // the ten digits
        calc.PressDigit(Text(1, FaceOf(key)));
        break;
    }
}

// Presses the keys of a sequence of faces in order: PressKeys(calc, "7+3=") shows "10".
// Requires every character to be a face.
inline void PressKeys(Calculator &calc, std::string_view faces)
{
    for (const char face : faces) {
        const std::optional<Key> key = KeyOfFace(face);
        assert(key && "PressKeys: a character that is no key's face");
        if (key)
            Press(calc, *key);
    }
}

} // namespace deskcalc
