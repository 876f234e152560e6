// What the browser control's NavigateError status code means for the kit: an HTTP status or an
// INET_E_* result.
#pragma once

#include "platform/win32/OleHeaders.h"

#include "kit/control/ContentPolicy.h"

namespace win32platform {

kit::LoadFailureKind NavigateErrorKind(long statusCode);

} // namespace win32platform
