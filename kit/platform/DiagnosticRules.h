// Which categories' notes a run shows, as the variable MICROCLIENT_LOGGING names them on every
// platform: categories separated by ',' or ';', each a full name ("microclient.web") or a prefix
// ending in ".*" ("microclient.*" turns on every category). Warnings always show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr char kLoggingVariable[] = "MICROCLIENT_LOGGING";

class DiagnosticRules {
public:
    DiagnosticRules() = default;
    explicit DiagnosticRules(std::string_view rules);
    // The rules the environment's MICROCLIENT_LOGGING gives, read once here.
    static DiagnosticRules FromEnvironment();

    bool NotesShown(std::string_view category) const;

private:
    std::vector<std::string> m_rules;
};

} // namespace kit
