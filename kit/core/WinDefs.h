// The kit's own definitions of the window-system types and constants its classes are written
// against.
//
// A Win32 backend includes <windows.h> before the kit's headers (tests/windows-header-checks
// compiles every kit header after it):
// - Each group of Win32-named constants, here and in the kit's other headers, stands under
//   `#ifndef` of its first name: where <windows.h> (or <windowsx.h>) came first, the names are its
//   macros, whose values are the kit's. Names Win32 lacks are always the kit's own.
// - <windows.h> names its text functions by macros that pick the A or W variant (SendMessage ->
//   SendMessageW); they would rename the kit's functions and methods of those names in files that
//   include it and not in others. The kit undefines them here, for every header that declares such
//   a name, so that its names are the same everywhere; Win32 code calls the W functions by their
//   full names.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

#undef DefWindowProc
#undef DrawText
#undef GetModuleFileName
#undef MessageBox
#undef PostMessage
#undef SendMessage
#undef SetWindowText
#undef TranslateAccelerator

namespace kit {

// A window's handle: an id that the backend which made the window maps to its own window, so no
// backend type shows above the platform. The empty handle (nullptr) is no window.
class WindowHandle {
public:
    constexpr WindowHandle() = default;
    constexpr WindowHandle(std::nullptr_t) {} // NOLINT: reads as a null handle, as callers expect
    static constexpr WindowHandle FromId(std::uint64_t id) {
        WindowHandle handle;
        handle.m_id = id;
        return handle;
    }
    constexpr std::uint64_t Id() const { return m_id; }
    constexpr explicit operator bool() const { return m_id != 0; }
    friend constexpr bool operator==(WindowHandle, WindowHandle) = default;
    friend constexpr auto operator<=>(WindowHandle, WindowHandle) = default;

private:
    std::uint64_t m_id = 0;
};
using HWND = WindowHandle;
using UINT = unsigned int;

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

// Message box styles and answers.
#ifndef MB_OK
enum : UINT {
    MB_OK = 0x0,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
};
#endif
#ifndef IDOK
enum : int {
    IDOK = 1,
    IDYES = 6,
    IDNO = 7,
};
#endif

} // namespace kit
