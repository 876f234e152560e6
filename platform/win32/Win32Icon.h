// Icons (windows', the notification area's) from the kit's pictures.
#pragma once

#include <windows.h>

#include "kit/platform/Painter.h"

namespace win32platform {

// A size × size icon of the picture, scaled smoothly, with its alpha; null (after saying why)
// when none can be made. The caller destroys it (DestroyIcon).
HICON MakeIcon(const kit::TImageInfo& picture, int size);

} // namespace win32platform
