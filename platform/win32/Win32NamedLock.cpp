// The named instance lock and the web profile locks as named mutexes of the user's session.
#include <windows.h>

#include "kit/platform/Diagnostics.h"
#include "kit/platform/Platform.h"
#include "kit/string/CDuiString.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include <string>

namespace {

class MutexLock final : public kit::NamedLock {
public:
    explicit MutexLock(HANDLE mutex) : m_mutex(mutex) {}
    ~MutexLock() override { CloseHandle(m_mutex); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE m_mutex;
};

constexpr std::wstring_view kProfileLockPrefix = L"microclient-profile-";

std::string Quoted(std::wstring_view name) {
    return "\"" + win32platform::ToUtf8(name) + "\"";
}

// A backslash would name another namespace of objects ("Global\..."), or a folder of them that
// does not exist; '%' is escaped too, so that two names never come out the same.
std::wstring ProfileLockName(std::u16string_view name, int slot) {
    std::wstring lock(kProfileLockPrefix);
    for (const char16_t c : name) {
        if (c == u'\\') {
            lock += L"%5C";
        } else if (c == u'%') {
            lock += L"%25";
        } else {
            lock += static_cast<wchar_t>(c);
        }
    }
    return lock + L"." + std::to_wstring(slot);
}

} // namespace

namespace kit {

std::unique_ptr<NamedLock> OpenNamedLock(std::u16string_view name) {
    const std::wstring mutexName = win32platform::WideCopy(name);
    // Held, never waited on: a second copy opens the first one's mutex and runs on.
    HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, TRUE, mutexName.c_str());
    if (mutex == nullptr) {
        mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    }
    if (mutex == nullptr) {
        Warn(win32platform::kWin32Diagnostics, "CreateMutexW failed for the instance lock " +
                                                   Quoted(mutexName) + ": " +
                                                   win32platform::DescribeError(GetLastError()));
        return nullptr;
    }
    return std::make_unique<MutexLock>(mutex);
}

ProfileLockAttempt TryProfileLock(std::u16string_view name, int slot) {
    if (slot < 1) {
        return {};
    }
    const std::wstring mutexName = ProfileLockName(name, slot);
    // The system releases the mutex when the last process holding it ends, however it ends.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) {
        Warn(win32platform::kWin32Diagnostics, "CreateMutexW failed for the profile lock " +
                                                   Quoted(mutexName) + ": " +
                                                   win32platform::DescribeError(GetLastError()));
        return {};
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return {nullptr, true};
    }
    return {std::make_unique<MutexLock>(mutex), false};
}

} // namespace kit
