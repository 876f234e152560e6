/*
 * Claims a user data folder for this process by opening a file in it with no sharing. The folder's
 * name is made absolute, then lower-cased as a key into g_locks, so differently written names of
 * one folder share an entry. One mutex covers lookup, creation and opening, so two threads can't
 * race for the same folder.
 */
#include "FolderLock.h"

#include "StandInLog.h"

#include "platform/win32/Win32Diagnostics.h"

#include <shlobj.h>

#include <map>
#include <mutex>

namespace standin {
namespace {

constexpr wchar_t kLockName[] = L"standin.lock";

std::mutex g_locksLock;
// Never closed: the lock lasts as long as the process.
std::map<std::wstring, HANDLE> g_locks;

std::wstring FullPath(const std::wstring& folder) {
    const DWORD needed = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return folder;
    }
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(folder.c_str(), needed, full.data(), nullptr);
    full.resize(written < needed ? written : 0);
    // Lets "C:\data\" and "C:\data" give one key; stopping at three characters keeps a root such
    // as "C:\" whole.
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) {
        full.pop_back();
    }
    return full;
}

std::wstring Key(std::wstring path) {
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

} // namespace

HRESULT HoldFolderLock(const std::wstring& folder) {
    const std::wstring full = FullPath(folder);
    const std::lock_guard lock(g_locksLock);
    // A repeat must be answered here: with no sharing, a second CreateFileW would be refused even
    // within this process.
    if (g_locks.contains(Key(full))) {
        return S_OK;
    }
    const int made = SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS) {
        Warn("cannot make the user data folder " + Utf8(full) + ": " +
             win32platform::DescribeError(static_cast<DWORD>(made)));
        return HRESULT_FROM_WIN32(static_cast<DWORD>(made));
    }
    const std::wstring lockPath = full + L"\\" + kLockName;
    HANDLE file = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        LogLine("lock " + Utf8(lockPath) + " refused: " + win32platform::DescribeError(error));
        return HRESULT_FROM_WIN32(error);
    }
    g_locks.emplace(Key(full), file);
    return S_OK;
}

} // namespace standin
