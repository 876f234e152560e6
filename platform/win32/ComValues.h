// COM's strings and variants, owned, and turned into the kit's strings and diagnostics text.
#pragma once

#include "platform/win32/OleHeaders.h"
#include "platform/win32/Win32Text.h"

#include "kit/string/CDuiString.h"

#include <string>

namespace win32platform {

// An owned BSTR, freed with SysFreeString.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const kit::CDuiString& text);
    ~Bstr();
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return m_text; }
    // For calls that hand back a new string: whatever was held is freed first.
    BSTR* Receive();
    // Passes the string on to its new owner.
    BSTR Release();

private:
    BSTR m_text = nullptr;
};

// An owned VARIANT, cleared with VariantClear.
class Variant {
public:
    Variant();
    ~Variant();
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* Get() { return &m_value; }
    const VARIANT& Value() const { return m_value; }

private:
    VARIANT m_value;
};

kit::CDuiString FromWide(const wchar_t* text);
kit::CDuiString FromWide(const wchar_t* text, std::size_t length);

// The BSTR a variant holds, also through a reference; empty for anything else.
kit::CDuiString VariantText(const VARIANT* value);
// The number a variant holds, also through a reference; false when it holds none.
bool VariantNumber(const VARIANT* value, long& number);

} // namespace win32platform
