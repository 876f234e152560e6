// The kit's paint manager. So far: the process-wide module whose resources the kit uses.
#pragma once

#include "kit/resource/ResourceModule.h"

namespace kit {

// The executable's module: where the kit takes its compiled-in resources from.
using HINSTANCE = const ResourceModule*;

class CPaintManagerUI {
public:
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static void SetResourceDll(HINSTANCE instance);
    static HINSTANCE GetResourceDll();
};

} // namespace kit
