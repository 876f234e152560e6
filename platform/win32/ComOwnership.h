// Our own COM objects start with a count of one, which their first holder takes over.
#pragma once

#include <wrl/client.h>

namespace win32platform {

// The holder of a COM object just made with a count of one. MinGW's ComPtr::Attach adds a
// reference of its own, unlike the SDK's, so an object attached would never be freed.
template <class Interface> Microsoft::WRL::ComPtr<Interface> AdoptComObject(Interface* made) {
    Microsoft::WRL::ComPtr<Interface> holder;
    *holder.ReleaseAndGetAddressOf() = made;
    return holder;
}

} // namespace win32platform
