// The run's one WebView2 environment (the engine's browser process and profile), made in the
// background while the first window shows; the views wait for it.
#pragma once

#include "platform/win32/webview2/WebView2Interfaces.h"
#include "platform/win32/webview2/WebView2Runtime.h"

#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win32platform {

class WebView2Environment {
public:
    // Starts making the environment with its profile in userDataFolder; a start that fails is
    // reported, and the environment is then failed from the outset.
    WebView2Environment(std::unique_ptr<WebView2Runtime> runtime, std::wstring userDataFolder);
    ~WebView2Environment();
    WebView2Environment(const WebView2Environment&) = delete;
    WebView2Environment& operator=(const WebView2Environment&) = delete;

    // ready hears of the environment, from the message loop, once it is there (at once when it
    // is), or null when it could not be made.
    using Ready = std::function<void(ICoreWebView2Environment*)>;
    void WhenReady(Ready ready);

    bool Failed() const { return m_state == State::Failed; }
    const std::wstring& UserDataFolder() const { return m_userDataFolder; }

private:
    enum class State { Starting, Ready, Failed };
    void Finish(HRESULT result, ICoreWebView2Environment* environment);

    std::unique_ptr<WebView2Runtime> m_runtime;
    std::wstring m_userDataFolder;
    State m_state = State::Starting;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> m_environment;
    std::vector<Ready> m_waiting;
    // Expires with the environment: the runtime may answer after the host has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace win32platform
