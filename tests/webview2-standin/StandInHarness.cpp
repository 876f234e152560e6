#include "StandInHarness.h"

#include "platform/win32/Win32Text.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <shlobj.h>

namespace standintest {
namespace {

constexpr wchar_t kParentClass[] = L"StandInTestParent";
constexpr SIZE kParentSize{820, 640};
// The longest PumpUntil sleeps before it tests its condition again, so a change that arrives
// without a window message, such as a new log line, is still noticed.
constexpr unsigned kPumpSliceMs = 20;
constexpr unsigned kMessagesPerSlice = 200;
constexpr char kEventPrefix[] = "event ";
constexpr char kTimeField[] = " at=";
// FILETIME counts 100 ns from 1601; Unix time counts from 1970.
constexpr double kFileTimeTicksPerMs = 10000;
constexpr unsigned long long kFileTimeAtUnixEpoch = 116444736000000000ULL;

// An absolute Unix path gets Wine's drive for the host's root: /tmp/a.dll becomes Z:/tmp/a.dll.
// Windows paths and the empty string pass through unchanged.
std::wstring OnWine(std::wstring path) {
    if (!path.empty() && path.front() == L'/') {
        path = L"Z:" + path;
    }
    return path;
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring Variable(const wchar_t* name) {
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it, so the resize drops the terminator. An unset variable and an empty
    // one both come back as an empty string.
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring value(needed, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), needed));
    return value;
}

} // namespace

std::atomic<int> g_aliveCallbacks{0};

std::string Utf8(std::wstring_view text) {
    return win32platform::ToUtf8(text);
}

std::wstring Wide(std::string_view text) {
    return win32platform::ToWide(text);
}

// Takes ownership: the text is released with CoTaskMemFree, so the caller must not touch the
// pointer again. Null becomes the visible text (null), which keeps a missing string apart from an
// empty one in a comparison.
std::string Take(LPWSTR text) {
    if (text == nullptr) {
        return "(null)";
    }
    std::string taken = Utf8(text);
    CoTaskMemFree(text);
    return taken;
}

const StandInLibrary& LoadStandIn(const std::wstring& path) {
    // Callers keep references into this map, which is sound because adding to a std::map does not
    // move its elements. The modules are not unloaded here, so the function pointers stay usable.
    static std::map<std::wstring, StandInLibrary> loaded;
    const auto found = loaded.find(path);
    if (found != loaded.end()) {
        return found->second;
    }
    // The entry is made before loading, so a failure is remembered too: a second call with the
    // same path returns the same problem without trying again.
    StandInLibrary& library = loaded[path];
    library.module = LoadLibraryW(OnWine(path).c_str());
    if (library.module == nullptr) {
        library.problem =
            "LoadLibraryW " + Utf8(path) + " failed: error " + std::to_string(GetLastError());
        return library;
    }
    library.createWithOptions = reinterpret_cast<CreateWithOptions>(reinterpret_cast<void*>(
        GetProcAddress(library.module, "CreateCoreWebView2EnvironmentWithOptions")));
    library.availableVersion = reinterpret_cast<AvailableVersion>(reinterpret_cast<void*>(
        GetProcAddress(library.module, "GetAvailableCoreWebView2BrowserVersionString")));
    library.createInternal = reinterpret_cast<CreateInternal>(reinterpret_cast<void*>(
        GetProcAddress(library.module, "CreateWebViewEnvironmentWithOptionsInternal")));
    if (library.createWithOptions == nullptr || library.availableVersion == nullptr ||
        library.createInternal == nullptr) {
        library.problem = Utf8(path) + " lacks one of the three exports";
    }
    return library;
}

std::wstring BuiltStandInPath() {
    return Wide(MICROCLIENT_STANDIN_DLL);
}

std::wstring LoaderBesideProgram() {
    return ProgramFolder() + L"\\WebView2Loader.dll";
}

bool PumpUntil(const std::function<bool()>& done, unsigned limitMs) {
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    // The condition is tested before the clock, so something that came true during the last slice
    // still counts as success. Handlers may run inside DispatchMessageW below, which is how done()
    // can change while this function waits.
    while (!done()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        // With no handles to wait for, this sleeps until input arrives or the slice ends. Messages
        // left over by the cap below are therefore picked up at most one slice later.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSliceMs, QS_ALLINPUT);
        // A page that keeps the stand-in busy must not keep the wait from ending.
        MSG message;
        for (unsigned handled = 0;
             handled < kMessagesPerSlice && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
             ++handled) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void PumpFor(unsigned milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    // The limit lies one slice beyond the wanted time so that the condition normally ends the
    // wait: for 100 ms, the condition holds at 100 and the limit is 120.
    PumpUntil([&] { return GetTickCount64() >= until; }, milliseconds + kPumpSliceMs);
}

StandInLog::StandInLog() {
    static int made = 0;
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    // The process id and counter keep names apart between test programs and within one, as in
    // standin-log-1234-2.txt. A file left by an earlier process with the same id is deleted first.
    m_path = std::wstring(temporary) + L"standin-log-" + std::to_wstring(GetCurrentProcessId()) +
             L"-" + std::to_wstring(++made) + L".txt";
    DeleteFileW(m_path.c_str());
    // The DLL reads this variable for each line it logs, so the newest StandInLog receives the
    // lines even from a DLL loaded long before.
    SetEnvironmentVariableW(L"MICROCLIENT_STANDIN_LOG", m_path.c_str());
}

StandInLog::~StandInLog() {
    // Clears the variable instead of restoring an earlier value, so logging stops even if another
    // StandInLog is still alive.
    SetEnvironmentVariableW(L"MICROCLIENT_STANDIN_LOG", nullptr);
}

std::vector<std::string> StandInLog::RawLines() const {
    std::vector<std::string> lines;
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return lines;
    }
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    CloseHandle(file);
    size_t start = 0;
    // Text after the last newline is left out, so an entry that is not yet complete is not
    // returned as a line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::vector<std::string> StandInLog::Lines() const {
    std::vector<std::string> lines = RawLines();
    for (std::string& line : lines) {
        if (RaisedAt(line)) {
            line.erase(line.rfind(kTimeField));
        }
    }
    return lines;
}

std::optional<double> RaisedAt(const std::string& line) {
    // The last " at=" is taken because an event's own text may contain one. "event X
    // at=1700000000000.250" gives 1700000000000.25, while "event X at=noon" gives nothing, as only
    // digits and dots may follow.
    const size_t field = line.rfind(kTimeField);
    if (line.rfind(kEventPrefix, 0) != 0 || field == std::string::npos) {
        return std::nullopt;
    }
    const std::string value = line.substr(field + std::strlen(kTimeField));
    if (value.empty() || value.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    return std::strtod(value.c_str(), nullptr);
}

double UnixMsNow() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // The epoch is subtracted while the count is still an integer: a double holds whole numbers
    // exactly up to about 9e15, and the raw count is above 1.1e17. The smaller difference loses
    // less in the conversion.
    return static_cast<double>(ticks - kFileTimeAtUnixEpoch) / kFileTimeTicksPerMs;
}

bool StandInLog::Has(std::string_view line) const {
    for (const std::string& logged : Lines()) {
        if (logged == line) {
            return true;
        }
    }
    return false;
}

bool StandInLog::WaitFor(std::string_view line, unsigned limitMs) const {
    return PumpUntil([&] { return Has(line); }, limitMs);
}

std::vector<std::string> StandInLog::Starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& logged : Lines()) {
        if (logged.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(logged);
        }
    }
    return found;
}

// The counter makes two calls with the same name give two folders, such as standin-session-1234-1
// and standin-session-1234-2.
std::wstring FreshFolder(const std::wstring& name) {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    static int made = 0;
    const std::wstring folder = std::wstring(temporary) + L"standin-" + name + L"-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++made);
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return folder;
}

ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>
EnvironmentHandler(EnvironmentResult& into) {
    return MakeCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                        ICoreWebView2Environment*>(
        [&into](HRESULT result, ICoreWebView2Environment* environment) {
            into.completed = true;
            into.result = result;
            into.environment = environment;
            return S_OK;
        });
}

ParentWindow::ParentWindow() {
    // A window class can be registered once per process, so the static runs this for the first
    // ParentWindow and later ones reuse the outcome. If it failed, the window stays null.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kParentClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (registered) {
        m_window = CreateWindowExW(0, kParentClass, L"stand-in test", WS_OVERLAPPEDWINDOW, 0, 0,
                                   kParentSize.cx, kParentSize.cy, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        ShowWindow(m_window, SW_SHOWNORMAL);
        UpdateWindow(m_window);
    }
}

ParentWindow::~ParentWindow() {
    // The window may already have been destroyed by other means, in which case there is nothing
    // left to do.
    if (m_window != nullptr && IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
}

HWND ViewWindowOf(HWND parent) {
    return FindWindowExW(parent, nullptr, L"StandInWebView", nullptr);
}

// Each step needs the one before it, so the first failure records its reason and returns, leaving
// the later pointers null.
Session::Session() : folder(FreshFolder(L"session")) {
    const StandInLibrary& library = LoadStandIn(BuiltStandInPath());
    if (!library.problem.empty()) {
        m_problem = library.problem;
        return;
    }
    EnvironmentResult made;
    HRESULT result =
        library.createWithOptions(nullptr, folder.c_str(), nullptr, EnvironmentHandler(made).Get());
    // A call that failed outright is not waited for. Otherwise both the completion and the result
    // it carried are checked.
    if (FAILED(result) || !PumpUntil([&] { return made.completed; }) || FAILED(made.result)) {
        m_problem = "no environment: " + std::to_string(result) + "/" + std::to_string(made.result);
        return;
    }
    environment = made.environment;
    bool completed = false;
    result = environment->CreateCoreWebView2Controller(
        parent.Get(),
        MakeCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                     ICoreWebView2Controller*>([&](HRESULT created,
                                                   ICoreWebView2Controller* given) {
            completed = true;
            // From here on result holds the completion's outcome in place of the call's, so the
            // check below covers what the handler was told.
            result = created;
            controller = given;
            return S_OK;
        }).Get());
    if (!PumpUntil([&] { return completed; }) || FAILED(result) || !controller) {
        m_problem = "no controller: " + std::to_string(result);
        return;
    }
    ComPtr<ICoreWebView2> plain;
    controller->get_CoreWebView2(&plain);
    // The wider interface is asked for because the tests use its later members, such as
    // add_DownloadStarting.
    if (!plain || FAILED(plain.As(&view))) {
        m_problem = "the controller gives no ICoreWebView2_4";
        return;
    }
    ComPtr<ICoreWebView2Settings> plainSettings;
    view->get_Settings(&plainSettings);
    if (!plainSettings || FAILED(plainSettings.As(&settings))) {
        m_problem = "the view gives no ICoreWebView2Settings3";
        return;
    }
    RECT client{};
    GetClientRect(parent.Get(), &client);
    controller->put_Bounds(client);
    controller->put_IsVisible(TRUE);
}

std::wstring Site(std::string_view path) {
    // The two parts are joined as they stand, so callers supply the slash, as in /plain.html.
    return Variable(L"MICROCLIENT_STANDIN_SITE") + Wide(path);
}

std::vector<std::string> ServedPaths() {
    std::vector<std::string> paths;
    const std::wstring record = OnWine(Variable(L"MICROCLIENT_STANDIN_SERVED"));
    if (record.empty()) {
        return paths;
    }
    HANDLE file = CreateFileW(record.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return paths;
    }
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    CloseHandle(file);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        paths.push_back(text.substr(start, end - start));
    }
    return paths;
}

} // namespace standintest
