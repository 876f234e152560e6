// The environment both entry points make: a user data folder held by its lock, the version the
// runtime reports, and the controllers it makes for parent windows.
#pragma once

#include "ComObject.h"
#include "Dispatcher.h"
#include "EventList.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>
#include <string>

namespace standin {

class Environment final : public ComObject<ICoreWebView2Environment, ICoreWebView2Environment> {
public:
    Environment(std::shared_ptr<Dispatcher> dispatcher, std::wstring userDataFolder,
                std::wstring version)
        : m_dispatcher(std::move(dispatcher)), m_userDataFolder(std::move(userDataFolder)),
          m_version(std::move(version)) {}

    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
    HRESULT STDMETHODCALLTYPE
    add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) override;

private:
    std::shared_ptr<Dispatcher> m_dispatcher;
    std::wstring m_userDataFolder;
    std::wstring m_version;
    EventList m_newBrowserVersionAvailable{"NewBrowserVersionAvailable"};
};

// Both entry points' work: checks, then later the folder's lock and the completion.
HRESULT CreateEnvironment(const wchar_t* entry, const wchar_t* userDataFolder,
                          ICoreWebView2EnvironmentOptions* options, std::wstring version,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

} // namespace standin
