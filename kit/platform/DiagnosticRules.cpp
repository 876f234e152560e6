#include "kit/platform/DiagnosticRules.h"

#include <cstdlib>

namespace kit {
namespace {

constexpr std::string_view kWildcard = ".*";
constexpr std::string_view kBlanks = " \t";

} // namespace

DiagnosticRules::DiagnosticRules(std::string_view rules) {
    while (!rules.empty()) {
        const auto separator = rules.find_first_of(",;");
        std::string_view rule = rules.substr(0, separator);
        rules =
            separator == std::string_view::npos ? std::string_view() : rules.substr(separator + 1);
        const auto first = rule.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) {
            continue;
        }
        m_rules.emplace_back(rule.substr(first, rule.find_last_not_of(kBlanks) - first + 1));
    }
}

DiagnosticRules DiagnosticRules::FromEnvironment() {
    // The narrow copy of the environment is enough for category names, which are ASCII.
    const char* value = std::getenv(kLoggingVariable);
    return DiagnosticRules(value == nullptr ? std::string_view() : std::string_view(value));
}

bool DiagnosticRules::NotesShown(std::string_view category) const {
    for (const std::string& rule : m_rules) {
        const std::string_view pattern = rule;
        if (pattern == category) {
            return true;
        }
        // "a.*" matches whatever lies under "a", as Qt's rules do: not "a" itself, nor "ab".
        if (pattern.size() > kWildcard.size() && pattern.ends_with(kWildcard) &&
            category.starts_with(pattern.substr(0, pattern.size() - 1))) {
            return true;
        }
    }
    return false;
}

} // namespace kit
