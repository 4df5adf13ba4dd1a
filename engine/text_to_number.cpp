// TEMPORARY stand-in until the exact reader lands; not the required rounding.
#include "text_to_number.h"

#include "text.h"

#include <cstdlib>
#include <string>

namespace deskcalc {

double TextToNumber(std::string_view text)
{
    const std::string folded = FoldFullWidth(text);
    return std::strtod(folded.c_str(), nullptr);
}

} // namespace deskcalc
