/*
 * Turns a failure into one line of text, such as "menu.xml:3: what", dropping the number when it
 * is 0.
 */
#include "kit/core/ReadFailure.h"

namespace kit {

std::string ReadFailure::Describe() const {
    if (line == 0) {
        return what;
    }
    return "line " + std::to_string(line) + ": " + what;
}

std::string ReadFailure::Describe(std::string_view source) const {
    std::string text(source);
    if (line != 0) {
        text += ":" + std::to_string(line);
    }
    return text + ": " + what;
}

} // namespace kit
