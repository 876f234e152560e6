// The view's settings: every value kept as set, starting from the real runtime's defaults (all on).
#pragma once

#include "ComObject.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <functional>
#include <memory>
#include <string>

namespace standin {

// Kept apart from the COM object, so the values can be shared and outlive any one Settings. Get
// and Put reach the bool fields through pointers to members, so a new switch needs a bool field
// here and a pair of accessors.
struct SettingValues {
    bool isScriptEnabled = true;
    bool isWebMessageEnabled = true;
    bool areDefaultScriptDialogsEnabled = true;
    bool isStatusBarEnabled = true;
    bool areDevToolsEnabled = true;
    bool areDefaultContextMenusEnabled = true;
    bool areHostObjectsAllowed = true;
    bool isZoomControlEnabled = true;
    bool isBuiltInErrorPageEnabled = true;
    bool areBrowserAcceleratorKeysEnabled = true;
    // A fixed default in the form of an Edge user agent, in force until put_UserAgent replaces it.
    std::wstring userAgent =
        L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
        L"like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91";
};

// ICoreWebView2Settings3 extends the second interface, which extends the first, so one set of
// overrides answers for all three. Two objects made over the same values see each other's changes.
class Settings final : public ComObject<ICoreWebView2Settings3, ICoreWebView2Settings,
                                        ICoreWebView2Settings2, ICoreWebView2Settings3> {
public:
    // closed: whether the view is gone, after which every call fails.
    Settings(std::shared_ptr<SettingValues> values, std::function<bool()> closed)
        : m_values(std::move(values)), m_closed(std::move(closed)) {}

    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override;
    // This pair belongs to ICoreWebView2Settings2 and the next to ICoreWebView2Settings3. The
    // interfaces fix the vtable order, not the order of these overrides.
    HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override;

private:
    HRESULT Get(bool SettingValues::*field, BOOL* value) const;
    HRESULT Put(bool SettingValues::*field, const char* name, BOOL value);

    // Must not be null: the accessors dereference it unchecked while the view is open.
    std::shared_ptr<SettingValues> m_values;
    // Asked anew on each call, so closing takes effect at once on objects already handed out. It
    // must hold a callable, as an empty std::function throws when called.
    std::function<bool()> m_closed;
};

} // namespace standin
