// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The settings a desktop's XSETTINGS manager publishes in the _XSETTINGS_SETTINGS property: a
// byte-order byte, three bytes of padding, a serial and a count of settings; then each setting:
// its type (0 integer, 1 string, 2 colour), a padding byte, the length of its name in 16 bits,
// the name padded to 4 bytes, the serial of its last change, and its value (32 bits; a string's
// 32-bit length and its bytes padded to 4; four 16-bit colour channels). Numbers are in the order
// the first byte gives (0 least, 1 most significant byte first).

#include <optional>
#include <string_view>

namespace deskcalc {

// Returns the value of the first string setting called `name` in `settings`: a view into
// `settings`. Nothing when there is none before the end of the bytes, before a setting that is
// cut short, or before one of an unknown type. Any
// bytes at all are safe to read: lengths up to 2^32 - 1 are checked against what is left.
std::optional<std::string_view> XSettingsString(std::string_view settings, std::string_view name);

} // namespace deskcalc
