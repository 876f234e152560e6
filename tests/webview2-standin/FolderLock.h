// The user data folder's lock: the first environment on a folder makes the folder and holds
// <folder>\standin.lock open with no sharing for the rest of the process's life, so that another
// process's environment on the same folder is refused, as the real runtime refuses a folder in use.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

// S_OK when this process holds the folder's lock (now or from before); the failure otherwise,
// HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) when another process holds it.
HRESULT HoldFolderLock(const std::wstring& folder);

} // namespace standin
