// What the browser control's NavigateError status codes mean to the kit.
#include "platform/win32/NavigateErrorKind.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kit {

// Names in failure messages rather than numbers.
void PrintTo(LoadFailureKind kind, std::ostream* out) {
    switch (kind) {
    case LoadFailureKind::Network:
        *out << "Network";
        return;
    case LoadFailureKind::Certificate:
        *out << "Certificate";
        return;
    case LoadFailureKind::Http:
        *out << "Http";
        return;
    case LoadFailureKind::Aborted:
        *out << "Aborted";
        return;
    case LoadFailureKind::Other:
        *out << "Other";
        return;
    }
    *out << "kind " << static_cast<int>(kind);
}

} // namespace kit

namespace {

struct StatusCase {
    const char* what;
    long status;
    kit::LoadFailureKind kind;
};

// A result that urlmon defines but that says nothing about the network, the certificate or a stop
// on purpose (INET_E_CANNOT_INSTANTIATE_OBJECT).
constexpr long kUnrelatedInetResult = static_cast<long>(0x800C0010UL);

const StatusCase kCases[] = {
    {"HTTP not found", 404, kit::LoadFailureKind::Http},
    {"HTTP server error", 500, kit::LoadFailureKind::Http},
    {"first HTTP error", 400, kit::LoadFailureKind::Http},
    {"last HTTP error", 599, kit::LoadFailureKind::Http},
    {"HTTP redirect, no error", 399, kit::LoadFailureKind::Other},
    {"beyond HTTP statuses", 600, kit::LoadFailureKind::Other},
    {"cannot connect", static_cast<long>(INET_E_CANNOT_CONNECT), kit::LoadFailureKind::Network},
    {"no such host", static_cast<long>(INET_E_RESOURCE_NOT_FOUND), kit::LoadFailureKind::Network},
    {"invalid certificate", static_cast<long>(INET_E_INVALID_CERTIFICATE),
     kit::LoadFailureKind::Certificate},
    {"aborted", static_cast<long>(E_ABORT), kit::LoadFailureKind::Aborted},
    {"unrelated urlmon result", kUnrelatedInetResult, kit::LoadFailureKind::Other},
    {"success code", 0, kit::LoadFailureKind::Other},
};

} // namespace

TEST(NavigateErrorKind, MapsStatusCodesToKinds) {
    for (const StatusCase& c : kCases) {
        EXPECT_EQ(win32platform::NavigateErrorKind(c.status), c.kind)
            << c.what << " (status " << c.status << ")";
    }
}
