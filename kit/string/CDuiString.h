// The kit's UTF-16 string: user-interface text, addresses and configuration values.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace kit {

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const char16_t* text); // NOLINT: converts like the kit's own string does
    explicit CDuiString(std::u16string_view text);
    explicit CDuiString(std::u16string text);

    static CDuiString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char16_t* GetData() const { return m_text.c_str(); }
    char16_t GetAt(int index) const;

    // Case-sensitive search from position pos; -1 when absent or when pos is out of range.
    int Find(char16_t ch, int pos = 0) const;
    int Find(std::u16string_view sub, int pos = 0) const;

    CDuiString Left(int count) const;
    CDuiString Right(int count) const;
    CDuiString Mid(int pos, int count = -1) const;

    int Compare(std::u16string_view other) const;
    int CompareNoCase(std::u16string_view other) const;

    std::u16string_view View() const { return m_text; }
    const std::u16string& Str() const { return m_text; }
    operator std::u16string_view() const { return m_text; }

    CDuiString& operator+=(std::u16string_view other);
    CDuiString& operator+=(char16_t ch);
    friend CDuiString operator+(const CDuiString& a, std::u16string_view b);
    friend CDuiString operator+(std::u16string_view a, const CDuiString& b);
    friend CDuiString operator+(const CDuiString& a, const CDuiString& b);
    friend CDuiString operator+(const CDuiString& a, const char16_t* b);
    friend CDuiString operator+(const char16_t* a, const CDuiString& b);

    friend bool operator==(const CDuiString& a, const CDuiString& b) = default;
    friend std::strong_ordering operator<=>(const CDuiString& a, const CDuiString& b) = default;
    friend bool operator==(const CDuiString& a, std::u16string_view b) { return a.m_text == b; }
    friend bool operator==(const CDuiString& a, const char16_t* b) { return a == CDuiString(b); }

private:
    std::u16string m_text;
};

} // namespace kit
