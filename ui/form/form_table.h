// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The design data of MainWindow: the window's own settings and its 23 controls, fixed when the
// program is built. Names are UTF-8 (sources are UTF-8) and reach Qt as objectName; nothing in
// the program finds a control by an inline name, only through these tables.

#include "key.h"

#include <QtGlobal>
#include <array>
#include <optional>
#include <string_view>

namespace deskcalc {

enum class ControlKind { Button, EditBox, TransLabel, Timer };

// One row per control, in form order: row 1 is the topmost in the stacking order, the Enter
// rule searches from row 1 down, and the Tab cycle runs from the last row upwards.
struct ControlRow {
    const char *objectName; // UTF-8 form name, e.g. "按钮8"
    ControlKind kind;
    int left, top, width, height; // pixels, relative to the window's client area
    bool shown;
    bool tabStop;
    int tabIndex; // every control has 0: the Tab cycle then follows the rows upwards
};

inline constexpr auto kMainWindowForm = std::to_array<ControlRow>({
    {"透明标签3", ControlKind::TransLabel, 112, 115, 160, 56, true, false, 0},
    {"编辑框1", ControlKind::EditBox, 3, 212, 276, 64, false, true, 0},
    {"按钮18", ControlKind::Button, 10, 182, 61, 54, true, true, 0},
    {"按钮17", ControlKind::Button, 78, 182, 62, 54, true, true, 0},
    {"按钮16", ControlKind::Button, 144, 182, 61, 54, true, true, 0},
    {"按钮15", ControlKind::Button, 211, 182, 61, 54, true, true, 0},
    {"时钟1", ControlKind::Timer, 56, 128, 32, 32, false, false, 0}, // place stored, never used
    {"透明标签2", ControlKind::TransLabel, 6, 128, 91, 32, true, false, 0},
    {"透明标签1", ControlKind::TransLabel, 14, 46, 255, 56, true, false, 0},
    {"按钮14", ControlKind::Button, 211, 242, 61, 54, true, true, 0},
    {"按钮13", ControlKind::Button, 211, 301, 61, 54, true, true, 0},
    {"按钮12", ControlKind::Button, 145, 421, 60, 55, true, true, 0},
    {"按钮11", ControlKind::Button, 211, 361, 63, 113, true, true, 0},
    {"按钮10", ControlKind::Button, 144, 242, 61, 54, true, true, 0},
    {"按钮9", ControlKind::Button, 78, 242, 62, 54, true, true, 0},
    {"按钮8", ControlKind::Button, 10, 242, 61, 54, true, true, 0},
    {"按钮7", ControlKind::Button, 144, 301, 61, 54, true, true, 0},
    {"按钮6", ControlKind::Button, 78, 301, 61, 54, true, true, 0},
    {"按钮5", ControlKind::Button, 10, 301, 61, 54, true, true, 0},
    {"按钮4", ControlKind::Button, 145, 361, 60, 54, true, true, 0},
    {"按钮3", ControlKind::Button, 78, 360, 60, 55, true, true, 0},
    {"按钮2", ControlKind::Button, 10, 360, 61, 55, true, true, 0},
    {"按钮1", ControlKind::Button, 10, 421, 129, 55, true, true, 0},
});

// A font as the form stores it; MainWindow turns it into a FontDescription. faceName is UTF-8
// here (at most 31 bytes once in GBK); height is in pixels, negative for the character height
// without internal leading; weight 0 default, 400 normal, 700 bold; charSet 134 is simplified
// Chinese and is never used for drawing.
struct FontRow {
    const char *faceName;
    int height;
    int weight;
    bool italic, underline, strikeOut;
    int charSet;
};

// "微软雅黑", 24 pixels high, bold: the display's and the entry box's font.
inline constexpr FontRow kDisplayFont{"微软雅黑", -24, 700, false, false, false, 134};

// Properties of a TransLabel. Colours are ColourValues 0x00BBGGRR (red in the lowest byte).
// Alignments: horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 middle, 2 bottom.
struct LabelRow {
    const char *objectName;
    const char *caption;         // UTF-8
    std::optional<FontRow> font; // none: the default interface font
    unsigned textColour;
    int horizontalAlign;
    int verticalAlign; // not used while wordWrap is on
    bool wordWrap;
    int effect; // 0 plain, 1 engraved, 2 embossed, 3 shadowed
};

inline constexpr auto kLabelForm = std::to_array<LabelRow>({
    {"透明标签3", "EXIT", std::nullopt, 0x00C0C0C0, 1, 1, false, 0},
    // Two circle signs U+2299 and six spaces: the spaces take part in the centring.
    {"透明标签2", "⊙⊙      ", FontRow{"微软雅黑", -20, 700, false, false, false, 134}, 0x000000FF,
     1, 1, true, 0},
    {"透明标签1", "", kDisplayFont, 0x00000000, 2, 1, false, 0},
});

// Properties of a key. Every key is of kind Default (1), centred both ways, captioned "按钮"
// (shown only when its picture does not decode) and has no font of its own. key is the
// calculator key a click on the control presses. picture names the 1x resource; Button finds
// the "@2x" sibling itself. accessibleName is what a screen reader says for the key, in English;
// the window gives it the translation of the context "Keys" for the user's language.
struct KeyRow {
    const char *objectName;
    Key key;
    const char *picture;
    const char *accessibleName;
    int kind; // 0 normal, 1 default
    const char *caption;
    int horizontalAlign;
    int verticalAlign;
};

inline constexpr auto kKeyForm = std::to_array<KeyRow>({
    {"按钮18", Key::Clear, ":/assets/keys/button18.bmp", QT_TRANSLATE_NOOP("Keys", "clear"), 1,
     "按钮", 1, 1},
    {"按钮17", Key::Delete, ":/assets/keys/button17.bmp", QT_TRANSLATE_NOOP("Keys", "delete"), 1,
     "按钮", 1, 1},
    {"按钮16", Key::Divide, ":/assets/keys/button16.bmp", QT_TRANSLATE_NOOP("Keys", "divide"), 1,
     "按钮", 1, 1},
    {"按钮15", Key::Times, ":/assets/keys/button15.bmp", QT_TRANSLATE_NOOP("Keys", "times"), 1,
     "按钮", 1, 1},
    {"按钮14", Key::Minus, ":/assets/keys/button14.bmp", QT_TRANSLATE_NOOP("Keys", "minus"), 1,
     "按钮", 1, 1},
    {"按钮13", Key::Plus, ":/assets/keys/button13.bmp", QT_TRANSLATE_NOOP("Keys", "plus"), 1,
     "按钮", 1, 1},
    {"按钮12", Key::Point, ":/assets/keys/button12.bmp", QT_TRANSLATE_NOOP("Keys", "point"), 1,
     "按钮", 1, 1},
    {"按钮11", Key::Equals, ":/assets/keys/button11.bmp", QT_TRANSLATE_NOOP("Keys", "equals"), 1,
     "按钮", 1, 1},
    {"按钮10", Key::Digit9, ":/assets/keys/button10.bmp", QT_TRANSLATE_NOOP("Keys", "9"), 1, "按钮",
     1, 1},
    {"按钮9", Key::Digit8, ":/assets/keys/button09.bmp", QT_TRANSLATE_NOOP("Keys", "8"), 1, "按钮",
     1, 1},
    {"按钮8", Key::Digit7, ":/assets/keys/button08.bmp", QT_TRANSLATE_NOOP("Keys", "7"), 1, "按钮",
     1, 1},
    {"按钮7", Key::Digit6, ":/assets/keys/button07.bmp", QT_TRANSLATE_NOOP("Keys", "6"), 1, "按钮",
     1, 1},
    {"按钮6", Key::Digit5, ":/assets/keys/button06.bmp", QT_TRANSLATE_NOOP("Keys", "5"), 1, "按钮",
     1, 1},
    {"按钮5", Key::Digit4, ":/assets/keys/button05.bmp", QT_TRANSLATE_NOOP("Keys", "4"), 1, "按钮",
     1, 1},
    {"按钮4", Key::Digit3, ":/assets/keys/button04.bmp", QT_TRANSLATE_NOOP("Keys", "3"), 1, "按钮",
     1, 1},
    {"按钮3", Key::Digit2, ":/assets/keys/button03.bmp", QT_TRANSLATE_NOOP("Keys", "2"), 1, "按钮",
     1, 1},
    {"按钮2", Key::Digit1, ":/assets/keys/button02.bmp", QT_TRANSLATE_NOOP("Keys", "1"), 1, "按钮",
     1, 1},
    {"按钮1", Key::Digit0, ":/assets/keys/button01.bmp", QT_TRANSLATE_NOOP("Keys", "0"), 1, "按钮",
     1, 1},
});

// Properties of the hidden edit box that holds the entry text. It is never shown, so its looks
// matter only to anyone who inspects it; a box that is never drawn has no use for the form's
// frame (none) and alignment (left), and keeps neither.
struct EditBoxRow {
    const char *objectName;
    FontRow font;
    unsigned textColour;       // 0x00BBGGRR
    unsigned backgroundColour; // 0x00BBGGRR
    const char *content;       // initial, UTF-8
};

inline constexpr EditBoxRow kEntryBoxForm{"编辑框1", kDisplayFont, 0x00000000, 0x00FFFFFF, ""};

// The timer: Period in milliseconds, 0 or less meaning stopped.
struct TimerRow {
    const char *objectName;
    int period;
};

inline constexpr TimerRow kClockForm{"时钟1", 1000};

// The form name of the control of a calculator key: KeyControlName(Key::Digit7) == "按钮8".
constexpr const char *KeyControlName(Key key)
{
    for (const KeyRow &row : kKeyForm) {
        if (row.key == key)
            return row.objectName;
    }
    return ""; // not reached: the checks below give every key a control
}

// The controls that the program's logic addresses by role.
inline constexpr const char *kEntryBoxName = kEntryBoxForm.objectName;
inline constexpr const char *kDisplayLabelName = "透明标签1";
inline constexpr const char *kLinkLabelName = "透明标签2";
inline constexpr const char *kExitLabelName = "透明标签3";
inline constexpr const char *kClockName = kClockForm.objectName;

// The window's own settings.
inline constexpr const char *kMainWindowName = "MainWindow";
// The program's name: what screen readers call the window. It is never drawn.
inline constexpr const char *kProgramName = "deskcalc";
inline constexpr int kMainWindowWidth = 283; // outer size and client area are the same: no frame
inline constexpr int kMainWindowHeight = 485;
inline constexpr const char *kMainWindowTitle = "";
// 283 x 486: tiled from the top-left corner, one copy covers the client area and its last row
// falls outside. "skin@2x.bmp" beside it is drawn on screens of a device pixel ratio above 1.
inline constexpr const char *kBackgroundPicture = ":/assets/skin.bmp";
inline constexpr const char *kBackgroundPicture2x = ":/assets/skin@2x.bmp";
inline constexpr const char *kWindowIcon = ":/assets/icon.ico";
// The same icon drawn larger, for task bars and switchers of high-density screens.
inline constexpr std::array<const char *, 2> kWindowIconLarger{":/assets/icons/deskcalc-128.png",
                                                               ":/assets/icons/deskcalc-256.png"};

// The tables above must agree with each other; checked when the program is built.
namespace form_check {

constexpr int RowsOfKind(ControlKind kind)
{
    int count = 0;
    for (const ControlRow &row : kMainWindowForm)
        count += row.kind == kind ? 1 : 0;
    return count;
}

template <typename Rows> constexpr bool EachNamedOnce(const Rows &rows, ControlKind kind)
{
    for (const auto &properties : rows) {
        int matches = 0;
        for (const ControlRow &row : kMainWindowForm)
            matches += std::string_view(row.objectName) == properties.objectName && row.kind == kind
                           ? 1
                           : 0;
        if (matches != 1)
            return false;
    }
    return true;
}

static_assert(kMainWindowForm.size() == 23);
static_assert(RowsOfKind(ControlKind::Button) == int(kKeyForm.size()));
static_assert(RowsOfKind(ControlKind::TransLabel) == int(kLabelForm.size()));
static_assert(RowsOfKind(ControlKind::EditBox) == 1 && RowsOfKind(ControlKind::Timer) == 1);
static_assert(EachNamedOnce(kKeyForm, ControlKind::Button));
static_assert(EachNamedOnce(kLabelForm, ControlKind::TransLabel));
static_assert(EachNamedOnce(std::array{kEntryBoxForm}, ControlKind::EditBox));
static_assert(EachNamedOnce(std::array{kClockForm}, ControlKind::Timer));

// Every calculator key has exactly one control.
constexpr bool EachKeyOnce()
{
    for (const KeyName &name : kKeyNames) {
        int controls = 0;
        for (const KeyRow &row : kKeyForm)
            controls += row.key == name.key ? 1 : 0;
        if (controls != 1)
            return false;
    }
    return true;
}

static_assert(kKeyForm.size() == kKeyNames.size() && EachKeyOnce());

} // namespace form_check

} // namespace deskcalc
