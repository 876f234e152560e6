// Why a reader of outside bytes (an archive, a document, a menu, an executable) refused them: the
// one shape every reader reports in, so that callers name a failure the same way.
#pragma once

#include <string>
#include <string_view>

namespace kit {

struct ReadFailure {
    std::string what;
    int line = 0; // 1-based line in a text document; 0 where no line applies

    // "what", or "line N: what".
    std::string Describe() const;
    // "source: what", or "source:N: what", as compilers name a place in a file.
    std::string Describe(std::string_view source) const;

    bool operator==(const ReadFailure&) const = default;
};

} // namespace kit
