// Memory for whole pictures and window frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kit {

// Large buffers are placed on huge pages where the system offers them: a window-sized picture
// then costs a handful of page faults instead of hundreds, which is most of a first frame's time.
void* AllocatePixels(std::size_t bytes);
// Frees what AllocatePixels gave for the same number of bytes.
void FreePixels(void* pointer, std::size_t bytes) noexcept;

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>& /*other*/) noexcept {}
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocatePixels(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        FreePixels(pointer, count * sizeof(T));
    }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

using PixelVector = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

} // namespace kit
