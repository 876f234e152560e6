/*
 * Makes environments and controllers in two steps. Each call first checks its arguments and
 * returns an error directly, without invoking the handler; the real work is then posted to the
 * thread's dispatcher and its outcome goes to the completion handler. CreateEnvironment takes the
 * folder's lock in that later step and builds an Environment, whose controller method posts in the
 * same way through the same dispatcher. The calling thread must therefore run a message loop, or
 * no completion arrives.
 */
#include "Environment.h"

#include "Controller.h"
#include "FolderLock.h"
#include "StandInLog.h"
#include "WebViewCore.h"

#include "platform/win32/Win32Diagnostics.h"

#include <objbase.h>

namespace standin {
namespace {

// The text always has ten characters, which fit the buffer with the terminator: E_FAIL becomes
// "0x80004005".
std::string Hex(HRESULT result) {
    char text[16];
    snprintf(text, sizeof(text), "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

} // namespace

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    LogLine("CreateCoreWebView2Controller");
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (parentWindow == nullptr || !IsWindow(parentWindow)) {
        return E_INVALIDARG;
    }
    ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> completed = handler;
    // The task runs after this call has returned, so it holds its own references to the
    // environment and the handler; the client may release both in the meantime.
    ComPtr<ICoreWebView2Environment> self = this;
    m_dispatcher->Post([completed, self, parentWindow, dispatcher = m_dispatcher] {
        std::shared_ptr<WebViewCore> core;
        // Checked again because the window may have been destroyed between the call and this task.
        HRESULT result = IsWindow(parentWindow)
                             ? WebViewCore::Create(self, dispatcher, parentWindow, &core)
                             : HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
        // Stays empty when creation failed, so the handler then gets the error with a null
        // controller.
        ComPtr<Controller> controller;
        if (SUCCEEDED(result)) {
            controller = Make<Controller>(core);
        }
        LogLine("event ControllerCompleted " + Hex(result));
        // The local reference goes away when the task ends. A handler that wants to keep the
        // controller must add its own reference, or the view closes.
        completed->Invoke(result, controller.Get());
    });
    return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                               ICoreWebView2WebResourceResponse** response) {
    LogLine("CreateWebResourceResponse not implemented");
    // Cleared even on failure, so the client does not go on with an uninitialized pointer.
    if (response != nullptr) {
        *response = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* versionInfo) {
    return CopyOut(m_version, versionInfo);
}

HRESULT Environment::add_NewBrowserVersionAvailable(
    ICoreWebView2NewBrowserVersionAvailableEventHandler* handler, EventRegistrationToken* token) {
    return m_newBrowserVersionAvailable.Add(handler, token);
}

HRESULT Environment::remove_NewBrowserVersionAvailable(EventRegistrationToken token) {
    return m_newBrowserVersionAvailable.Remove(token);
}

HRESULT CreateEnvironment(const wchar_t* entry, const wchar_t* userDataFolder,
                          ICoreWebView2EnvironmentOptions* options, std::wstring version,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // A null folder becomes an empty one, so the single check below refuses both.
    const std::wstring folder = userDataFolder != nullptr ? userDataFolder : L"";
    LogLine(Utf8(entry) + " " + Utf8(folder));
    if (handler == nullptr) {
        return E_POINTER;
    }
    // The client always names its own folder; the real runtime's default (beside the
    // executable) is not one the stand-in plays.
    if (folder.empty()) {
        Warn(Utf8(entry) + ": no user data folder given");
        return E_INVALIDARG;
    }
    if (options != nullptr) {
        LPWSTR arguments = nullptr;
        if (SUCCEEDED(options->get_AdditionalBrowserArguments(&arguments)) &&
            arguments != nullptr) {
            LogLine("arguments " + Utf8(arguments));
            // The options object allocated the string and, by COM's rule, the caller frees it.
            CoTaskMemFree(arguments);
        }
    }
    std::shared_ptr<Dispatcher> dispatcher = Dispatcher::ForThisThread();
    if (!dispatcher) {
        return E_FAIL;
    }
    ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> completed = handler;
    // Copies the folder because the caller's pointer need only be valid during the call. Capturing
    // the dispatcher keeps it alive until the task runs, since the per-thread map holds it weakly;
    // afterwards the environment holds it.
    dispatcher->Post([completed, folder, version, dispatcher] {
        // A lock failure arises after S_OK was returned, so it can reach the client only through
        // the handler.
        const HRESULT locked = HoldFolderLock(folder);
        if (FAILED(locked)) {
            LogLine("environment " + Utf8(folder) + " failed " + Hex(locked));
            completed->Invoke(locked, nullptr);
            return;
        }
        LogLine("environment " + Utf8(folder));
        const auto environment = Make<Environment>(dispatcher, folder, version);
        completed->Invoke(S_OK, environment.Get());
    });
    return S_OK;
}

} // namespace standin
