// The running executable as a file.
#pragma once

#include "kit/string/CDuiString.h"

namespace kit {

// Full path of the running executable; empty when the system cannot tell.
CDuiString GetModuleFileName();

} // namespace kit
