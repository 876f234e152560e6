#include "app/WebLink.h"

#include "kit/platform/Shell.h"

bool IsWebAddress(const kit::CDuiString& address) {
    return address.Left(7).CompareNoCase(u"http://") == 0 ||
           address.Left(8).CompareNoCase(u"https://") == 0;
}

void OpenWebLink(const kit::CDuiString& address) {
    if (!IsWebAddress(address) || kit::GetShell() == nullptr) {
        return;
    }
    kit::GetShell()->Open(address);
}
