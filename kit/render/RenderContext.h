// One paint of a window: its painter and its paint manager's pictures and fonts.
#pragma once

#include "kit/platform/Painter.h"

#include <string_view>
#include <vector>

namespace kit {

class CPaintManagerUI;

class RenderContext {
public:
    RenderContext(IPainter& painter, CPaintManagerUI& manager)
        : m_painter(painter), m_manager(manager) {}

    void PushClip(const RECT& clip) { m_painter.PushClip(clip); }
    void PopClip() { m_painter.PopClip(); }

    // Draws a picture description into the rectangle; false, drawing nothing, when the picture
    // cannot be had.
    bool DrawImage(const RECT& rcItem, std::u16string_view description);
    void DrawText(const RECT& rc, const CDuiString& text, std::uint32_t colour, int font,
                  UINT style);

private:
    IPainter& m_painter;
    CPaintManagerUI& m_manager;
};

// The (destination, source) pairs that draw the source part of a picture into dest, cut by the
// corner margins into up to nine parts; without margins, one pair. Empty parts are left out.
struct ImagePart {
    RECT dest;
    RECT source;
};
std::vector<ImagePart> SliceImage(const RECT& dest, const RECT& source, const RECT& corner);

// The part of a picture a description's source rectangle names: all zero is the whole
// picture, and a right or bottom beyond the picture is cut back to it.
RECT ClipSource(const RECT& source, int width, int height);

} // namespace kit
