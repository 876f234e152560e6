// Which part of a window a point is: resize edges, the drag band, or client area.
#pragma once

#include "kit/core/WinDefs.h"

#include <vector>

namespace kit {

class CControlUI;

#ifndef HTCLIENT
enum : int {
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};
#endif

// For a client point of a window whose client area is client: resize margins (sizeBox, unless
// maximised) first, then the caption band unless the control under the point is a button,
// option or text control, else client area.
int HitTest(POINT pt, SIZE client, const RECT& sizeBox, const RECT& caption,
            const CControlUI* controlUnder, bool maximised);

// The rows of a rounded rectangle from (0, 0) to (width + 1, height + 1) with a corner ellipse
// of the given size, as bands of equal rows, for clipping a window.
std::vector<RECT> RoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight);

} // namespace kit
