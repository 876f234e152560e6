// Reading picture descriptions such as "file='PlayGameBg.png' corner='10,32,10,10'".
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct PictureDescription {
    CDuiString file;
    RECT source; // all zero: the whole picture
    RECT corner; // all zero: no nine-part margins
    bool hasMask = false;
    std::uint32_t mask = 0; // 0xAARRGGBB
};

// A bare name is the whole text; otherwise pairs key='value' separated by spaces. Reading stops
// where the text stops making sense; what was read until then stays. Keys the kit does not know
// and a description that ended early are reported in problems, when given.
PictureDescription ParsePictureDescription(std::u16string_view text,
                                           std::vector<std::string>* problems = nullptr);

} // namespace kit
