// What the browser control's NavigateError status code means for the kit: an HTTP status or an
// INET_E_* result.
#include "platform/win32/NavigateErrorKind.h"

#include <array>
#include <utility>

namespace win32platform {
namespace {

// The statuses a server answers with when it has sent an error page of its own.
constexpr long kFirstHttpError = 400;
constexpr long kLastHttpError = 599;

constexpr std::array kKinds{
    // No connection to be had.
    std::pair{INET_E_NO_SESSION, kit::LoadFailureKind::Network},
    std::pair{INET_E_CANNOT_CONNECT, kit::LoadFailureKind::Network},
    std::pair{INET_E_RESOURCE_NOT_FOUND, kit::LoadFailureKind::Network}, // no such host
    std::pair{INET_E_OBJECT_NOT_FOUND, kit::LoadFailureKind::Network},
    std::pair{INET_E_DATA_NOT_AVAILABLE, kit::LoadFailureKind::Network},
    std::pair{INET_E_DOWNLOAD_FAILURE, kit::LoadFailureKind::Network},
    std::pair{INET_E_CONNECTION_TIMEOUT, kit::LoadFailureKind::Network},
    std::pair{INET_E_CANNOT_LOAD_DATA, kit::LoadFailureKind::Network},
    // The site's certificate.
    std::pair{INET_E_INVALID_CERTIFICATE, kit::LoadFailureKind::Certificate},
    std::pair{INET_E_SECURITY_PROBLEM, kit::LoadFailureKind::Certificate},
    // Stopped on purpose: by the user, a newer navigation, or a rule of the control's.
    std::pair{E_ABORT, kit::LoadFailureKind::Aborted},
    std::pair{INET_E_TERMINATED_BIND, kit::LoadFailureKind::Aborted},
    std::pair{INET_E_UNKNOWN_PROTOCOL, kit::LoadFailureKind::Aborted},
    std::pair{INET_E_BLOCKED_REDIRECT_XSECURITYID, kit::LoadFailureKind::Aborted},
    std::pair{INET_E_FORBIDFRAMING, kit::LoadFailureKind::Aborted},
    std::pair{INET_E_BLOCKED_PLUGGABLE_PROTOCOL, kit::LoadFailureKind::Aborted},
};

} // namespace

kit::LoadFailureKind NavigateErrorKind(long statusCode) {
    if (statusCode >= kFirstHttpError && statusCode <= kLastHttpError) {
        return kit::LoadFailureKind::Http;
    }
    for (const auto& [code, kind] : kKinds) {
        if (statusCode == static_cast<long>(code)) {
            return kind;
        }
    }
    return kit::LoadFailureKind::Other;
}

} // namespace win32platform
