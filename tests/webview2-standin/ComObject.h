// Reference counting and QueryInterface for the stand-in's COM objects. Each object implements one
// chain of interfaces (ICoreWebView2_4 down to ICoreWebView2, say) and answers for every link.
#pragma once

#include <windows.h>

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <string>
#include <utility>

namespace standin {

using Microsoft::WRL::ComPtr;

template <typename Primary, typename... Answered> class ComObject : public Primary {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || ((iid == __uuidof(Answered)) || ...)) {
            *object = static_cast<Primary*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> m_references{1};
};

// A new object, owned by the pointer returned (its first reference).
template <typename Object, typename... Arguments> ComPtr<Object> Make(Arguments&&... arguments) {
    // Not ComPtr::Attach: MinGW-w64's takes a reference of its own, and the object would leak.
    Object* object = new Object(std::forward<Arguments>(arguments)...);
    ComPtr<Object> made(object);
    object->Release();
    return made;
}

// An [out] value.
template <typename Value, typename Out> HRESULT GiveOut(Value value, Out* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = static_cast<Out>(value);
    return S_OK;
}

// A copy for an [out] string parameter: the caller frees it with CoTaskMemFree.
HRESULT CopyOut(const std::wstring& text, LPWSTR* out);

} // namespace standin
