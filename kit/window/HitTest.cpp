#include "kit/window/HitTest.h"

#include "kit/control/CControlUI.h"

#include <algorithm>
#include <cmath>

namespace kit {

int HitTest(POINT pt, SIZE client, const RECT& sizeBox, const RECT& caption,
            const CControlUI* controlUnder, bool maximised) {
    const int x = pt.x;
    const int y = pt.y;
    const int w = client.cx;
    const int h = client.cy;
    if (!maximised) {
        if (y < sizeBox.top) {
            if (x < sizeBox.left) {
                return HTTOPLEFT;
            }
            return x > w - sizeBox.right ? HTTOPRIGHT : HTTOP;
        }
        if (y > h - sizeBox.bottom) {
            if (x < sizeBox.left) {
                return HTBOTTOMLEFT;
            }
            return x > w - sizeBox.right ? HTBOTTOMRIGHT : HTBOTTOM;
        }
        if (x < sizeBox.left) {
            return HTLEFT;
        }
        if (x > w - sizeBox.right) {
            return HTRIGHT;
        }
    }
    if (x >= caption.left && x < w - caption.right && y >= caption.top && y < caption.bottom &&
        controlUnder != nullptr) {
        const CDuiString className = controlUnder->GetClass();
        const bool pressable = className.CompareNoCase(u"ButtonUI") == 0 ||
                               className.CompareNoCase(u"OptionUI") == 0 ||
                               className.CompareNoCase(u"TextUI") == 0;
        if (!pressable) {
            return HTCAPTION;
        }
    }
    return HTCLIENT;
}

std::vector<RECT> RoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight) {
    std::vector<RECT> bands;
    const int right = width + 1;
    const int bottom = height + 1;
    if (right <= 0 || bottom <= 0) {
        return bands;
    }
    const double rx = std::min(std::max(ellipseWidth, 0), right) / 2.0;
    const double ry = std::min(std::max(ellipseHeight, 0), bottom) / 2.0;
    auto inset = [&](int row) {
        // Distance of the row's centre from the nearer horizontal edge's ellipse centre.
        const double fromEdge = std::min(row + 0.5, bottom - row - 0.5);
        if (ry <= 0 || rx <= 0 || fromEdge >= ry) {
            return 0;
        }
        const double dy = (ry - fromEdge) / ry;
        return static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - dy * dy))));
    };
    for (int row = 0; row < bottom; ++row) {
        const int in = inset(row);
        const RECT r{in, row, right - in, row + 1};
        if (!bands.empty() && bands.back().left == r.left && bands.back().right == r.right &&
            bands.back().bottom == row) {
            bands.back().bottom = row + 1;
        } else if (r.right > r.left) {
            bands.push_back(r);
        }
    }
    return bands;
}

} // namespace kit
