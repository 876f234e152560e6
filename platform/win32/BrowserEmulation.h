// The web browser control's document mode for this executable: IE11 edge mode, through the
// current user's browser-emulation feature control, set while the client runs.
#pragma once

#include <windows.h>

#include "kit/platform/SettingWhileRunning.h"

#include <string>

namespace win32platform {

// Without the value the control renders every page in IE7 Standards mode. It is written under the
// executable's file name, in a key made volatile where the client creates it (a crash leaves
// nothing after log-off), and taken back when the last copy of the executable ends; a value that
// was there before any copy started (a publisher's installer may write one) is left as it was.
// Copies share their count in named memory of the user's session, changed under a named mutex.
class BrowserEmulation {
public:
    BrowserEmulation();
    ~BrowserEmulation();
    BrowserEmulation(const BrowserEmulation&) = delete;
    BrowserEmulation& operator=(const BrowserEmulation&) = delete;

    // The registry value's name: the executable's file name.
    const std::wstring& ValueName() const { return m_valueName; }

private:
    // Holds the copies' lock for as long as it lives; Held() is false when it could not be had.
    class Lock {
    public:
        explicit Lock(HANDLE mutex);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool Held() const { return m_held; }

    private:
        HANDLE m_mutex;
        bool m_held = false;
    };

    bool FindValue() const;
    void WriteValue() const;
    void RemoveValue() const;

    std::wstring m_valueName;
    HANDLE m_mutex = nullptr;
    HANDLE m_mapping = nullptr;
    kit::SettingWhileRunning* m_shared = nullptr;
    bool m_counted = false; // this copy is in the shared count
};

} // namespace win32platform
