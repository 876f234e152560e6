// The launcher's diagnostics as Qt logging categories: MICROCLIENT_LOGGING turns notes on as on
// every platform, and Qt's own QT_LOGGING_RULES still turns categories on and off.
#pragma once

#include "kit/platform/DiagnosticRules.h"
#include "kit/platform/Diagnostics.h"

namespace qtplatform {

class QtDiagnostics final : public kit::IDiagnostics {
public:
    QtDiagnostics() : m_rules(kit::DiagnosticRules::FromEnvironment()) {}
    void Report(std::string_view category, kit::DiagnosticLevel level,
                std::string_view message) override;

private:
    kit::DiagnosticRules m_rules;
};

// Whether a message of Qt's logging comes from one of the launcher's own categories.
bool IsLauncherCategory(const char* category);

} // namespace qtplatform
