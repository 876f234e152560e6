// COM's strings and variants, owned, and turned into the kit's strings and diagnostics text.
#include "platform/win32/ComValues.h"

#include <cwchar>
#include <string_view>

namespace win32platform {

Bstr::Bstr(const kit::CDuiString& text)
    : m_text(::SysAllocStringLen(ToWide(text), static_cast<UINT>(text.GetLength()))) {}

Bstr::~Bstr() {
    ::SysFreeString(m_text);
}

BSTR* Bstr::Receive() {
    ::SysFreeString(m_text);
    m_text = nullptr;
    return &m_text;
}

BSTR Bstr::Release() {
    BSTR text = m_text;
    m_text = nullptr;
    return text;
}

Variant::Variant() {
    ::VariantInit(&m_value);
}

Variant::~Variant() {
    ::VariantClear(&m_value);
}

kit::CDuiString FromWide(const wchar_t* text) {
    return text == nullptr ? kit::CDuiString() : FromWide(text, std::wcslen(text));
}

kit::CDuiString FromWide(const wchar_t* text, std::size_t length) {
    if (text == nullptr) {
        return {};
    }
    return kit::CDuiString(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

namespace {

// The value itself, looking through a reference to a variant.
const VARIANT* Referenced(const VARIANT* value) {
    if (value != nullptr && V_VT(value) == (VT_BYREF | VT_VARIANT)) {
        return V_VARIANTREF(value);
    }
    return value;
}

} // namespace

kit::CDuiString VariantText(const VARIANT* value) {
    value = Referenced(value);
    if (value == nullptr) {
        return {};
    }
    if (V_VT(value) == VT_BSTR) {
        return FromWide(V_BSTR(value), ::SysStringLen(V_BSTR(value)));
    }
    if (V_VT(value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(value) != nullptr) {
        return FromWide(*V_BSTRREF(value), ::SysStringLen(*V_BSTRREF(value)));
    }
    return {};
}

bool VariantNumber(const VARIANT* value, long& number) {
    value = Referenced(value);
    if (value == nullptr) {
        return false;
    }
    Variant converted;
    // The source is only read, whatever the declaration says.
    if (FAILED(::VariantChangeType(converted.Get(), const_cast<VARIANT*>(value), 0, VT_I4))) {
        return false;
    }
    number = V_I4(converted.Get());
    return true;
}

} // namespace win32platform
