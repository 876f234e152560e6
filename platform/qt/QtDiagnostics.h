// The launcher's diagnostics as Qt logging categories: QT_LOGGING_RULES turns them on and off.
#pragma once

#include "kit/platform/Diagnostics.h"

namespace qtplatform {

class QtDiagnostics final : public kit::IDiagnostics {
public:
    void Report(std::string_view category, kit::DiagnosticLevel level,
                std::string_view message) override;
};

// Whether a message of Qt's logging comes from one of the launcher's own categories.
bool IsLauncherCategory(const char* category);

} // namespace qtplatform
