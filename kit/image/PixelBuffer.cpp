#include "kit/image/PixelBuffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::align_val_t kHugePageAlignment{kHugePage};
// Below this a huge page would waste more than it saves.
constexpr std::size_t kHugeThreshold = kHugePage / 2;

// Whole huge pages, so that the advice covers nothing but the buffer's own memory.
std::size_t HugePagesFor(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocatePixels(std::size_t bytes) {
    if (bytes < kHugeThreshold) {
        return ::operator new(bytes);
    }
    // Aligned to a huge page by the aligned operator new (std::aligned_alloc is missing from
    // Windows' C runtime); the advice to back it by huge pages is Linux's, and only advice.
    const std::size_t rounded = HugePagesFor(bytes);
    void* pointer = ::operator new(rounded, kHugePageAlignment);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(pointer, rounded, MADV_HUGEPAGE); // failure changes nothing
#endif
    return pointer;
}

void FreePixels(void* pointer, std::size_t bytes) noexcept {
    if (bytes < kHugeThreshold) {
        ::operator delete(pointer);
    } else {
        ::operator delete(pointer, kHugePageAlignment);
    }
}

} // namespace kit
