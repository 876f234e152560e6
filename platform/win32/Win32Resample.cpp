#include "platform/win32/Win32Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win32platform {
namespace {

// Horizontal results are kept as channel values times kRowScale: sixteen bits per channel keep
// the fraction that eight would lose before the vertical pass.
constexpr int kRowScale = 128;

// The source pixels one target pixel takes, and how much of each; weights sum to 1.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// The taps of target pixels [from, to) of an axis scaled from sourceSize to targetSize.
std::vector<Taps> AxisTaps(int sourceSize, int targetSize, int from, int to) {
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double radius = std::max(1.0, 1.0 / scale); // in source pixels
    std::vector<Taps> taps;
    taps.reserve(static_cast<std::size_t>(to - from));
    for (int target = from; target < to; ++target) {
        const double centre = (target + 0.5) / scale - 0.5;
        const int low = static_cast<int>(std::ceil(centre - radius));
        const int high = static_cast<int>(std::floor(centre + radius));
        // Clamping repeats the edge pixels; their weights add up in the edge's slot.
        const int first = std::clamp(low, 0, sourceSize - 1);
        const int last = std::clamp(high, 0, sourceSize - 1);
        Taps tap{first, std::vector<float>(static_cast<std::size_t>(last - first + 1), 0.0f)};
        double total = 0.0;
        for (int at = low; at <= high; ++at) {
            const double weight = 1.0 - std::abs(at - centre) / radius;
            if (weight <= 0.0) {
                continue;
            }
            tap.weights[static_cast<std::size_t>(std::clamp(at, 0, sourceSize - 1) - first)] +=
                static_cast<float>(weight);
            total += weight;
        }
        if (total <= 0.0) {
            tap.weights.assign(1, 1.0f); // cannot happen with radius >= 1; nearest pixel then
            tap.first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1);
            total = 1.0;
        }
        for (float& weight : tap.weights) {
            weight = static_cast<float>(weight / total);
        }
        taps.push_back(std::move(tap));
    }
    return taps;
}

// One source row scaled horizontally to the window's columns, four channels a pixel.
std::vector<std::uint16_t> ScaleRow(const std::uint32_t* row, const std::vector<Taps>& columns) {
    std::vector<std::uint16_t> out(columns.size() * 4);
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const Taps& tap = columns[x];
        float sum[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < tap.weights.size(); ++i) {
            const std::uint32_t pixel = row[tap.first + static_cast<int>(i)];
            for (int channel = 0; channel < 4; ++channel) {
                sum[channel] +=
                    tap.weights[i] * static_cast<float>((pixel >> (channel * 8)) & 0xFF);
            }
        }
        for (int channel = 0; channel < 4; ++channel) {
            out[x * 4 + static_cast<std::size_t>(channel)] =
                static_cast<std::uint16_t>(std::lround(sum[channel] * kRowScale));
        }
    }
    return out;
}

std::uint32_t PackPixel(const float sum[4]) {
    int channels[4];
    for (int channel = 0; channel < 4; ++channel) {
        channels[channel] =
            std::clamp(static_cast<int>(std::lround(sum[channel] / kRowScale)), 0, 255);
    }
    // Premultiplied: no colour above its alpha, whatever the rounding did.
    const int alpha = channels[3];
    return static_cast<std::uint32_t>(std::min(channels[0], alpha)) |
           (static_cast<std::uint32_t>(std::min(channels[1], alpha)) << 8) |
           (static_cast<std::uint32_t>(std::min(channels[2], alpha)) << 16) |
           (static_cast<std::uint32_t>(alpha) << 24);
}

} // namespace

void ResamplePart(const PixelView& source, int targetWidth, int targetHeight,
                  const kit::RECT& window, std::uint32_t* out, std::size_t outStride) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0 || width <= 0 ||
        height <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        return;
    }
    if (targetWidth == source.width && targetHeight == source.height) {
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* from = source.pixels +
                                        static_cast<std::size_t>(window.top + y) * source.stride +
                                        window.left;
            std::copy(from, from + width, out + static_cast<std::size_t>(y) * outStride);
        }
        return;
    }
    const std::vector<Taps> columns =
        AxisTaps(source.width, targetWidth, window.left, window.right);
    const std::vector<Taps> rows = AxisTaps(source.height, targetHeight, window.top, window.bottom);
    // Source rows scaled horizontally on first need; those no later target row takes are let go
    // (the rows' taps move down monotonically).
    const int firstRow = rows.front().first;
    std::vector<std::vector<std::uint16_t>> scaled(static_cast<std::size_t>(
        rows.back().first + static_cast<int>(rows.back().weights.size()) - firstRow));
    int released = firstRow;
    for (int y = 0; y < height; ++y) {
        const Taps& tap = rows[static_cast<std::size_t>(y)];
        for (; released < tap.first; ++released) {
            scaled[static_cast<std::size_t>(released - firstRow)] = {};
        }
        std::uint32_t* target = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < tap.weights.size(); ++i) {
                const int sourceRow = tap.first + static_cast<int>(i);
                std::vector<std::uint16_t>& row =
                    scaled[static_cast<std::size_t>(sourceRow - firstRow)];
                if (row.empty()) {
                    row = ScaleRow(source.pixels +
                                       static_cast<std::size_t>(sourceRow) * source.stride,
                                   columns);
                }
                for (int channel = 0; channel < 4; ++channel) {
                    sum[channel] +=
                        tap.weights[i] *
                        row[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(channel)];
                }
            }
            target[x] = PackPixel(sum);
        }
    }
}

} // namespace win32platform
