// The kit's XML reader, shared by the configuration and the skin layouts.
// It parses a whole document into a flat element table; nodes are small handles into it.
#pragma once

#include "kit/core/ReadFailure.h"
#include "kit/string/CDuiString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum {
    XMLFILE_ENCODING_UTF8 = 0,
    XMLFILE_ENCODING_UNICODE = 1, // UTF-16, little-endian
    XMLFILE_ENCODING_ASNI = 2,    // the system's narrow code page, UTF-8 on this platform
};

class CMarkup;

class CMarkupNode {
public:
    CMarkupNode() = default;

    bool IsValid() const { return m_owner != nullptr; }
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetChild(std::u16string_view name) const;
    bool HasChildren() const { return GetChild().IsValid(); }
    bool HasSiblings() const { return GetSibling().IsValid(); }

    CDuiString GetName() const;
    // Decoded text content of the element; empty when it has none.
    CDuiString GetValue() const;

    int GetAttributeCount() const;
    bool HasAttributes() const { return GetAttributeCount() > 0; }
    // The empty text when the element has no attribute at that index.
    CDuiString GetAttributeName(int index) const;
    CDuiString GetAttributeValue(int index) const;
    // The value of the first attribute of that name; the empty text when absent.
    CDuiString GetAttributeValue(std::u16string_view name) const;
    bool HasAttribute(std::u16string_view name) const;

    // 1-based line of the element's start tag, for messages about the document.
    int GetLine() const;

private:
    friend class CMarkup;
    CMarkupNode(const CMarkup* owner, int index);

    const CMarkup* m_owner = nullptr;
    int m_index = -1;
};

class CMarkup {
public:
    static constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;
    static constexpr int kMaxAttributes = 64;

    CMarkup() = default;
    explicit CMarkup(const char16_t* xml);

    // Parses a UTF-16 document. On failure the document is left empty and false is returned.
    bool Load(std::u16string_view xml);
    // Parses raw bytes; a UTF-8 byte-order mark is skipped. Empty or over-sized input is refused.
    bool LoadFromMem(const unsigned char* bytes, std::size_t size,
                     int encoding = XMLFILE_ENCODING_UTF8);
    void Release();

    bool IsValid() const { return !m_elements.empty(); }
    CMarkupNode GetRoot() const;

    // Why the last load failed and on which 1-based line (0 when no line applies); the other two
    // are its parts, under the names the kit has always given them.
    const ReadFailure& GetLastFailure() const { return m_failure; }
    const std::string& GetLastErrorMessage() const { return m_failure.what; }
    int GetLastErrorLine() const { return m_failure.line; }

private:
    friend class CMarkupNode;
    friend class MarkupParser;

    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Element {
        Span name;
        std::int32_t parent = -1;
        std::int32_t firstChild = -1;
        std::int32_t nextSibling = -1;
        std::uint32_t firstAttribute = 0;
        std::uint32_t attributeCount = 0;
        std::int32_t text = -1; // index into m_texts
        std::uint32_t offset = 0;
        std::uint32_t line = 0; // 1-based, counted once while parsing
    };
    struct Attribute {
        Span name;
        CDuiString value;
    };

    std::u16string_view View(Span span) const;
    int LineAt(std::size_t offset) const;
    void Fail(std::string message, std::size_t offset);

    std::u16string m_xml;
    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    std::vector<CDuiString> m_texts;
    ReadFailure m_failure;
};

} // namespace kit
