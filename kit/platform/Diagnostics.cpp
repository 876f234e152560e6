#include "kit/platform/Diagnostics.h"

namespace kit {
namespace {

IDiagnostics* g_diagnostics = nullptr;

} // namespace

void SetDiagnostics(IDiagnostics* diagnostics) {
    g_diagnostics = diagnostics;
}

IDiagnostics* GetDiagnostics() {
    return g_diagnostics;
}

void Warn(std::string_view category, std::string_view message) {
    if (g_diagnostics != nullptr) {
        g_diagnostics->Report(category, DiagnosticLevel::Warning, message);
    }
}

void Note(std::string_view category, std::string_view message) {
    if (g_diagnostics != nullptr) {
        g_diagnostics->Report(category, DiagnosticLevel::Note, message);
    }
}

} // namespace kit
