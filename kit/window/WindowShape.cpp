#include "kit/window/WindowShape.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

struct Run {
    std::int32_t left = 0;
    std::int32_t right = 0;
    friend bool operator==(const Run&, const Run&) = default;
};
using Runs = std::vector<Run>;

// The device pixel under the centre of each logical pixel along one axis, kept inside the frame.
std::vector<int> DeviceIndices(int logicalSize, double ratio, int deviceSize) {
    std::vector<int> indices(static_cast<std::size_t>(logicalSize));
    for (int i = 0; i < logicalSize; ++i) {
        const auto index = static_cast<int>(std::floor((i + 0.5) * ratio));
        indices[static_cast<std::size_t>(i)] = std::clamp(index, 0, deviceSize - 1);
    }
    return indices;
}

// The shown runs of one row of device pixels, sampled at the given columns.
template <class Shown>
void FrameRuns(const std::uint32_t* row, const std::vector<int>& columns, Shown shown, Runs& runs) {
    runs.clear();
    bool open = false;
    const auto width = static_cast<std::int32_t>(columns.size());
    for (std::int32_t x = 0; x < width; ++x) {
        if (shown(row[columns[static_cast<std::size_t>(x)]])) {
            if (open) {
                runs.back().right = x + 1;
            } else {
                runs.push_back({x, x + 1});
                open = true;
            }
        } else {
            open = false;
        }
    }
}

// The corner region's runs on one row, merged and kept inside the window.
void CornerRuns(std::span<const RECT> corners, int width, int y, Runs& runs) {
    runs.clear();
    for (const RECT& band : corners) {
        const std::int32_t left = std::max(band.left, 0);
        const std::int32_t right = std::min(band.right, width);
        if (band.top <= y && y < band.bottom && left < right) {
            runs.push_back({left, right});
        }
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
    std::size_t kept = 0;
    for (const Run& run : runs) {
        if (kept > 0 && run.left <= runs[kept - 1].right) {
            runs[kept - 1].right = std::max(runs[kept - 1].right, run.right);
        } else {
            runs[kept++] = run;
        }
    }
    runs.resize(kept);
}

// Both sorted run lists at once.
void Intersect(const Runs& a, const Runs& b, Runs& out) {
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::int32_t left = std::max(a[i].left, b[j].left);
        const std::int32_t right = std::min(a[i].right, b[j].right);
        if (left < right) {
            out.push_back({left, right});
        }
        (a[i].right < b[j].right ? i : j) += 1;
    }
}

// Rows with the same runs as the row above grow that band instead of starting one.
class BandWriter {
public:
    explicit BandWriter(std::vector<RECT>& rects) : m_rects(rects) {}
    void AddRow(int y, const Runs& runs) {
        if (y == m_bottom && runs == m_runs && !runs.empty()) {
            for (std::size_t i = m_bandStart; i < m_rects.size(); ++i) {
                m_rects[i].bottom = y + 1;
            }
            m_bottom = y + 1;
            return;
        }
        m_bandStart = m_rects.size();
        for (const Run& run : runs) {
            m_rects.push_back({run.left, y, run.right, y + 1});
        }
        m_runs = runs;
        m_bottom = y + 1;
    }

private:
    std::vector<RECT>& m_rects;
    Runs m_runs;
    std::size_t m_bandStart = 0;
    int m_bottom = -1;
};

bool FrameUsable(const ShapeFrame& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.stride >= static_cast<std::size_t>(frame.width) &&
           frame.pixels.size() >= frame.stride * static_cast<std::size_t>(frame.height - 1) +
                                      static_cast<std::size_t>(frame.width);
}

} // namespace

WindowShape ComputeWindowShape(const ShapeFrame& frame, const ShapeRequest& request) {
    const bool shaped = request.alpha || request.colourKeyed;
    const bool cornered = !request.corners.empty();
    const int width = std::max(request.size.cx, 0);
    const int height = std::max(request.size.cy, 0);
    // A shaped window without a frame yet has no shape to give: it keeps none until painted.
    if ((shaped && (!FrameUsable(frame) || request.devicePixelRatio <= 0)) ||
        (!shaped && !cornered) || width == 0 || height == 0) {
        return {};
    }
    WindowShape shape{false, {}};
    BandWriter bands(shape.rects);
    std::vector<int> columns;
    std::vector<int> rows;
    if (shaped) {
        columns = DeviceIndices(width, request.devicePixelRatio, frame.width);
        rows = DeviceIndices(height, request.devicePixelRatio, frame.height);
    }
    const std::uint32_t key = request.colourKey & 0xFFFFFFu;
    Runs shown;
    Runs corners;
    Runs both;
    for (int y = 0; y < height; ++y) {
        if (shaped) {
            const std::uint32_t* row =
                frame.pixels.data() +
                static_cast<std::size_t>(rows[static_cast<std::size_t>(y)]) * frame.stride;
            if (request.alpha) {
                FrameRuns(
                    row, columns, [](std::uint32_t p) { return (p >> 24) != 0; }, shown);
            } else {
                FrameRuns(
                    row, columns, [key](std::uint32_t p) { return (p & 0xFFFFFFu) != key; }, shown);
            }
        }
        if (cornered) {
            CornerRuns(request.corners, width, y, corners);
        }
        if (shaped && cornered) {
            Intersect(shown, corners, both);
        }
        bands.AddRow(y, !shaped ? corners : cornered ? both : shown);
    }
    if (shape.rects.empty()) {
        shape.rects.push_back({0, 0, 1, 1});
    }
    return shape;
}

} // namespace kit
