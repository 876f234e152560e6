// The keyboard's state as the kit's browser seam names it.
#pragma once

#include <cstdint>

namespace win32platform {

// Shift, Ctrl, Alt and the Windows keys as they are held while a key arrives, in the kit's bits.
std::uint32_t HeldModifiers();

} // namespace win32platform
