// TEMPORARY stand-in until the exact writer lands; not the required rounding.
#include "number_to_text.h"

#include <cstdio>

namespace deskcalc {

Text NumberToText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

} // namespace deskcalc
