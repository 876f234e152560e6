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

// The frame's pixel for each of the window's device pixels along one axis: the same one, or the
// frame's edge where the frame is smaller.
std::vector<int> FrameIndices(int windowSize, int frameSize) {
    std::vector<int> indices(static_cast<std::size_t>(windowSize));
    for (int i = 0; i < windowSize; ++i) {
        indices[static_cast<std::size_t>(i)] = std::min(i, frameSize - 1);
    }
    return indices;
}

// A logical edge on the device grid.
std::int32_t ToDevice(std::int32_t logical, double ratio) {
    return static_cast<std::int32_t>(std::lround(logical * ratio));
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

// Gives up a pixel at each end of every run that does not end at the window's edge.
void ShrinkInside(Runs& runs, std::int32_t width) {
    std::size_t kept = 0;
    for (Run run : runs) {
        if (run.left > 0) {
            ++run.left;
        }
        if (run.right < width) {
            --run.right;
        }
        if (run.left < run.right) {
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

SIZE DeviceSize(SIZE logical, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // A ratio such as 1.25 times a size is not always exact in binary: a hair is not a pixel.
    const auto scale = [ratio](std::int32_t size) {
        return static_cast<std::int32_t>(std::ceil(std::max(size, 0) * ratio - 1e-6));
    };
    return {scale(logical.cx), scale(logical.cy)};
}

WindowShape ComputeWindowShape(const ShapeFrame& frame, const ShapeRequest& request) {
    const bool shaped = request.alpha || request.colourKeyed;
    const bool cornered = !request.corners.empty();
    const double ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1.0;
    const SIZE device = DeviceSize(request.size, ratio);
    const int width = device.cx;
    const int height = device.cy;
    // A shaped window without a frame yet has no shape to give: it keeps none until painted.
    if ((shaped && !FrameUsable(frame)) || (!shaped && !cornered) || width == 0 || height == 0) {
        return {};
    }
    std::vector<RECT> corners;
    corners.reserve(request.corners.size());
    for (const RECT& band : request.corners) {
        corners.push_back({ToDevice(band.left, ratio), ToDevice(band.top, ratio),
                           ToDevice(band.right, ratio), ToDevice(band.bottom, ratio)});
    }
    WindowShape shape{false, {}};
    BandWriter bands(shape.rects);
    std::vector<int> columns;
    std::vector<int> rows;
    if (shaped) {
        columns = FrameIndices(width, frame.width);
        rows = FrameIndices(height, frame.height);
    }
    const std::uint32_t key = request.colourKey & 0xFFFFFFu;
    const auto frameRuns = [&](int y, Runs& runs) {
        const std::uint32_t* row =
            frame.pixels.data() +
            static_cast<std::size_t>(rows[static_cast<std::size_t>(y)]) * frame.stride;
        const auto opaque = [](std::uint32_t p) {
            return (p >> 24) != 0;
        };
        const auto notKey = [key](std::uint32_t p) {
            return (p & 0xFFFFFFu) != key;
        };
        if (request.alpha) {
            FrameRuns(row, columns, opaque, runs);
        } else {
            FrameRuns(row, columns, notKey, runs);
        }
    };
    const bool margin = request.keyEdgeMargin && request.colourKeyed && !request.alpha;
    Runs shown;
    Runs cornerRuns;
    Runs both;
    // With a margin, a pixel shows where it and the pixels above, below and beside it do: three
    // rows of the frame are at hand at a time.
    Runs above;
    Runs current;
    Runs below;
    Runs scratch;
    if (shaped && margin) {
        frameRuns(0, current);
        if (height > 1) {
            frameRuns(1, below);
        }
    }
    for (int y = 0; y < height; ++y) {
        if (shaped && !margin) {
            frameRuns(y, shown);
        } else if (shaped) {
            Intersect(current, y + 1 < height ? below : current, scratch);
            Intersect(scratch, y > 0 ? above : current, shown);
            ShrinkInside(shown, width);
            above.swap(current);
            current.swap(below);
            if (y + 2 < height) {
                frameRuns(y + 2, below);
            }
        }
        if (cornered) {
            CornerRuns(corners, width, y, cornerRuns);
        }
        if (shaped && cornered) {
            Intersect(shown, cornerRuns, both);
        }
        bands.AddRow(y, !shaped ? cornerRuns : cornered ? both : shown);
    }
    if (shape.rects.empty()) {
        shape.rects.push_back({0, 0, 1, 1});
    }
    return shape;
}

} // namespace kit
