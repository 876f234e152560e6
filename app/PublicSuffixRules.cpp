#include "app/PublicSuffixRules.h"

#include "app/RegistrableDomain.h"
#include "kit/control/ContentPolicy.h"
#include "kit/string/Utf.h"

#include <algorithm>

namespace {

constexpr std::string_view kComment = "//";
constexpr std::string_view kWhitespace = " \t\r";
constexpr char kException = '!';
constexpr std::string_view kWildcardLabel = "*";
constexpr std::string_view kWildcardPrefix = "*.";

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

template <typename Char> bool HasEmptyLabel(std::basic_string_view<Char> name) {
    constexpr Char dot = '.';
    constexpr Char twoDots[] = {dot, dot, 0};
    return name.empty() || name.front() == dot || name.back() == dot ||
           name.find(twoDots) != std::basic_string_view<Char>::npos;
}

template <typename Char> std::vector<std::size_t> LabelStarts(std::basic_string_view<Char> name) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == Char('.')) {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

} // namespace

PublicSuffixRules::PublicSuffixRules(std::string_view rules) {
    while (!rules.empty()) {
        const std::size_t end = std::min(rules.find('\n'), rules.size());
        AddRule(rules.substr(0, end));
        rules.remove_prefix(std::min(end + 1, rules.size()));
    }
}

const PublicSuffixRules& PublicSuffixRules::BuiltIn() {
    static const PublicSuffixRules rules(BuiltInPublicSuffixRules());
    return rules;
}

void PublicSuffixRules::AddRule(std::string_view line) {
    std::string_view rule = line.substr(0, line.find_first_of(kWhitespace));
    if (rule.starts_with(kComment)) {
        return;
    }
    const bool exception = rule.starts_with(kException);
    if (exception) {
        rule.remove_prefix(1);
    }
    // The list's format lets a rule start with a dot.
    if (rule.starts_with('.')) {
        rule.remove_prefix(1);
    }
    const bool wildcard = rule == kWildcardLabel || rule.starts_with(kWildcardPrefix);
    const std::string_view named =
        wildcard ? rule.substr(std::min(kWildcardPrefix.size(), rule.size())) : rule;
    // A wildcard stands for a whole leftmost label; an exception excepts a name from a wildcard
    // above it, so it has two labels at least. Rules with empty labels match no host.
    const std::size_t labels =
        static_cast<std::size_t>(std::count(rule.begin(), rule.end(), '.')) + 1;
    if (named.find('*') != std::string_view::npos || (exception && (wildcard || labels < 2)) ||
        (HasEmptyLabel(named) && !(wildcard && named.empty()))) {
        return;
    }
    RuleSet& set = exception ? m_exceptions : wildcard ? m_wildcards : m_suffixes;
    set.insert(LowerAscii(named));
    m_mostLabels = std::max(m_mostLabels, labels);
}

std::size_t PublicSuffixRules::SuffixLabels(std::string_view name,
                                            const std::vector<std::size_t>& starts) const {
    const std::size_t count = starts.size();
    const auto suffix = [&](std::size_t label) {
        return label < count ? name.substr(starts[label]) : std::string_view();
    };
    // Only the rightmost labels can meet a rule, however long the host.
    const std::size_t first = count > m_mostLabels ? count - m_mostLabels : 0;
    // An exception prevails over every other rule; its leftmost label is not part of the suffix.
    for (std::size_t label = first; label < count; ++label) {
        if (m_exceptions.contains(suffix(label))) {
            return count - label - 1;
        }
    }
    // Otherwise the rule with the most labels: the first one met from the longest suffix down.
    for (std::size_t label = first; label < count; ++label) {
        if (m_suffixes.contains(suffix(label)) || m_wildcards.contains(suffix(label + 1))) {
            return count - label;
        }
    }
    return 1; // the implicit "*" rule
}

std::optional<std::u16string> PublicSuffixRules::RegistrableDomain(std::u16string_view host) const {
    if (HostStandsAlone(host)) {
        return std::nullopt;
    }
    std::u16string name = kit::LowerAscii(host);
    // A fully qualified name's final dot stays on the answer; the rules match without it.
    const bool rooted = name.back() == u'.';
    if (rooted) {
        name.pop_back();
    }
    if (HasEmptyLabel(std::u16string_view(name))) {
        return std::nullopt;
    }
    // The list holds Unicode labels and a host comes as its address gives it, ASCII or punycode:
    // a punycode host under a non-ASCII suffix finds no rule and falls back to the implicit one.
    const std::string narrow = kit::Utf16ToUtf8(name);
    const std::vector<std::size_t> starts = LabelStarts(std::u16string_view(name));
    const std::vector<std::size_t> narrowStarts = LabelStarts(std::string_view(narrow));
    const std::size_t kept = SuffixLabels(narrow, narrowStarts) + 1;
    if (kept > starts.size()) {
        return std::nullopt;
    }
    std::u16string domain = name.substr(starts[starts.size() - kept]);
    if (rooted) {
        domain += u'.';
    }
    return domain;
}
