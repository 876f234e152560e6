// The web browser control's document mode for this executable: IE11 edge mode, through the
// current user's browser-emulation feature control, set while the client runs.
#include "platform/win32/BrowserEmulation.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include "kit/platform/Diagnostics.h"

#include <cwctype>
#include <vector>

namespace win32platform {
namespace {

constexpr wchar_t kEmulationKey[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl"
                                    L"\\FEATURE_BROWSER_EMULATION";
constexpr char kEmulationKeyName[] =
    "HKCU\\Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
// IE11 edge mode: the newest document mode the control has, whatever the page declares.
constexpr DWORD kEdgeMode = 11001;
// How long a copy waits for another that is writing or removing the value.
constexpr DWORD kLockWaitMilliseconds = 5000;

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (m_key != nullptr) {
            ::RegCloseKey(m_key);
        }
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY* Receive() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::wstring ExecutableFileName() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            const std::wstring full(path.data(), length);
            const std::size_t slash = full.find_last_of(L"\\/");
            return slash == std::wstring::npos ? full : full.substr(slash + 1);
        }
        path.resize(path.size() * 2);
    }
}

// Object names of the user's session for one executable name; a name may hold no backslash.
std::wstring ObjectName(const std::wstring& valueName, const wchar_t* what) {
    std::wstring name = L"microclient.browser-emulation.";
    for (const wchar_t c : valueName) {
        name += c == L'\\' ? L'_' : static_cast<wchar_t>(std::towlower(c));
    }
    return name + what;
}

void WarnRegistry(const std::string& call, const std::wstring& valueName, LSTATUS status) {
    kit::Warn(kit::kWebDiagnostics, call + " failed for " + kEmulationKeyName + "\\" +
                                        ToUtf8(valueName) + ": " +
                                        DescribeError(static_cast<DWORD>(status)));
}

} // namespace

BrowserEmulation::Lock::Lock(HANDLE mutex) : m_mutex(mutex) {
    if (m_mutex == nullptr) {
        return;
    }
    const DWORD waited = ::WaitForSingleObject(m_mutex, kLockWaitMilliseconds);
    // An abandoned lock is held all the same: the copy that had it has gone.
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

BrowserEmulation::Lock::~Lock() {
    if (m_held) {
        ::ReleaseMutex(m_mutex);
    }
}

BrowserEmulation::BrowserEmulation() : m_valueName(ExecutableFileName()) {
    if (m_valueName.empty()) {
        kit::Warn(kit::kWebDiagnostics,
                  "GetModuleFileNameW failed: " + DescribeError(::GetLastError()) +
                      "; pages show in the control's IE7 mode");
        return;
    }
    const std::wstring lockName = ObjectName(m_valueName, L".lock");
    const std::wstring stateName = ObjectName(m_valueName, L".state");
    m_mutex = ::CreateMutexW(nullptr, FALSE, lockName.c_str());
    if (m_mutex == nullptr) {
        kit::Warn(kit::kWebDiagnostics, "CreateMutexW failed for \"" + ToUtf8(lockName) +
                                            "\": " + DescribeError(::GetLastError()));
        return;
    }
    m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     sizeof(kit::SettingWhileRunning), stateName.c_str());
    if (m_mapping != nullptr) {
        m_shared = static_cast<kit::SettingWhileRunning*>(
            ::MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, sizeof(kit::SettingWhileRunning)));
    }
    if (m_shared == nullptr) {
        kit::Warn(kit::kWebDiagnostics, "CreateFileMappingW or MapViewOfFile failed for \"" +
                                            ToUtf8(stateName) +
                                            "\": " + DescribeError(::GetLastError()));
        return;
    }
    const Lock lock(m_mutex);
    if (!lock.Held()) {
        kit::Warn(kit::kWebDiagnostics, "another copy kept \"" + ToUtf8(lockName) +
                                            "\" too long: the document mode is left as it is");
        return;
    }
    const bool found = FindValue();
    m_counted = true;
    if (kit::SettingStarts(*m_shared, found)) {
        WriteValue();
    } else {
        kit::Note(kit::kWebDiagnostics, std::string(kEmulationKeyName) + "\\" +
                                            ToUtf8(m_valueName) +
                                            " is already there: kept as it is");
    }
}

BrowserEmulation::~BrowserEmulation() {
    if (m_counted) {
        const Lock lock(m_mutex);
        if (!lock.Held()) {
            kit::Warn(kit::kWebDiagnostics,
                      "another copy kept the document mode's lock too long: " +
                          std::string(kEmulationKeyName) + "\\" + ToUtf8(m_valueName) +
                          " stays until the user logs off");
        } else if (kit::SettingEnds(*m_shared)) {
            RemoveValue();
        } else {
            kit::Note(kit::kWebDiagnostics, std::string(kEmulationKeyName) + "\\" +
                                                ToUtf8(m_valueName) +
                                                " stays: another copy runs, or it was not ours");
        }
    }
    if (m_shared != nullptr) {
        ::UnmapViewOfFile(m_shared);
    }
    if (m_mapping != nullptr) {
        ::CloseHandle(m_mapping);
    }
    if (m_mutex != nullptr) {
        ::CloseHandle(m_mutex);
    }
}

bool BrowserEmulation::FindValue() const {
    RegistryKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS) {
        return false;
    }
    return ::RegQueryValueExW(key.Get(), m_valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// A key made here is volatile: the system drops it at log-off, whatever becomes of the client.
// A key that is already there stays as it is.
void BrowserEmulation::WriteValue() const {
    RegistryKey key;
    DWORD disposition = 0;
    LSTATUS status =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, REG_OPTION_VOLATILE,
                          KEY_SET_VALUE, nullptr, key.Receive(), &disposition);
    if (status != ERROR_SUCCESS) {
        WarnRegistry("RegCreateKeyExW", m_valueName, status);
        return;
    }
    const DWORD mode = kEdgeMode;
    status = ::RegSetValueExW(key.Get(), m_valueName.c_str(), 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&mode), sizeof mode);
    if (status != ERROR_SUCCESS) {
        WarnRegistry("RegSetValueExW", m_valueName, status);
        return;
    }
    kit::Note(kit::kWebDiagnostics,
              std::string(kEmulationKeyName) + "\\" + ToUtf8(m_valueName) + " = " +
                  std::to_string(kEdgeMode) +
                  (disposition == REG_CREATED_NEW_KEY ? " (in a volatile key made for it)" : ""));
}

void BrowserEmulation::RemoveValue() const {
    RegistryKey key;
    LSTATUS status =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_SET_VALUE, key.Receive());
    if (status == ERROR_FILE_NOT_FOUND) {
        return; // gone with its key already
    }
    if (status != ERROR_SUCCESS) {
        WarnRegistry("RegOpenKeyExW", m_valueName, status);
        return;
    }
    status = ::RegDeleteValueW(key.Get(), m_valueName.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        WarnRegistry("RegDeleteValueW", m_valueName, status);
        return;
    }
    kit::Note(kit::kWebDiagnostics,
              std::string(kEmulationKeyName) + "\\" + ToUtf8(m_valueName) + " removed");
}

} // namespace win32platform
