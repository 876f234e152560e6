// Fetches a page over HTTP with WinHTTP on a worker thread, so that the test's server sees the
// request and the page's own directives can be read; the result comes back on the asking thread.
// Redirects are not followed here: the view reports each as a navigation of its own.
#pragma once

#include "Dispatcher.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace standin {

struct FetchResult {
    DWORD error = ERROR_SUCCESS; // the WinHTTP error when no answer came
    DWORD status = 0;            // the HTTP status
    std::wstring location;       // a redirect's target, as the server wrote it
    std::string body;            // the page, cut at a few megabytes
};

// relative read against base, as a page's link or a server's Location is; as given when it cannot
// be.
std::wstring ResolveAddress(const std::wstring& base, const std::wstring& relative);

// done runs through the inbox, on the inbox's thread; it is dropped, on the worker, if that
// dispatcher is gone by then (so it must hold nothing that is not free to drop anywhere).
void FetchInBackground(std::wstring address, std::wstring userAgent,
                       std::shared_ptr<TaskInbox> inbox, std::function<void(FetchResult)> done);

} // namespace standin
