/*
 * Reads a description in one forward pass: a single index moves over key, equals sign and quoted
 * value, and each value is stored once its closing quote is found. A syntax error ends the loop
 * but not the result, so the caller still gets the pairs before it. A repeated key overwrites the
 * earlier value.
 */
#include "kit/image/PictureDescription.h"

#include "kit/control/AttributeValues.h"
#include "kit/string/NumberList.h"

namespace kit {
namespace {

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

void Report(std::vector<std::string>* problems, std::string text) {
    if (problems != nullptr) {
        problems->push_back(std::move(text));
    }
}

} // namespace

PictureDescription ParsePictureDescription(std::u16string_view text,
                                           std::vector<std::string>* problems) {
    PictureDescription picture;
    // The quote alone decides the form: without one, even file=a.png is taken whole as a name, not
    // as a pair.
    if (text.find(u'\'') == std::u16string_view::npos) {
        picture.file = CDuiString(text);
        return picture;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        // Blanks after the last pair end the text without a report.
        if (pos >= text.size()) {
            break;
        }
        const std::size_t keyStart = pos;
        while (pos < text.size() && text[pos] != u'=' && !IsBlank(text[pos])) {
            ++pos;
        }
        const std::u16string_view key = text.substr(keyStart, pos - keyStart);
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos >= text.size() || text[pos] != u'=') {
            Report(problems, "expected '=' after \"" + CDuiString(key).ToUtf8() + "\"");
            break;
        }
        ++pos;
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos >= text.size() || text[pos] != u'\'') {
            Report(problems,
                   "the value of \"" + CDuiString(key).ToUtf8() + "\" is not in single quotes");
            break;
        }
        // Steps past the opening quote: in file='a.png' valueStart is 6 and valueEnd is 11. There
        // is no escape, so a value cannot hold a quote.
        const std::size_t valueStart = ++pos;
        const std::size_t valueEnd = text.find(u'\'', pos);
        if (valueEnd == std::u16string_view::npos) {
            Report(problems, "the value of \"" + CDuiString(key).ToUtf8() + "\" is not closed");
            break;
        }
        const std::u16string_view value = text.substr(valueStart, valueEnd - valueStart);
        pos = valueEnd + 1;

        // An empty value leaves the field as it was, so file='' does not clear an earlier name.
        if (!value.empty()) {
            if (key == u"file") {
                picture.file = CDuiString(value);
            } else if (key == u"source") {
                picture.source = ParseRectValue(value);
            } else if (key == u"corner") {
                picture.corner = ParseRectValue(value);
            } else if (key == u"mask") {
                // Kept apart from the colour, because mask is 0 by default and could not show
                // whether one was given.
                picture.hasMask = true;
                picture.mask = ParseHexColour(value);
            } else {
                Report(problems, "unknown key \"" + CDuiString(key).ToUtf8() + "\"");
            }
        }
        // Only a space after a closing quote lets reading go on.
        if (pos < text.size() && text[pos] != u' ') {
            Report(problems, "reading stops after \"" + CDuiString(key).ToUtf8() +
                                 "\": no space after its closing quote");
            break;
        }
    }
    return picture;
}

} // namespace kit
