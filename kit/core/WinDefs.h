// The kit's own definitions of the window-system types and constants its classes are written
// against.
#pragma once

#include <cstdint>

namespace kit {

struct NativeWindow; // a backend's window, opaque to the kit
using HWND = NativeWindow*;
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
enum : UINT {
    MB_OK = 0x0,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
};
enum : int {
    IDOK = 1,
    IDYES = 6,
    IDNO = 7,
};

} // namespace kit
