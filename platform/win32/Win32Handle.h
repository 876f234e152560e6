// The kit's window handles on Windows: a handle's id is the native window's own value, so either
// turns into the other without a table.
#pragma once

#include <windows.h>

#include "kit/core/WinDefs.h"

#include <cstdint>

namespace win32platform {

inline ::HWND ToNative(kit::HWND window) {
    return reinterpret_cast<::HWND>(static_cast<std::uintptr_t>(window.Id()));
}

inline kit::HWND FromNative(::HWND window) {
    return kit::HWND::FromId(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace win32platform
