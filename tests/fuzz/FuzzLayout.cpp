// Feeds arbitrary bytes to the layout builder as a window's layout, then lays the tree out,
// moves and clicks the mouse over it and paints it, as a window would.
#include "kit/builder/WindowLayout.h"
#include "support/RecordingPainter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    // The first bytes choose a client size, so odd sizes get their turn.
    const int cx = size > 0 ? data[0] * 8 : 640;
    const int cy = size > 1 ? data[1] * 8 : 480;
    if (!kit::LoadLayout(manager, {data, size}, {cx, cy}, builder)) {
        return 0;
    }
    for (const kit::POINT pt :
         {kit::POINT{cx / 2, cy / 2}, kit::POINT{1, 1}, kit::POINT{cx - 1, 5}}) {
        manager.OnMouseMove(pt);
        manager.OnLButtonDown(pt);
        manager.OnLButtonUp(pt);
    }
    RecordingPainter painter;
    manager.Paint(painter, {0, 0, cx, cy});
    return 0;
}
