/*
 * Starts the making of a WebView2 environment and hands the result to callers who may ask before
 * or after it exists. The constructor makes the runtime's creation call, whose answer arrives in
 * Finish. Finish leaves Starting once, for Ready or Failed, then answers the queued callbacks in
 * the order they came. WhenReady queues while Starting and otherwise answers within the call.
 */
#include "platform/win32/webview2/WebView2Environment.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/ComCallback.h"

#include "kit/platform/Diagnostics.h"

#include <utility>

namespace win32platform {

using EnvironmentCreated = ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                       HRESULT, ICoreWebView2Environment*>;

WebView2Environment::WebView2Environment(std::unique_ptr<WebView2Runtime> runtime,
                                         std::wstring userDataFolder)
    : m_runtime(std::move(runtime)), m_userDataFolder(std::move(userDataFolder)) {
    const std::weak_ptr<bool> alive = m_alive;
    const auto handler =
        EnvironmentCreated::Make([this, alive](HRESULT result, ICoreWebView2Environment* made) {
            // The runtime may hold the handler longer than this object lives. The weak copy does
            // not prolong m_alive, so its expiry shows that this is gone.
            if (!alive.expired()) {
                Finish(result, made);
            }
            return S_OK;
        });
    // No options: the runtime's defaults, and its own language.
    const HRESULT started = m_runtime->CreateEnvironment(m_userDataFolder, nullptr, handler.Get());
    if (FAILED(started)) {
        kit::Warn(kit::kWebDiagnostics, "the WebView2 environment of " + ToUtf8(m_runtime->Path()) +
                                            " could not start for the profile " +
                                            ToUtf8(m_userDataFolder) + ": " +
                                            DescribeResult(started));
        m_state = State::Failed;
    }
}

WebView2Environment::~WebView2Environment() = default;

void WebView2Environment::WhenReady(Ready ready) {
    switch (m_state) {
    case State::Starting:
        m_waiting.push_back(std::move(ready));
        return;
    case State::Ready:
        ready(m_environment.Get());
        return;
    case State::Failed:
        ready(nullptr);
        return;
    }
}

void WebView2Environment::Finish(HRESULT result, ICoreWebView2Environment* environment) {
    // The first outcome stands, so a completion that comes after a failed start changes nothing.
    if (m_state != State::Starting) {
        return;
    }
    if (SUCCEEDED(result) && environment != nullptr) {
        m_environment = environment;
        m_state = State::Ready;
    } else {
        // A profile folder that another program holds with other options is one reason.
        kit::Warn(kit::kWebDiagnostics,
                  "the WebView2 environment could not be made for the profile " +
                      ToUtf8(m_userDataFolder) + ": " + DescribeResult(result));
        m_state = State::Failed;
    }
    // The state is settled and the queue moved out before a callback runs, so one that calls
    // WhenReady is answered at once and cannot grow the vector being walked.
    std::vector<Ready> waiting = std::move(m_waiting);
    m_waiting.clear();
    const std::weak_ptr<bool> alive = m_alive;
    for (Ready& ready : waiting) {
        ready(m_state == State::Ready ? m_environment.Get() : nullptr);
        // A callback may destroy this object. The local token outlives it and stops the loop
        // before m_state is read again.
        if (alive.expired()) {
            return;
        }
    }
}

} // namespace win32platform
