// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The three small behaviours of the window's captions: the circle signs change colour once a
// second and open the maker's page when pressed; "EXIT" destroys the window when pressed.

#include "random_in_range.h"

#include <QString>
#include <QtGlobal>

namespace deskcalc {

class MainWindow;
class TransLabel;

// The maker's home page: an https address ending in "/", fixed when the program is built
// (CMake cache setting DESKCALC_MAKER_PAGE_ADDRESS).
QString MakerPageAddress();

// Returns the ColourValue 0x00BBGGRR of three components, each cut to its low 8 bits:
// ColourValueOf(41, 35, 190) == 0x00BE2329, ColourValueOf(256, -1, 0) == 0x0000FF00.
quint32 ColourValueOf(int red, int green, int blue);

// Draws red, green and blue, in this order, each from 0 to 255, and gives the link that colour.
// From a fresh state the first ticks give 0x00BE2329, 0x006CE184, 0x0052AED6.
void RecolourLink(RandomState &random, TransLabel &link);

// Hands MakerPageAddress to the desktop's opener for web addresses and returns at once; the
// outcome is not examined.
void OpenMakerPage();

// Marks the window and posts it the request to destroy itself; returns at once. The window goes
// when the event loop takes the request, without a close event.
void CloseMainWindow(MainWindow &window);

} // namespace deskcalc
