// Handing documents to the user's own programs.
#pragma once

#include "kit/string/CDuiString.h"

namespace kit {

class IShell {
public:
    virtual ~IShell() = default;
    // Opens the address with the user's default handler; the outcome is not reported.
    virtual void Open(const CDuiString& address) = 0;
};

void SetShell(IShell* shell);
IShell* GetShell();

} // namespace kit
