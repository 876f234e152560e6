// The rules of a public suffix list, and the registrable domain of a host by them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class PublicSuffixRules {
public:
    // rules: the list's text, one rule a line, each read up to its first whitespace; lines that
    // start with "//" and blank lines are skipped. "x.y" is a suffix, "*.x" makes every label under
    // x one, "!a.x" excepts a.x from a wildcard. Rules that cannot match a host are ignored.
    explicit PublicSuffixRules(std::string_view rules);

    // The rules of the list installed at build time, both sections, parsed on first use.
    static const PublicSuffixRules& BuiltIn();

    // As RegistrableDomain (app/RegistrableDomain.h) answers, by these rules.
    std::optional<std::u16string> RegistrableDomain(std::u16string_view host) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using RuleSet = std::unordered_set<std::string, Hash, std::equal_to<>>;

    void AddRule(std::string_view line);
    // How many of name's rightmost labels form its public suffix; starts: where each label begins.
    std::size_t SuffixLabels(std::string_view name, const std::vector<std::size_t>& starts) const;

    RuleSet m_suffixes;   // plain rules
    RuleSet m_wildcards;  // "*.x" rules, as x
    RuleSet m_exceptions; // "!a.x" rules, as a.x
    std::size_t m_mostLabels = 1;
};

// The rule lines of the list installed at build time: a source the build generates defines it.
std::string_view BuiltInPublicSuffixRules();
