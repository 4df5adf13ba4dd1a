// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The captions' actions: the maker's page and its address, the link's new colour, and the
// window's destruction by command.

#include "captions.h"

#include "main_window.h"
#include "trans_label.h"

#include <QDesktopServices>
#include <QUrl>

#ifndef DESKCALC_MAKER_PAGE_ADDRESS
#error "DESKCALC_MAKER_PAGE_ADDRESS must be defined by the build (ui/CMakeLists.txt)"
#endif

namespace deskcalc {

namespace {

// These bounds match the eight bits ColourValueOf keeps, so its masks leave a drawn component
// unchanged.
constexpr int kLowestComponent = 0;
constexpr int kHighestComponent = 255;

} // namespace

QString MakerPageAddress()
{
    // QStringLiteral takes only a string literal, so the build must define the macro with its
    // quotes.
    return QStringLiteral(DESKCALC_MAKER_PAGE_ADDRESS);
}

quint32 ColourValueOf(int red, int green, int blue)
{
    // The cast wraps a negative modulo 2^32, so -1 becomes 0xFFFFFFFF and is cut to 0xFF; masking
    // before shifting keeps 256 from spilling into the next component's byte.
    return (static_cast<quint32>(red) & 0xFFu) | (static_cast<quint32>(green) & 0xFFu) << 8 |
           (static_cast<quint32>(blue) & 0xFFu) << 16;
}

void RecolourLink(RandomState &random, TransLabel &link)
{
    // Separate statements fix the order of the draws; as arguments of one call their evaluation
    // order would be unspecified.
    const int red = RandomInRange(random, kLowestComponent, kHighestComponent);
    const int green = RandomInRange(random, kLowestComponent, kHighestComponent);
    const int blue = RandomInRange(random, kLowestComponent, kHighestComponent);
    link.SetTextColour(ColourValueOf(red, green, blue)); // repaints before returning
}

void OpenMakerPage()
{
    // The desktop's opener, not a shell: the address never meets a command line.
    QDesktopServices::openUrl(QUrl(MakerPageAddress(), QUrl::StrictMode));
}

void CloseMainWindow(MainWindow &window)
{
    // Because this only posts, a caption's press handler can return before its window goes.
    window.RequestDestruction();
}

} // namespace deskcalc
