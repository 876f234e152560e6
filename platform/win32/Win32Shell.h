// Hands web and mail addresses to the user's default handlers with ShellExecuteW.
#pragma once

#include <windows.h>

#include "kit/platform/Shell.h"
#include "platform/win32/OleApartment.h"

namespace win32platform {

// Opens only http, https and mailto addresses: ShellExecuteW would also start programs and open
// files and folders, which no address from a page may do. ShellExecuteW may hand the address to
// a shell extension through COM: it is started first in the apartment given (without one, the
// caller has started it).
class Win32Shell final : public kit::IShell {
public:
    explicit Win32Shell(OleApartment* apartment = nullptr) : m_apartment(apartment) {}

    void Open(const kit::CDuiString& address) override;

private:
    OleApartment* m_apartment;
};

} // namespace win32platform
