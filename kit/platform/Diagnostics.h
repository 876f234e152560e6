// What the launcher tells whoever looks (a terminal, the session's journal) about inputs it could
// not use: by category, so that each can be turned on or off.
#pragma once

#include <string_view>

namespace kit {

// The categories the launcher reports under: its own start and windows, then by input.
inline constexpr std::string_view kLauncherDiagnostics = "microclient";
inline constexpr std::string_view kConfigDiagnostics = "microclient.config";
inline constexpr std::string_view kLinksDiagnostics = "microclient.links";
inline constexpr std::string_view kWebDiagnostics = "microclient.web";

enum class DiagnosticLevel {
    Note,    // what the launcher does: off unless asked for
    Warning, // an input that could not be used: shown unless turned off
};

class IDiagnostics {
public:
    virtual ~IDiagnostics() = default;
    virtual void Report(std::string_view category, DiagnosticLevel level,
                        std::string_view message) = 0;
};

// The platform installs where reports go; without it they go nowhere.
void SetDiagnostics(IDiagnostics* diagnostics);
IDiagnostics* GetDiagnostics();

void Warn(std::string_view category, std::string_view message);
void Note(std::string_view category, std::string_view message);

} // namespace kit
