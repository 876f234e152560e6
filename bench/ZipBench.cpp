// How long the launcher spends getting at its skin: opening a skin-sized archive and reading its
// largest picture.
#include "kit/zip/ZipArchive.h"
#include "resources/packer/ZipWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr std::size_t kLargest = 500 * 1024;
constexpr int kSmallMembers = 19;
constexpr std::size_t kSmall = 5 * 1024;

// Picture-like bytes: noisy, yet deflate still finds repeats in them.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        bytes[i] =
            (state >> 28) < 10 && i >= 64 ? bytes[i - 64] : static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

const std::vector<std::uint8_t>& SkinArchive() {
    static const std::vector<std::uint8_t> archive = [] {
        ZipWriter writer;
        writer.Add("loginBg.png", Noise(kLargest, 1));
        for (int i = 0; i < kSmallMembers; ++i) {
            writer.Add("picture" + std::to_string(i) + ".png", Noise(kSmall, 2 + i));
        }
        std::string error;
        auto bytes = writer.Write(error);
        if (!bytes) {
            std::cerr << "ZipBench: " << error << '\n';
            std::abort();
        }
        return *bytes;
    }();
    return archive;
}

void OpenArchive(benchmark::State& state) {
    const auto& bytes = SkinArchive();
    kit::ReadFailure error;
    for (auto _ : state) {
        kit::ZipArchive archive;
        benchmark::DoNotOptimize(archive.Open(std::span<const std::uint8_t>(bytes), error));
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(OpenArchive);

void OpenAndReadLargestMember(benchmark::State& state) {
    const auto& bytes = SkinArchive();
    kit::ReadFailure error;
    for (auto _ : state) {
        kit::ZipArchive archive;
        if (!archive.Open(std::span<const std::uint8_t>(bytes), error)) {
            state.SkipWithError(error.what.c_str());
            break;
        }
        auto content = archive.Read("loginBg.png", error);
        if (!content) {
            state.SkipWithError(error.what.c_str());
            break;
        }
        benchmark::DoNotOptimize(content->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargest));
}
BENCHMARK(OpenAndReadLargestMember)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
