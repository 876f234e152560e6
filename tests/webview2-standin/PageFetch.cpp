/*
 * Gets one page with a blocking WinHTTP GET on a thread of its own and hands the outcome back as a
 * task. FetchInBackground packs the request into a FetchJob and starts RunFetch, which owns the
 * job from then on, runs Fetch and pushes done with the result into the inbox. A failure to start
 * the thread travels the same way, as a FetchResult whose error is set. ResolveAddress stands
 * apart and turns a relative address into a full one.
 */
#include "PageFetch.h"

#include "StandInLog.h"

#include "platform/win32/Win32Diagnostics.h"

#include <shlwapi.h>
#include <winhttp.h>

namespace standin {
namespace {

// Local test servers answer at once; a stuck one must not stall a test for ever.
constexpr int kResolveTimeoutMs = 5000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 10000;
constexpr int kReceiveTimeoutMs = 10000;
// Directives sit in the page itself: more than this of a body is not read.
constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;
constexpr DWORD kReadChunk = 64 * 1024;
// The longest address the system's URL functions take (INTERNET_MAX_URL_LENGTH).
constexpr DWORD kMaxAddressLength = 2084;

// Owns one WinHTTP handle, so each early return in Fetch closes what was opened. Copying is barred
// because two owners would close it twice.
class Internet {
public:
    explicit Internet(HINTERNET handle) : m_handle(handle) {}
    ~Internet() {
        if (m_handle != nullptr) {
            WinHttpCloseHandle(m_handle);
        }
    }
    Internet(const Internet&) = delete;
    Internet& operator=(const Internet&) = delete;
    HINTERNET Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

FetchResult Fetch(const std::wstring& address, const std::wstring& userAgent) {
    FetchResult result;
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    // A length of -1 with a null pointer asks for pointers into address itself. Those parts are
    // not null-terminated, so the strings below are built from pointer and length.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) {
        result.error = GetLastError();
        return result;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The query is split off as extra info and must be joined on again: /a?b=1 comes apart as /a
    // and ?b=1.
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) {
        path = L"/";
    }

    const Internet session(WinHttpOpen(userAgent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        result.error = GetLastError();
        return result;
    }
    WinHttpSetTimeouts(session.Get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs,
                       kReceiveTimeoutMs);
    const Internet connection(WinHttpConnect(session.Get(), host.c_str(), parts.nPort, 0));
    if (!connection) {
        result.error = GetLastError();
        return result;
    }
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    const Internet request(WinHttpOpenRequest(connection.Get(), L"GET", path.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              secure));
    if (!request) {
        result.error = GetLastError();
        return result;
    }
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                     sizeof(noRedirects));
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
        result.error = GetLastError();
        return result;
    }
    DWORD size = sizeof(result.status);
    WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &result.status, &size,
                        WINHTTP_NO_HEADER_INDEX);
    DWORD locationBytes = 0;
    // The first query has no buffer and just asks for the size, in bytes with the terminator; the
    // second reports the bytes written without it. For /next that is 12, then 10, so six
    // characters shrink to five.
    WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                        nullptr, &locationBytes, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && locationBytes > 0) {
        std::wstring location(locationBytes / sizeof(wchar_t), L'\0');
        if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                                location.data(), &locationBytes, WINHTTP_NO_HEADER_INDEX)) {
            location.resize(locationBytes / sizeof(wchar_t));
            result.location = location;
        }
    }
    std::string chunk(kReadChunk, '\0');
    // The cap is checked before each read, so the body can pass it by less than one chunk. A read
    // of zero bytes marks the end.
    while (result.body.size() < kMaxBodyBytes) {
        DWORD read = 0;
        if (!WinHttpReadData(request.Get(), chunk.data(), kReadChunk, &read) || read == 0) {
            break;
        }
        result.body.append(chunk.data(), read);
    }
    return result;
}

struct FetchJob {
    std::wstring address;
    std::wstring userAgent;
    std::shared_ptr<TaskInbox> inbox;
    std::function<void(FetchResult)> done;
};

// The inner scope matters: FreeLibraryAndExitThread does not return, so a job or result still
// alive at that point would not be destroyed.
DWORD WINAPI RunFetch(void* parameter) {
    {
        std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
        auto result = std::make_shared<FetchResult>(Fetch(job->address, job->userAgent));
        job->inbox->Push([done = std::move(job->done), result] { done(std::move(*result)); });
    }
    // The thread held the DLL loaded (see FetchInBackground) and lets it go as it ends.
    FreeLibraryAndExitThread(StandInModule(), 0);
}

} // namespace

std::wstring ResolveAddress(const std::wstring& base, const std::wstring& relative) {
    std::wstring combined(kMaxAddressLength, L'\0');
    DWORD length = kMaxAddressLength;
    if (FAILED(UrlCombineW(base.c_str(), relative.c_str(), combined.data(), &length, 0))) {
        return relative;
    }
    // On success length is the character count without the terminator, so this trims the unused
    // tail of the buffer.
    combined.resize(length);
    return combined;
}

void FetchInBackground(std::wstring address, std::wstring userAgent,
                       std::shared_ptr<TaskInbox> inbox, std::function<void(FetchResult)> done) {
    auto job = std::make_unique<FetchJob>(
        FetchJob{std::move(address), std::move(userAgent), inbox, std::move(done)});
    HMODULE pinned = nullptr;
    // Looking the module up by an address inside it raises its reference count, so the code stays
    // loaded under the worker. RunFetch or the failure path below gives the reference back.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunFetch),
                       &pinned);
    HANDLE thread = CreateThread(nullptr, 0, &RunFetch, job.get(), 0, nullptr);
    if (thread == nullptr) {
        // Read before Warn, whose own calls could overwrite the last error.
        const DWORD error = GetLastError();
        Warn("CreateThread for fetching " + Utf8(job->address) +
             " failed: " + win32platform::DescribeError(error));
        FreeLibrary(pinned);
        FetchResult failed;
        failed.error = error;
        inbox->Push([done = std::move(job->done), failed] { done(failed); });
        return;
    }
    // The thread owns the job from here; keeping it in this function as well would delete it
    // twice.
    job.release();
    CloseHandle(thread);
}

} // namespace standin
