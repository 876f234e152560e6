// Whether a web address the launcher will load itself reads the same to every reader on its way:
// the launcher's own, the engine's (WHATWG's rules) and its toolkit's (QUrl).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// For an http or https address: why its host is ambiguous or refused, naming the host, or nothing
// when it is written in the one form all readers agree on. Text of any other scheme passes.
std::optional<std::string> AmbiguousWebAddress(std::string_view address);
