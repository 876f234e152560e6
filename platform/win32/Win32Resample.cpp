#include "platform/win32/Win32Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace win32platform {
namespace {

// Horizontal results are kept as whole numbers, channel values times kRowScale: sixteen bits per
// channel keep the fraction that eight would lose before the vertical pass. They are held as
// floats, which hold such numbers exactly, for the vertical pass to weigh without converting.
constexpr int kRowScale = 128;
constexpr int kChannels = 4;

// The source pixels each target pixel of an axis takes, and how much of each: target pixel i
// takes count[i] pixels from first[i], weighed by weights[offset[i]...]; its weights sum to 1.
struct AxisTaps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;
    std::vector<float> weights;
};

// The taps of target pixels [from, to) of an axis scaled from sourceSize to targetSize.
AxisTaps MakeTaps(int sourceSize, int targetSize, int from, int to) {
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double radius = std::max(1.0, 1.0 / scale); // in source pixels
    AxisTaps taps;
    const auto pixels = static_cast<std::size_t>(to - from);
    taps.first.reserve(pixels);
    taps.count.reserve(pixels);
    taps.offset.reserve(pixels);
    for (int target = from; target < to; ++target) {
        const double centre = (target + 0.5) / scale - 0.5;
        const int low = static_cast<int>(std::ceil(centre - radius));
        const int high = static_cast<int>(std::floor(centre + radius));
        // Clamping repeats the edge pixels; their weights add up in the edge's slot.
        int first = std::clamp(low, 0, sourceSize - 1);
        const int last = std::clamp(high, 0, sourceSize - 1);
        std::vector<float> weights(static_cast<std::size_t>(last - first + 1), 0.0f);
        double total = 0.0;
        for (int at = low; at <= high; ++at) {
            const double weight = 1.0 - std::abs(at - centre) / radius;
            if (weight <= 0.0) {
                continue;
            }
            float& slot =
                weights[static_cast<std::size_t>(std::clamp(at, 0, sourceSize - 1) - first)];
            slot += static_cast<float>(weight);
            total += weight;
        }
        if (total <= 0.0) {
            weights.assign(1, 1.0f); // cannot happen with radius >= 1; nearest pixel then
            first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1);
            total = 1.0;
        }
        taps.first.push_back(first);
        taps.count.push_back(static_cast<int>(weights.size()));
        taps.offset.push_back(taps.weights.size());
        for (const float weight : weights) {
            taps.weights.push_back(static_cast<float>(weight / total));
        }
    }
    return taps;
}

// std::lround for the filter's sums, which are never negative: the same results, without a call
// per channel.
int RoundUp(float value) {
    const int whole = static_cast<int>(value);
    return whole + static_cast<int>(value - static_cast<float>(whole) >= 0.5f);
}

// One source row scaled horizontally to the window's columns, four channels a pixel; channels
// holds the row's channels as numbers, four a pixel, for the filter to weigh.
void ScaleRow(const std::uint32_t* row, const AxisTaps& columns, std::vector<float>& channels,
              float* out) {
    // Only the source columns that the window's columns take.
    const int from = columns.first.front();
    const int to = columns.first.back() + columns.count.back();
    float* value = channels.data() + static_cast<std::size_t>(from) * kChannels;
    for (int x = from; x < to; ++x, value += kChannels) {
        const std::uint32_t pixel = row[x];
        value[0] = static_cast<float>(pixel & 0xFF);
        value[1] = static_cast<float>((pixel >> 8) & 0xFF);
        value[2] = static_cast<float>((pixel >> 16) & 0xFF);
        value[3] = static_cast<float>(pixel >> 24);
    }
    const std::size_t width = columns.first.size();
    for (std::size_t x = 0; x < width; ++x) {
        const float* pixel =
            channels.data() + static_cast<std::size_t>(columns.first[x]) * kChannels;
        const float* weight = columns.weights.data() + columns.offset[x];
        float sum[kChannels] = {0, 0, 0, 0};
        for (int i = 0; i < columns.count[x]; ++i, pixel += kChannels) {
            for (int channel = 0; channel < kChannels; ++channel) {
                sum[channel] += weight[i] * pixel[channel];
            }
        }
        for (int channel = 0; channel < kChannels; ++channel) {
            out[x * kChannels + static_cast<std::size_t>(channel)] =
                static_cast<float>(RoundUp(sum[channel] * kRowScale));
        }
    }
}

std::uint32_t PackPixel(const float* sum) {
    int channels[kChannels];
    for (int channel = 0; channel < kChannels; ++channel) {
        channels[channel] = std::clamp(RoundUp(sum[channel] / kRowScale), 0, 255);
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
    const AxisTaps columns = MakeTaps(source.width, targetWidth, window.left, window.right);
    const AxisTaps rows = MakeTaps(source.height, targetHeight, window.top, window.bottom);
    const std::size_t rowValues = static_cast<std::size_t>(width) * kChannels;
    // Each source row is scaled horizontally once, when the first target row takes it; the
    // rows' taps only move down, so a ring as deep as the widest tap holds all a row needs.
    const int depth = *std::max_element(rows.count.begin(), rows.count.end());
    std::vector<float> ring(static_cast<std::size_t>(depth) * rowValues);
    int nextRow = rows.first.front(); // the next source row to scale
    std::vector<float> sums(rowValues);
    std::vector<float> channels(static_cast<std::size_t>(source.width) * kChannels);
    for (int y = 0; y < height; ++y) {
        const int first = rows.first[static_cast<std::size_t>(y)];
        const int count = rows.count[static_cast<std::size_t>(y)];
        nextRow = std::max(nextRow, first);
        for (; nextRow < first + count; ++nextRow) {
            ScaleRow(source.pixels + static_cast<std::size_t>(nextRow) * source.stride, columns,
                     channels, ring.data() + static_cast<std::size_t>(nextRow % depth) * rowValues);
        }
        // Tap by tap over the whole row: each channel's sum still adds its taps in their order.
        std::fill(sums.begin(), sums.end(), 0.0f);
        const float* weight = rows.weights.data() + rows.offset[static_cast<std::size_t>(y)];
        for (int i = 0; i < count; ++i) {
            const float* row =
                ring.data() + static_cast<std::size_t>((first + i) % depth) * rowValues;
            const float w = weight[i];
            for (std::size_t v = 0; v < rowValues; ++v) {
                sums[v] += w * row[v];
            }
        }
        std::uint32_t* target = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < width; ++x) {
            target[x] = PackPixel(sums.data() + static_cast<std::size_t>(x) * kChannels);
        }
    }
}

} // namespace win32platform
