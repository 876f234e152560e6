// What the control tells its host about a script error on the page, read into one line for the
// kit's diagnostics.
#include "platform/win32/ScriptErrorReport.h"

#include "platform/win32/ComValues.h"

namespace win32platform {
namespace {

using Microsoft::WRL::ComPtr;

// A property of the event object by name: the control puts the error's details there, as
// properties that its type information does not list.
bool ReadProperty(IDispatch& object, const wchar_t* name, Variant& value) {
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    if (FAILED(object.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) {
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return SUCCEEDED(object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                   value.Get(), nullptr, nullptr));
}

std::string TextProperty(IDispatch& object, const wchar_t* name) {
    Variant value;
    return ReadProperty(object, name, value) ? VariantText(value.Get()).ToUtf8() : std::string();
}

std::string NumberProperty(IDispatch& object, const wchar_t* name) {
    Variant value;
    long number = 0;
    return ReadProperty(object, name, value) && VariantNumber(value.Get(), number)
               ? std::to_string(number)
               : std::string();
}

ComPtr<IHTMLEventObj> CurrentEvent(const VARIANT* in) {
    if (in == nullptr || V_VT(in) != VT_UNKNOWN || V_UNKNOWN(in) == nullptr) {
        return nullptr;
    }
    ComPtr<IHTMLDocument2> document;
    ComPtr<IHTMLWindow2> window;
    ComPtr<IHTMLEventObj> event;
    if (FAILED(V_UNKNOWN(in)->QueryInterface(IID_PPV_ARGS(&document))) ||
        FAILED(document->get_parentWindow(&window)) || !window ||
        FAILED(window->get_event(&event))) {
        return nullptr;
    }
    return event;
}

} // namespace

std::string DescribeScriptError(const VARIANT* in) {
    const ComPtr<IHTMLEventObj> event = CurrentEvent(in);
    ComPtr<IDispatch> details;
    if (!event || FAILED(event.As(&details))) {
        return "a script error on the page (the control gave no details)";
    }
    const std::string message = TextProperty(*details.Get(), L"errorMessage");
    const std::string line = NumberProperty(*details.Get(), L"errorLine");
    const std::string character = NumberProperty(*details.Get(), L"errorCharacter");
    const std::string address = TextProperty(*details.Get(), L"errorUrl");
    std::string text = "a script error on the page: " + (message.empty() ? "?" : message);
    if (!address.empty()) {
        text += " in " + address;
    }
    if (!line.empty()) {
        text += ", line " + line;
        if (!character.empty()) {
            text += ", character " + character;
        }
    }
    return text;
}

} // namespace win32platform
