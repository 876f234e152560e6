#include "kit/image/PixelBuffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Below this a huge page would waste more than it saves.
constexpr std::size_t kHugeThreshold = kHugePage / 2;

} // namespace

void* AllocatePixels(std::size_t bytes) {
    void* pointer = nullptr;
    if (bytes >= kHugeThreshold) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        pointer = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (pointer != nullptr) {
            madvise(pointer, rounded, MADV_HUGEPAGE); // advice only: failure changes nothing
        }
#endif
    } else {
        pointer = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void FreePixels(void* pointer) noexcept {
    std::free(pointer);
}

} // namespace kit
