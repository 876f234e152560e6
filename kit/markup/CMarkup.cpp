/*
 * Reads an XML document into flat tables and answers queries on them through node handles. Load
 * keeps a copy of the text, and MarkupParser then walks it once, appending elements, attributes
 * and texts. Names stay as offset and length into the kept text, while parent, child and sibling
 * links are indices into the element table. A node is only an owner pointer and an index, so it is
 * usable only while its CMarkup stays in place with the same document loaded. A failed parse
 * empties the tables but keeps the message and line.
 */
#include "kit/markup/CMarkup.h"

#include "kit/string/Utf.h"

#include <algorithm>
#include <array>

namespace kit {
namespace {

bool IsSpace(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// Names are only delimited, not checked against XML's naming rules: whatever stands before one of
// these characters is the name.
bool EndsName(char16_t ch) {
    return IsSpace(ch) || ch == u'/' || ch == u'>' || ch == u'<' || ch == u'=' || ch == u'"' ||
           ch == u'\'';
}

struct Entity {
    std::u16string_view text; // without the leading ampersand
    char16_t replacement;
};
constexpr std::array<Entity, 5> kEntities{{
    {u"amp;", u'&'},
    {u"lt;", u'<'},
    {u"gt;", u'>'},
    {u"quot;", u'"'},
    {u"apos;", u'\''},
}};

// Decodes the five predefined entities; any other ampersand stays as it is.
CDuiString DecodeEntities(std::u16string_view raw) {
    if (raw.find(u'&') == std::u16string_view::npos) {
        return CDuiString(raw);
    }
    // The output is not scanned again, so "&amp;lt;" decodes to the text "&lt;" and not to "<".
    std::u16string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            const auto rest = raw.substr(i + 1);
            const auto entity =
                std::find_if(kEntities.begin(), kEntities.end(),
                             [&](const Entity& e) { return rest.starts_with(e.text); });
            if (entity != kEntities.end()) {
                out.push_back(entity->replacement);
                // This stops on the entity's semicolon and the loop's own increment steps past it:
                // for "&lt;" at index 0, i becomes 3 and then 4.
                i += entity->text.size();
                continue;
            }
        }
        out.push_back(raw[i]);
    }
    return CDuiString(std::move(out));
}

std::string Narrow(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

} // namespace

// A single pass over the document with an explicit stack of open elements, so that
// deeply nested input costs memory in proportion to its size and never recursion.
class MarkupParser {
public:
    // The view is taken here, so the document's text must be assigned before the parser is made
    // and must not change while it runs.
    explicit MarkupParser(CMarkup& doc) : m_doc(doc), m_xml(doc.m_xml) {}

    // Succeeds only when the root element has closed and nothing but whitespace, comments and
    // processing instructions follows it. An empty m_open after a tag has been read means that the
    // root is complete.
    bool Parse() {
        if (!SkipMisc()) {
            return false;
        }
        if (m_pos >= m_xml.size()) {
            return Fail("the document has no root element");
        }
        if (m_xml[m_pos] != u'<') {
            return Fail("text before the root element");
        }
        while (m_pos < m_xml.size()) {
            if (m_xml[m_pos] != u'<') {
                if (!ReadText()) {
                    return false;
                }
                continue;
            }
            const auto rest = m_xml.substr(m_pos);
            bool ok = true;
            // The order of these tests matters: comments and CDATA sections also begin with "<!",
            // and every case begins with '<', so the more general prefixes come later.
            if (rest.starts_with(u"<!--")) {
                ok = SkipComment();
            } else if (rest.starts_with(u"<?")) {
                ok = SkipProcessingInstruction();
            } else if (rest.starts_with(u"<![CDATA[")) {
                ok = ReadCData();
            } else if (rest.starts_with(u"</")) {
                ok = ReadEndTag();
                if (ok && m_open.empty()) {
                    return SkipMisc() &&
                           (m_pos >= m_xml.size() || Fail("content after the root element"));
                }
            } else if (rest.starts_with(u"<!")) {
                ok = Fail("unexpected declaration inside an element");
            } else {
                ok = ReadStartTag();
                if (ok && m_open.empty()) {
                    // A self-closed root element.
                    return SkipMisc() &&
                           (m_pos >= m_xml.size() || Fail("content after the root element"));
                }
            }
            if (!ok) {
                return false;
            }
        }
        if (m_open.empty()) {
            return Fail("the document has no root element");
        }
        const auto& open = m_doc.m_elements[static_cast<std::size_t>(m_open.back().element)];
        // Moves back to the start tag of the innermost open element, so that the failure names its
        // line and not the document's last.
        m_pos = open.offset;
        return Fail("element <" + Narrow(m_doc.View(open.name)) + "> is not closed");
    }

private:
    // lastChild is the index of the newest child, or -1 before the first. It lets a new child be
    // linked without walking its siblings.
    struct OpenElement {
        std::int32_t element;
        std::int32_t lastChild;
    };

    bool Fail(std::string message) {
        m_doc.Fail(std::move(message), m_pos);
        return false;
    }

    // Start tags come in document order, so the newlines before each are counted only once.
    std::uint32_t LineOf(std::size_t offset) {
        m_line += static_cast<std::uint32_t>(
            std::count(m_xml.begin() + static_cast<std::ptrdiff_t>(m_lineCounted),
                       m_xml.begin() + static_cast<std::ptrdiff_t>(offset), u'\n'));
        m_lineCounted = offset;
        return m_line;
    }

    void SkipSpace() {
        while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos])) {
            ++m_pos;
        }
    }

    // Skips to just past the terminator; fails when the document ends first.
    bool SkipPast(std::u16string_view terminator, const char* what) {
        // When nothing is found, m_pos still stands at the opening of the construct, and that is
        // the line the failure reports.
        const auto end = m_xml.find(terminator, m_pos);
        if (end == std::u16string_view::npos) {
            return Fail(std::string("unterminated ") + what);
        }
        m_pos = end + terminator.size();
        return true;
    }

    bool SkipComment() { return SkipPast(u"-->", "comment"); }
    bool SkipProcessingInstruction() { return SkipPast(u"?>", "processing instruction"); }

    // Whitespace, comments, the XML declaration and a document type outside the root element.
    bool SkipMisc() {
        for (;;) {
            SkipSpace();
            // m_pos may equal the size here; substr then gives an empty view, no prefix matches
            // and the loop ends with success.
            const auto rest = m_xml.substr(m_pos);
            bool ok = true;
            if (rest.starts_with(u"<!--")) {
                ok = SkipComment();
            } else if (rest.starts_with(u"<?")) {
                ok = SkipProcessingInstruction();
            } else if (rest.starts_with(u"<!") && m_doc.m_elements.empty()) {
                // A declaration is accepted only while no element is stored. After the root it
                // stays unread, and Parse reports it as content after the root element.
                ok = SkipPast(u">", "document type declaration");
            } else {
                return true;
            }
            if (!ok) {
                return false;
            }
        }
    }

    // The result may be empty, and m_pos has then not moved. Start tags and attributes test for
    // that; an end tag without a name fails because it matches no open element. The offsets fit 32
    // bits because Load limits the document's size.
    CMarkup::Span ReadName() {
        const std::size_t start = m_pos;
        while (m_pos < m_xml.size() && !EndsName(m_xml[m_pos])) {
            ++m_pos;
        }
        return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(m_pos - start)};
    }

    void AppendText(std::u16string_view raw, bool decode) {
        // Runs of nothing but whitespace, such as indentation between tags, are dropped, and so is
        // an empty CDATA section. A run with any other character is kept whole, with the
        // whitespace around it.
        if (m_open.empty() || std::all_of(raw.begin(), raw.end(), IsSpace)) {
            return;
        }
        auto& element = m_doc.m_elements[static_cast<std::size_t>(m_open.back().element)];
        const CDuiString text = decode ? DecodeEntities(raw) : CDuiString(raw);
        // Pieces separated by child elements, comments or CDATA sections are joined in one entry:
        // in "<a>x<b/>y</a>" the value of a is "xy".
        if (element.text < 0) {
            element.text = static_cast<std::int32_t>(m_doc.m_texts.size());
            m_doc.m_texts.push_back(text);
        } else {
            m_doc.m_texts[static_cast<std::size_t>(element.text)] += text.View();
        }
    }

    bool ReadText() {
        const std::size_t start = m_pos;
        const auto end = m_xml.find(u'<', m_pos);
        // Text that runs to the end of the document is no failure here; Parse's loop ends and
        // reports the element left open.
        m_pos = end == std::u16string_view::npos ? m_xml.size() : end;
        AppendText(m_xml.substr(start, m_pos - start), true);
        return true;
    }

    bool ReadCData() {
        // 9 is the length of "<![CDATA[", and the 3 taken off below is that of "]]>". For
        // "<![CDATA[ab]]>" at offset 0, start is 9, m_pos becomes 14 and the length is 14 - 3 - 9
        // = 2.
        const std::size_t start = m_pos + 9;
        if (!SkipPast(u"]]>", "CDATA section")) {
            return false;
        }
        AppendText(m_xml.substr(start, m_pos - 3 - start), false);
        return true;
    }

    bool ReadStartTag() {
        const std::size_t tagStart = m_pos;
        ++m_pos;
        CMarkup::Element element;
        element.offset = static_cast<std::uint32_t>(tagStart);
        element.line = LineOf(tagStart);
        element.name = ReadName();
        if (element.name.length == 0) {
            return Fail("expected an element name after '<'");
        }
        // A start tag is read to its end before another begins, so an element's attributes lie
        // side by side in the shared table, and this index with attributeCount describes them all.
        element.firstAttribute = static_cast<std::uint32_t>(m_doc.m_attributes.size());
        bool selfClosing = false;
        for (;;) {
            SkipSpace();
            if (m_pos >= m_xml.size()) {
                // The tag ran to the end of the document; going back to its '<' makes the failure
                // report the line where it began.
                m_pos = tagStart;
                return Fail("start tag <" + Narrow(m_doc.View(element.name)) + "> is not closed");
            }
            if (m_xml[m_pos] == u'>') {
                ++m_pos;
                break;
            }
            if (m_xml.substr(m_pos).starts_with(u"/>")) {
                m_pos += 2;
                selfClosing = true;
                break;
            }
            if (!ReadAttribute(element)) {
                return false;
            }
        }

        // The slot that push_back below will fill. The links are written before the element is
        // there, so nothing may be added to m_elements in between.
        const auto index = static_cast<std::int32_t>(m_doc.m_elements.size());
        if (!m_open.empty()) {
            auto& parent = m_open.back();
            element.parent = parent.element;
            // The first child hangs from its parent and each later one from the sibling before it,
            // which keeps children in document order.
            if (parent.lastChild < 0) {
                m_doc.m_elements[static_cast<std::size_t>(parent.element)].firstChild = index;
            } else {
                m_doc.m_elements[static_cast<std::size_t>(parent.lastChild)].nextSibling = index;
            }
            parent.lastChild = index;
        }
        m_doc.m_elements.push_back(element);
        // A self-closed element never goes on the stack, so it takes no text or children. For a
        // self-closed root the stack stays empty, which tells Parse that the document's content is
        // over.
        if (!selfClosing) {
            m_open.push_back({index, -1});
        }
        return true;
    }

    bool ReadAttribute(CMarkup::Element& element) {
        const CMarkup::Span name = ReadName();
        // The caller has checked that a character is left, so an empty name means that m_pos
        // stands on a delimiter such as '=' or a quote, and the message can show it.
        if (name.length == 0) {
            return Fail(std::string("unexpected character '") + Narrow(m_xml.substr(m_pos, 1)) +
                        "' in start tag <" + Narrow(m_doc.View(element.name)) + ">");
        }
        const std::string attribute = Narrow(m_doc.View(name));
        SkipSpace();
        if (m_pos >= m_xml.size() || m_xml[m_pos] != u'=') {
            return Fail("attribute '" + attribute + "' has no value");
        }
        ++m_pos;
        SkipSpace();
        // Whitespace may stand on either side of '=', but a value in single quotes is refused.
        if (m_pos >= m_xml.size() || m_xml[m_pos] != u'"') {
            return Fail("value of attribute '" + attribute + "' is not in double quotes");
        }
        const std::size_t valueStart = ++m_pos;
        // Only the next double quote ends the value, so '>', '<' and line breaks may stand inside
        // it.
        const auto valueEnd = m_xml.find(u'"', m_pos);
        if (valueEnd == std::u16string_view::npos) {
            return Fail("value of attribute '" + attribute + "' is not closed");
        }
        m_pos = valueEnd + 1;
        // Attributes past the limit are read for well-formedness but not kept.
        if (element.attributeCount < CMarkup::kMaxAttributes) {
            m_doc.m_attributes.push_back(
                {name, DecodeEntities(m_xml.substr(valueStart, valueEnd - valueStart))});
            ++element.attributeCount;
        }
        return true;
    }

    bool ReadEndTag() {
        const std::size_t tagStart = m_pos;
        m_pos += 2;
        const CMarkup::Span name = ReadName();
        SkipSpace();
        if (m_pos >= m_xml.size() || m_xml[m_pos] != u'>') {
            m_pos = tagStart;
            return Fail("end tag </" + Narrow(m_doc.View(name)) + "> is not closed");
        }
        ++m_pos;
        if (m_open.empty()) {
            m_pos = tagStart;
            return Fail("end tag </" + Narrow(m_doc.View(name)) + "> without a start tag");
        }
        const auto& open = m_doc.m_elements[static_cast<std::size_t>(m_open.back().element)];
        // Elements must close in the reverse order of their opening. Names are compared exactly,
        // so </a> does not close <A>.
        if (m_doc.View(open.name) != m_doc.View(name)) {
            m_pos = tagStart;
            return Fail("end tag </" + Narrow(m_doc.View(name)) + "> does not match <" +
                        Narrow(m_doc.View(open.name)) + ">");
        }
        m_open.pop_back();
        return true;
    }

    CMarkup& m_doc;
    std::u16string_view m_xml;
    std::size_t m_pos = 0;
    std::vector<OpenElement> m_open;
    // m_line is the line number at offset m_lineCounted. The two move together, and LineOf must
    // not be given an offset below m_lineCounted.
    std::size_t m_lineCounted = 0;
    std::uint32_t m_line = 1;
};

CMarkup::CMarkup(const char16_t* xml) {
    // A null pointer leaves the document empty without Load being called, so no failure is
    // recorded for it.
    if (xml != nullptr) {
        Load(xml);
    }
}

bool CMarkup::Load(std::u16string_view xml) {
    // The previous document goes first, even when the new one is then refused. Nodes taken from it
    // must not be used afterwards, since their indices refer to the old table.
    Release();
    if (xml.empty()) {
        Fail("the document is empty", 0);
        return false;
    }
    if (xml.size() > kMaxDocumentBytes) {
        Fail("the document is larger than 4 MiB", 0);
        return false;
    }
    m_xml.assign(xml);
    MarkupParser parser(*this);
    if (!parser.Parse()) {
        // Release also resets m_failure, so the failure is set aside and put back. Its line was
        // already worked out while the text was still there.
        ReadFailure failure = std::move(m_failure);
        Release();
        m_failure = std::move(failure);
        return false;
    }
    return true;
}

bool CMarkup::LoadFromMem(const unsigned char* bytes, std::size_t size, int encoding) {
    Release();
    if (bytes == nullptr || size == 0) {
        Fail("the document is empty", 0);
        return false;
    }
    if (size > kMaxDocumentBytes) {
        Fail("the document is larger than 4 MiB (" + std::to_string(size) + " bytes)", 0);
        return false;
    }
    // Only this value selects UTF-16; any other encoding is read as UTF-8.
    if (encoding == XMLFILE_ENCODING_UNICODE) {
        // The halving drops an odd last byte. Units are then built low byte first, whatever the
        // machine's own order: the bytes 0x41 0x00 give 'A'.
        std::u16string text(size / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        if (!text.empty() && text.front() == u'\xFEFF') {
            text.erase(0, 1);
        }
        return Load(text);
    }
    std::string_view utf8(reinterpret_cast<const char*>(bytes), size);
    if (utf8.starts_with("\xEF\xBB\xBF")) {
        // Input that consists of the mark alone is empty from here on, and Load refuses it.
        utf8.remove_prefix(3);
    }
    return Load(Utf8ToUtf16(utf8));
}

void CMarkup::Release() {
    m_xml.clear();
    m_elements.clear();
    m_attributes.clear();
    m_texts.clear();
    m_failure = {};
}

CMarkupNode CMarkup::GetRoot() const {
    // Elements are stored in the order of their start tags, so the root is at index 0.
    return IsValid() ? CMarkupNode(this, 0) : CMarkupNode();
}

// The view points into m_xml and holds only until the next load or Release.
std::u16string_view CMarkup::View(Span span) const {
    return std::u16string_view(m_xml).substr(span.offset, span.length);
}

int CMarkup::LineAt(std::size_t offset) const {
    offset = std::min(offset, m_xml.size());
    return 1 + static_cast<int>(std::count(
                   m_xml.begin(), m_xml.begin() + static_cast<std::ptrdiff_t>(offset), u'\n'));
}

void CMarkup::Fail(std::string message, std::size_t offset) {
    m_failure = {std::move(message), m_xml.empty() ? 0 : LineAt(offset)};
}

// The tables use -1 for "no such element". Turning a negative index into an invalid node lets the
// getters below pass a link on without testing it.
CMarkupNode::CMarkupNode(const CMarkup* owner, int index)
    : m_owner(index >= 0 ? owner : nullptr), m_index(index >= 0 ? index : -1) {}

namespace {
// The index is not checked, so callers must first make sure that the node is valid.
template <typename Element> const Element& At(const std::vector<Element>& elements, int index) {
    return elements[static_cast<std::size_t>(index)];
}
} // namespace

CMarkupNode CMarkupNode::GetParent() const {
    if (!IsValid()) {
        return {};
    }
    return CMarkupNode(m_owner, At(m_owner->m_elements, m_index).parent);
}

CMarkupNode CMarkupNode::GetSibling() const {
    if (!IsValid()) {
        return {};
    }
    return CMarkupNode(m_owner, At(m_owner->m_elements, m_index).nextSibling);
}

CMarkupNode CMarkupNode::GetChild() const {
    if (!IsValid()) {
        return {};
    }
    return CMarkupNode(m_owner, At(m_owner->m_elements, m_index).firstChild);
}

// Looks at direct children only and returns the first whose name matches exactly. For an invalid
// node GetChild() is invalid too, so the loop does not run and m_owner is not used.
CMarkupNode CMarkupNode::GetChild(std::u16string_view name) const {
    for (CMarkupNode child = GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (m_owner->View(At(m_owner->m_elements, child.m_index).name) == name) {
            return child;
        }
    }
    return {};
}

CDuiString CMarkupNode::GetName() const {
    if (!IsValid()) {
        return {};
    }
    return CDuiString(m_owner->View(At(m_owner->m_elements, m_index).name));
}

CDuiString CMarkupNode::GetValue() const {
    if (!IsValid()) {
        return {};
    }
    const auto text = At(m_owner->m_elements, m_index).text;
    // A negative index means that the element had no text beyond whitespace. The text of child
    // elements is not included.
    return text < 0 ? CDuiString() : m_owner->m_texts[static_cast<std::size_t>(text)];
}

int CMarkupNode::GetAttributeCount() const {
    if (!IsValid()) {
        return 0;
    }
    return static_cast<int>(At(m_owner->m_elements, m_index).attributeCount);
}

CDuiString CMarkupNode::GetAttributeName(int index) const {
    // The count is 0 for an invalid node, so this test also turns such nodes away before m_owner
    // is used.
    if (index < 0 || index >= GetAttributeCount()) {
        return {};
    }
    const auto& element = At(m_owner->m_elements, m_index);
    return CDuiString(m_owner->View(
        m_owner->m_attributes[element.firstAttribute + static_cast<std::size_t>(index)].name));
}

CDuiString CMarkupNode::GetAttributeValue(int index) const {
    if (index < 0 || index >= GetAttributeCount()) {
        return {};
    }
    const auto& element = At(m_owner->m_elements, m_index);
    return m_owner->m_attributes[element.firstAttribute + static_cast<std::size_t>(index)].value;
}

// Names are compared exactly and the first match wins when a tag repeats one. An absent attribute
// and one with an empty value give the same result; HasAttribute tells them apart.
CDuiString CMarkupNode::GetAttributeValue(std::u16string_view name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const auto& element = At(m_owner->m_elements, m_index);
        const auto& attribute =
            m_owner->m_attributes[element.firstAttribute + static_cast<std::size_t>(i)];
        if (m_owner->View(attribute.name) == name) {
            return attribute.value;
        }
    }
    return {};
}

bool CMarkupNode::HasAttribute(std::u16string_view name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (GetAttributeName(i) == name) {
            return true;
        }
    }
    return false;
}

// Lines start at 1, so the 0 of an invalid node cannot be taken for a real one.
int CMarkupNode::GetLine() const {
    if (!IsValid()) {
        return 0;
    }
    return static_cast<int>(At(m_owner->m_elements, m_index).line);
}

} // namespace kit
