// The process-wide settings record, filled once at start-up from the configuration resource.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

struct ClientConfig {
    kit::CDuiString loginURL;
    kit::CDuiString playGamekeyWord;
    kit::CDuiString clientName;
    kit::RECT closeRect;
    kit::RECT miniRect;
    kit::RECT loginWebRect;
    kit::SIZE loginFrameSize;
    kit::RECT gwRect;
    kit::RECT czRect;
    kit::RECT ltRect;
    kit::RECT kfRect;
    // Which web engine shows the pages where the platform has more than one (Windows): "auto"
    // (the default, also when empty), "webview2" or "webbrowser".
    kit::CDuiString webEngine;
};

// The one record of the process; never null.
ClientConfig* GetClientConfig();
