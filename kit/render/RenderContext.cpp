#include "kit/render/RenderContext.h"

#include "kit/core/CPaintManagerUI.h"
#include "kit/image/PictureDescription.h"

#include <algorithm>

namespace kit {

RECT ClipSource(const RECT& source, int width, int height) {
    if (source == RECT{}) {
        return {0, 0, width, height};
    }
    RECT r = source;
    r.left = std::clamp(r.left, 0, width);
    r.top = std::clamp(r.top, 0, height);
    r.right = std::clamp(r.right, r.left, width);
    r.bottom = std::clamp(r.bottom, r.top, height);
    return r;
}

std::vector<ImagePart> SliceImage(const RECT& dest, const RECT& source, const RECT& corner) {
    std::vector<ImagePart> parts;
    if (corner == RECT{}) {
        parts.push_back({dest, source});
        return parts;
    }
    // Column and row edges of the nine parts, in the destination and in the picture.
    const int dx[4] = {dest.left, dest.left + corner.left, dest.right - corner.right, dest.right};
    const int dy[4] = {dest.top, dest.top + corner.top, dest.bottom - corner.bottom, dest.bottom};
    const int sx[4] = {source.left, source.left + corner.left, source.right - corner.right,
                       source.right};
    const int sy[4] = {source.top, source.top + corner.top, source.bottom - corner.bottom,
                       source.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const RECT d{dx[column], dy[row], dx[column + 1], dy[row + 1]};
            const RECT s{sx[column], sy[row], sx[column + 1], sy[row + 1]};
            if (IsRectEmpty(d) || IsRectEmpty(s)) {
                continue;
            }
            parts.push_back({d, s});
        }
    }
    return parts;
}

bool RenderContext::DrawImage(const RECT& rcItem, std::u16string_view description) {
    const PictureDescription picture = ParsePictureDescription(description);
    if (picture.file.IsEmpty() || IsRectEmpty(rcItem)) {
        return false;
    }
    const TImageInfo* image = m_manager.GetImageEx(picture.file, picture.hasMask, picture.mask);
    if (image == nullptr) {
        return false;
    }
    const RECT source = ClipSource(picture.source, image->nX, image->nY);
    if (IsRectEmpty(source)) {
        return false;
    }
    const bool blend = image->bAlpha || m_manager.IsLayered();
    for (const auto& part : SliceImage(rcItem, source, picture.corner)) {
        m_painter.DrawImage(*image, part.dest, part.source, blend);
    }
    return true;
}

void RenderContext::DrawText(const RECT& rc, const CDuiString& text, std::uint32_t colour, int font,
                             UINT style) {
    m_painter.DrawText(text, rc, colour, m_manager.GetFont(font), style);
}

} // namespace kit
