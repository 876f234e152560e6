// A COM handler of one Invoke method, answered by a function: what WebView2 calls back with.
#pragma once

#include <windows.h>

#include <unknwn.h>
#include <wrl/client.h>

#include "platform/win32/ComOwnership.h"

#include <atomic>
#include <functional>
#include <utility>

namespace win32platform {

template <class Interface, class... Args> class ComCallback final : public Interface {
public:
    using Function = std::function<HRESULT(Args...)>;

    static Microsoft::WRL::ComPtr<Interface> Make(Function function) {
        return AdoptComObject<Interface>(new ComCallback(std::move(function)));
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = --m_count;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        // Held for the call: the function may drop the last other reference to this handler.
        const Function function = m_function;
        return function ? function(args...) : S_OK;
    }

private:
    explicit ComCallback(Function function) : m_function(std::move(function)) {}
    ~ComCallback() = default;

    std::atomic<ULONG> m_count{1};
    Function m_function;
};

} // namespace win32platform
