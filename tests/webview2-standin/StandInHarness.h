// What the stand-in's tests drive it with: the DLL loaded by its path, handlers made from lambdas,
// a message loop run until something happens, the stand-in's log, and a session (environment,
// parent window, controller and view) ready to load pages.
#pragma once

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standintest {

using Microsoft::WRL::ComPtr;

// How long a test waits for something the stand-in does at once; far above what any takes.
constexpr unsigned kWaitLimitMs = 15000;

using CreateWithOptions =
    HRESULT(__stdcall*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using AvailableVersion = HRESULT(__stdcall*)(PCWSTR, LPWSTR*);
using CreateInternal = HRESULT(__stdcall*)(
    bool, int, PCWSTR, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

struct StandInLibrary {
    HMODULE module = nullptr;
    CreateWithOptions createWithOptions = nullptr;
    AvailableVersion availableVersion = nullptr;
    CreateInternal createInternal = nullptr;
    std::string problem; // why it could not be loaded
};

// The stand-in at that path (a Unix path is read on Wine's Z: drive), loaded once per path.
const StandInLibrary& LoadStandIn(const std::wstring& path);
// The built DLL, and WebView2Loader.dll beside this program (as the runner installs it).
std::wstring BuiltStandInPath();
std::wstring LoaderBesideProgram();

// Handlers that forward to a function; Alive() counts those not yet released.
extern std::atomic<int> g_aliveCallbacks;

template <typename Interface, typename... Arguments> class Callback final : public Interface {
public:
    explicit Callback(std::function<HRESULT(Arguments...)> call) : m_call(std::move(call)) {
        ++g_aliveCallbacks;
    }
    ~Callback() { --g_aliveCallbacks; }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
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
    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
        return m_call(arguments...);
    }

private:
    std::function<HRESULT(Arguments...)> m_call;
    std::atomic<ULONG> m_references{1};
};

template <typename Interface, typename... Arguments, typename Function>
ComPtr<Interface> MakeCallback(Function&& function) {
    // Not ComPtr::Attach: MinGW-w64's takes a reference of its own, and the handler would leak.
    Interface* callback = new Callback<Interface, Arguments...>(std::forward<Function>(function));
    ComPtr<Interface> made(callback);
    callback->Release();
    return made;
}

// Runs this thread's messages until done() holds or the wait limit passes; whether it held.
bool PumpUntil(const std::function<bool()>& done, unsigned limitMs = kWaitLimitMs);
void PumpFor(unsigned milliseconds);

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view text);
// An [out] string the stand-in gave, freed.
std::string Take(LPWSTR text);

// The stand-in's log for one test: a file of its own, named in MICROCLIENT_STANDIN_LOG.
class StandInLog {
public:
    StandInLog();
    ~StandInLog();
    StandInLog(const StandInLog&) = delete;
    StandInLog& operator=(const StandInLog&) = delete;

    // The lines as logged: a raised event's ends in " at=<Unix ms>".
    std::vector<std::string> RawLines() const;
    // The lines without the events' times, which differ every run: what the tests compare.
    std::vector<std::string> Lines() const;
    bool Has(std::string_view line) const;
    // Waits until a line equal to line is logged.
    bool WaitFor(std::string_view line, unsigned limitMs = kWaitLimitMs) const;
    // The lines that start with prefix, in order.
    std::vector<std::string> Starting(std::string_view prefix) const;

private:
    std::wstring m_path;
};

// The wall-clock time an event line says it was raised at, in Unix ms; nothing without one.
std::optional<double> RaisedAt(const std::string& line);
// The wall-clock time now, in Unix ms, as the stand-in reads it.
double UnixMsNow();

// A folder of the test's own under the temporary folder, made fresh.
std::wstring FreshFolder(const std::wstring& name);

// The environment a creation completed with.
struct EnvironmentResult {
    bool completed = false;
    HRESULT result = E_PENDING;
    ComPtr<ICoreWebView2Environment> environment;
};
ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>
EnvironmentHandler(EnvironmentResult& into);

// A shown top-level window to put views in.
class ParentWindow {
public:
    ParentWindow();
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

// The view's child window in parent, if there is one.
HWND ViewWindowOf(HWND parent);

// An environment from the loader's export, a controller on a parent window, shown over the
// parent's client area, and its view.
class Session {
public:
    Session();
    // Empty when all went well; else what did not.
    const std::string& Problem() const { return m_problem; }

    // Declared so that the controller goes (and closes the view) before its parent window.
    ParentWindow parent;
    std::wstring folder;
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2_4> view;
    ComPtr<ICoreWebView2Settings3> settings;

private:
    std::string m_problem;
};

// The test site's address (the runner's server), with path appended.
std::wstring Site(std::string_view path);
// The paths the runner's server was asked for, in order.
std::vector<std::string> ServedPaths();

} // namespace standintest
