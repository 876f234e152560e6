// A look at each message before the loop translates and dispatches it: a hosted control takes
// its own keys (Tab, accelerators) this way.
#pragma once

#include <windows.h>

namespace win32platform {

class IMessageFilter {
public:
    // True when the filter took the message: it is neither translated nor dispatched.
    virtual bool PreTranslate(MSG& message) = 0;

protected:
    ~IMessageFilter() = default;
};

} // namespace win32platform
