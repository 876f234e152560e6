/*
 * Copies a string with its terminator into COM task memory; a failed allocation leaves the out
 * pointer null and returns E_OUTOFMEMORY.
 */
#include "ComObject.h"

#include <objbase.h>

#include <cstring>

namespace standin {

HRESULT CopyOut(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*out, text.c_str(), bytes);
    return S_OK;
}

} // namespace standin
