// How long a window's shape takes to work out from its frame: the login page's colour-keyed
// frame (taken again twice a second while it shows, and on its first frames) and the login
// window's per-pixel-alpha artwork, at 100 % and on a 150 % screen.
#include "kit/window/WindowShape.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t kKey = 0x00FF00;

struct Frame {
    std::vector<std::uint32_t> pixels;
    int width;
    int height;
    kit::ShapeFrame View() const {
        return {pixels, width, height, static_cast<std::size_t>(width)};
    }
};

// A login page: key-colour green around a form panel with rounded fields and a few gaps.
Frame LoginPage(int width, int height) {
    Frame frame{
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF000000u | kKey),
        width, height};
    for (int y = height / 8; y < height * 7 / 8; ++y) {
        for (int x = width / 2; x < width - width / 16; ++x) {
            const bool gap = (y / 24) % 3 == 0 && x % 40 < 3;
            if (!gap) {
                frame.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF203040u;
            }
        }
    }
    return frame;
}

// Artwork with soft, irregular edges: alpha falls to 0 along a wavy outline.
Frame Artwork(int width, int height) {
    Frame frame{std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0u), width,
                height};
    for (int y = 0; y < height; ++y) {
        const int inset = 8 + (y * 7 % 13);
        for (int x = inset; x < width - inset; ++x) {
            frame.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF405060u;
        }
    }
    return frame;
}

void KeyedLoginPage(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 100.0;
    const int width = 576;
    const int height = 355;
    const Frame frame =
        LoginPage(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
    kit::ShapeRequest request;
    request.size = {width, height};
    request.devicePixelRatio = ratio;
    request.colourKeyed = true;
    request.colourKey = kKey;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::ComputeWindowShape(frame.View(), request));
    }
}
BENCHMARK(KeyedLoginPage)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

void AlphaArtwork(benchmark::State& state) {
    const Frame frame = Artwork(997, 595);
    const std::vector<kit::RECT> corners = {
        {4, 0, 993, 1}, {1, 1, 996, 4}, {0, 4, 997, 591}, {1, 591, 996, 594}, {4, 594, 993, 595}};
    kit::ShapeRequest request;
    request.size = {997, 595};
    request.alpha = true;
    request.corners = corners;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::ComputeWindowShape(frame.View(), request));
    }
}
BENCHMARK(AlphaArtwork)->Unit(benchmark::kMicrosecond);

} // namespace
