#include "kit/string/CDuiString.h"

#include "kit/string/Utf.h"

#include <algorithm>

namespace kit {
namespace {

char16_t FoldAscii(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

} // namespace

CDuiString::CDuiString(const char16_t* text) {
    if (text != nullptr) {
        m_text = text;
    }
}

CDuiString::CDuiString(std::u16string_view text) : m_text(text) {}

CDuiString::CDuiString(std::u16string text) : m_text(std::move(text)) {}

CDuiString CDuiString::FromUtf8(std::string_view utf8) {
    return CDuiString(Utf8ToUtf16(utf8));
}

std::string CDuiString::ToUtf8() const {
    return Utf16ToUtf8(m_text);
}

char16_t CDuiString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        return 0;
    }
    return m_text[static_cast<std::size_t>(index)];
}

int CDuiString::Find(char16_t ch, int pos) const {
    return Find(std::u16string_view(&ch, 1), pos);
}

int CDuiString::Find(std::u16string_view sub, int pos) const {
    if (pos < 0 || pos > GetLength()) {
        return -1;
    }
    const auto found = m_text.find(sub, static_cast<std::size_t>(pos));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

CDuiString CDuiString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CDuiString(m_text.substr(0, static_cast<std::size_t>(count)));
}

CDuiString CDuiString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CDuiString(m_text.substr(static_cast<std::size_t>(GetLength() - count)));
}

CDuiString CDuiString::Mid(int pos, int count) const {
    pos = std::clamp(pos, 0, GetLength());
    const int available = GetLength() - pos;
    if (count < 0 || count > available) {
        count = available;
    }
    return CDuiString(
        m_text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(count)));
}

int CDuiString::Compare(std::u16string_view other) const {
    const int c = std::u16string_view(m_text).compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CDuiString::CompareNoCase(std::u16string_view other) const {
    const std::size_t n = std::min(m_text.size(), other.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = FoldAscii(m_text[i]);
        const char16_t b = FoldAscii(other[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (m_text.size() == other.size()) {
        return 0;
    }
    return m_text.size() < other.size() ? -1 : 1;
}

CDuiString& CDuiString::operator+=(std::u16string_view other) {
    m_text += other;
    return *this;
}

CDuiString& CDuiString::operator+=(char16_t ch) {
    m_text += ch;
    return *this;
}

CDuiString operator+(const CDuiString& a, std::u16string_view b) {
    CDuiString result(a);
    result += b;
    return result;
}

CDuiString operator+(std::u16string_view a, const CDuiString& b) {
    CDuiString result(a);
    result += b.View();
    return result;
}

CDuiString operator+(const CDuiString& a, const CDuiString& b) {
    return a + b.View();
}

CDuiString operator+(const CDuiString& a, const char16_t* b) {
    return a + CDuiString(b);
}

CDuiString operator+(const char16_t* a, const CDuiString& b) {
    return CDuiString(a) + b;
}

} // namespace kit
