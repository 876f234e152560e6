/*
 * Scans HTML as plain text, without building a document, for a title and for scripted comments.
 * ReadPage takes the title first, then walks the comments in page order and splits each marked one
 * into delay, action and arguments. A directive that cannot be read becomes an entry in problems
 * and the scan goes on, so one mistake does not hide the rest. The helpers pass views into the
 * caller's html around, while the returned reading holds its own copies.
 */
#include "PageReading.h"

#include <algorithm>
#include <cctype>

namespace standin {
namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kDirectiveMark = "standin:";
// A page cannot keep the stand-in busy for ever: more directives than this are not read.
constexpr size_t kMaxDirectives = 500;
// The longest wait a directive may ask for (ten minutes).
constexpr unsigned kMaxDelayMilliseconds = 600000;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Leading, trailing and repeated white space yields no empty words; blank text gives an empty
// list.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            words.emplace_back(text.substr(start, at - start));
        }
    }
    return words;
}

// The text after the first word, as written.
std::string_view AfterFirstWord(std::string_view text) {
    // Expects no leading white space, or the first word would count as empty and nothing would be
    // dropped. Callers pass trimmed text, and the trimmed return value lets calls be chained.
    size_t at = 0;
    while (at < text.size() && !IsSpace(text[at])) {
        ++at;
    }
    return Trim(text.substr(at));
}

// from is clamped to the text's length so that the start iterator cannot pass the end. The casts
// are needed because tolower is undefined for negative char values.
size_t FindNoCase(std::string_view text, std::string_view part, size_t from) {
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                    text.end(), part.begin(), part.end(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    });
    return found == text.end() ? std::string_view::npos : static_cast<size_t>(found - text.begin());
}

// The few character references a title is likely to hold; others stay as written.
std::string DecodeText(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string decoded;
    bool lastWasSpace = false;
    // Decoded output is not read again, so an escaped ampersand followed by lt; ends up as the
    // text of a reference, not as a less-than sign.
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : kReferences) {
            if (text.substr(at, reference.size()) == reference) {
                decoded += character;
                at += reference.size();
                replaced = true;
                lastWasSpace = false;
                break;
            }
        }
        if (replaced) {
            continue;
        }
        // Runs of white space read as one space, as a browser shows a title.
        if (IsSpace(text[at])) {
            if (!lastWasSpace) {
                decoded += ' ';
            }
            lastWasSpace = true;
        } else {
            decoded += text[at];
            lastWasSpace = false;
        }
        ++at;
    }
    return std::string(Trim(decoded));
}

std::string ReadTitle(std::string_view html) {
    const size_t open = FindNoCase(html, "<title", 0);
    if (open == std::string_view::npos) {
        return {};
    }
    // Looking for the bracket skips any attributes of the tag. An unclosed tag or a missing end
    // tag gives an empty title.
    const size_t start = html.find('>', open);
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t end = FindNoCase(html, "</title", start);
    if (end == std::string_view::npos) {
        return {};
    }
    return DecodeText(html.substr(start + 1, end - start - 1));
}

} // namespace

// Takes digits alone: signs, spaces and empty text are refused, while leading zeros are accepted.
std::optional<unsigned> ReadNumber(std::string_view text, unsigned limit) {
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so value cannot grow far enough to overflow, however long the
        // text. With a limit of 600000, 600001 is refused at its last digit.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<unsigned>(value);
}

std::optional<COLORREF> ReadColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    constexpr size_t kHexDigits = 6;
    if (text.size() != kHexDigits) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        const int digit = std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::isdigit(static_cast<unsigned char>(c))
                                     ? c - '0'
                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10)
                              : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // COLORREF keeps red in its lowest byte, so value cannot be returned as it is: 1a2b3c becomes
    // RGB(26, 43, 60).
    constexpr int kRedShift = 16;
    constexpr int kGreenShift = 8;
    constexpr unsigned kChannel = 0xff;
    return RGB((value >> kRedShift) & kChannel, (value >> kGreenShift) & kChannel,
               value & kChannel);
}

PageReading ReadPage(std::string_view html) {
    PageReading reading;
    reading.title = ReadTitle(html);
    size_t at = 0;
    while (true) {
        const size_t open = html.find(kCommentOpen, at);
        if (open == std::string_view::npos) {
            break;
        }
        const size_t close = html.find(kCommentClose, open + kCommentOpen.size());
        if (close == std::string_view::npos) {
            break;
        }
        // Moved on before any continue below, so each turn starts after the last comment and the
        // loop is sure to end.
        at = close + kCommentClose.size();
        std::string_view body =
            Trim(html.substr(open + kCommentOpen.size(), close - open - kCommentOpen.size()));
        if (body.substr(0, kDirectiveMark.size()) != kDirectiveMark) {
            continue;
        }
        // Directives that ended up in problems do not count towards the limit. The note is written
        // when a further directive turns up, not on reaching the limit.
        if (reading.directives.size() == kMaxDirectives) {
            reading.problems.push_back("more than " + std::to_string(kMaxDirectives) +
                                       " directives: the rest are not read");
            break;
        }
        body = Trim(body.substr(kDirectiveMark.size()));
        Directive directive;
        std::vector<std::string> words = Words(body);
        // For "after 200 title Big  News" the delay is 200 and body is cut to "title Big  News";
        // the arguments are then Big and News, while rest keeps both spaces between them.
        if (words.size() >= 2 && words[0] == "after") {
            const std::optional<unsigned> delay = ReadNumber(words[1], kMaxDelayMilliseconds);
            if (!delay) {
                reading.problems.push_back("'" + std::string(body) +
                                           "': 'after' needs milliseconds from 0 to " +
                                           std::to_string(kMaxDelayMilliseconds));
                continue;
            }
            directive.delayMilliseconds = *delay;
            body = AfterFirstWord(AfterFirstWord(body));
            words = Words(body);
        }
        if (words.empty()) {
            reading.problems.push_back("'" + std::string(body) + "': no action");
            continue;
        }
        directive.action = words[0];
        // words is not empty here, so begin() + 1 is valid; without arguments it equals end() and
        // the list stays empty.
        directive.words.assign(words.begin() + 1, words.end());
        directive.rest = AfterFirstWord(body);
        reading.directives.push_back(std::move(directive));
    }
    return reading;
}

} // namespace standin
