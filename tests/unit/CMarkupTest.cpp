/*
 * Exercises the XML reader kit::CMarkup: text goes in through LoadFromMem, Load or the
 * constructor, and the tests then walk the tree from GetRoot with GetChild, GetSibling and
 * GetParent. The reader accepts a subset of XML with rules of its own on quotes, entities and
 * limits, and these tests fix those rules. A failed load leaves an empty document plus a message
 * and a line number. Lookups that find nothing return an invalid node or an empty string, which is
 * why the calls can be chained without checks.
 */
#include "kit/markup/CMarkup.h"

#include <gtest/gtest.h>

#include <string>

using kit::CDuiString;
using kit::CMarkup;
using kit::CMarkupNode;

namespace {

// The size is passed along with the pointer, so the bytes need no terminator. No encoding is named
// here, and the tests rely on the default reading UTF-8 with or without a byte-order mark.
bool Load(CMarkup& doc, std::string_view utf8) {
    return doc.LoadFromMem(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

} // namespace

TEST(CMarkup, ReadsElementsAndAttributesInDocumentOrder) {
    CMarkup doc;
    ASSERT_TRUE(Load(doc, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<!-- layout -->\r\n"
                          "<Window size=\"637,523\" caption=\"0,0,0,98\">\r\n"
                          "\t<Font name=\"新宋体\" size=\"15\"/>\r\n"
                          "  <Container><Button  name = \"closebtn\" /></Container>\r\n"
                          "</Window>\r\n"));
    const CMarkupNode root = doc.GetRoot();
    EXPECT_EQ(root.GetName(), u"Window");
    EXPECT_EQ(root.GetAttributeCount(), 2);
    EXPECT_EQ(root.GetAttributeName(1), u"caption");
    EXPECT_EQ(root.GetAttributeValue(0), u"637,523");
    EXPECT_EQ(root.GetAttributeValue(u"caption"), u"0,0,0,98");
    // Attribute names are case-sensitive. A name that is absent and an index outside 0 to count -
    // 1 both give an empty string, so a caller cannot tell a missing attribute from an empty one
    // by its value.
    EXPECT_EQ(root.GetAttributeValue(u"Caption"), u"");
    EXPECT_EQ(root.GetAttributeName(2), u"");
    EXPECT_EQ(root.GetAttributeName(-1), u"");

    const CMarkupNode font = root.GetChild();
    EXPECT_EQ(font.GetName(), u"Font");
    EXPECT_EQ(font.GetAttributeValue(u"name"), u"新宋体");
    EXPECT_EQ(font.GetLine(), 4);
    const CMarkupNode container = font.GetSibling();
    EXPECT_EQ(container.GetName(), u"Container");
    EXPECT_FALSE(container.GetSibling().IsValid());
    EXPECT_EQ(container.GetChild().GetAttributeValue(u"name"), u"closebtn");
    EXPECT_EQ(container.GetChild().GetParent().GetName(), u"Container");
    EXPECT_EQ(root.GetChild(u"Container").GetName(), u"Container");
    EXPECT_FALSE(root.GetChild(u"container").IsValid());
    EXPECT_FALSE(root.GetParent().IsValid());
}

// The five named entities are decoded. An unknown name, a numeric reference such as &#65; and a
// lone ampersand stay as written and are not errors. Tabs and line breaks in a value also survive,
// where a standard XML parser would turn them into spaces.
TEST(CMarkup, DecodesThePredefinedEntitiesOnlyAndKeepsWhitespace) {
    CMarkup doc;
    ASSERT_TRUE(Load(doc,
                     "<a v=\"file=&apos;x.png&apos; &amp;&lt;&gt;&quot; &foo; &#65; & \t\n end \">"
                     "text &amp; more</a>"));
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(0), u"file='x.png' &<>\" &foo; &#65; & \t\n end ");
    EXPECT_EQ(doc.GetRoot().GetValue(), u"text & more");
}

// Attributes past the 64th are dropped without failing the load: k0 to k63 are kept, and k64 reads
// as if it were absent.
TEST(CMarkup, ReadsAtMost64Attributes) {
    std::string xml = "<a";
    for (int i = 0; i < 70; ++i) {
        xml += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    xml += "/>";
    CMarkup doc;
    ASSERT_TRUE(Load(doc, xml));
    EXPECT_EQ(doc.GetRoot().GetAttributeCount(), 64);
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(63), u"63");
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(u"k64"), u"");
}

TEST(CMarkup, RefusesMalformedDocumentsAndStaysEmpty) {
    struct Case {
        std::string_view xml;
        std::string_view error;
        int line;
    };
    const Case cases[] = {
        {"", "empty", 0},
        {"\xEF\xBB\xBF", "empty", 0},
        {"   \n  ", "no root element", 2},
        {"<a b='single'/>", "not in double quotes", 1},
        {"<a b=unquoted/>", "not in double quotes", 1},
        {"<a b/>", "has no value", 1},
        {"<a b=\"open/>", "not closed", 1},
        {"<a>\n<b>\n</a>", "does not match", 3},
        {"<a>\n<b>", "<b> is not closed", 2},
        {"<a", "start tag <a> is not closed", 1},
        {"<a><!-- never ends", "unterminated comment", 1},
        {"<?xml version=\"1.0\"", "unterminated processing instruction", 1},
        {"<a/><b/>", "content after the root element", 1},
        {"<a/>trailing", "content after the root element", 1},
        {"text<a/>", "text before the root element", 1},
        {"</a>", "without a start tag", 1},
        {"< a/>", "expected an element name", 1},
        {"<a \"x\"/>", "unexpected character", 1},
        {"<a></a ", "not closed", 1},
    };
    for (const auto& c : cases) {
        CMarkup doc;
        // A good document is loaded first, so the checks below also prove that a failed load
        // discards the earlier tree.
        ASSERT_TRUE(Load(doc, "<ok/>"));
        EXPECT_FALSE(Load(doc, c.xml)) << c.xml;
        EXPECT_FALSE(doc.IsValid()) << c.xml;
        EXPECT_FALSE(doc.GetRoot().IsValid()) << c.xml;
        EXPECT_NE(doc.GetLastErrorMessage().find(c.error), std::string::npos)
            << c.xml << " gave: " << doc.GetLastErrorMessage();
        EXPECT_EQ(doc.GetLastErrorLine(), c.line) << c.xml;
    }
}

// The element inside the comment makes no node, so the first child is c. Markup inside CDATA is
// taken literally and becomes the element's text.
TEST(CMarkup, SkipsCommentsDeclarationsAndCData) {
    CMarkup doc;
    ASSERT_TRUE(Load(doc, "<!DOCTYPE x><!-- a --><?pi x?><a><!-- <b/> --><![CDATA[<not/>]]><c/></a>"
                          "<!-- after -->\n"));
    EXPECT_EQ(doc.GetRoot().GetChild().GetName(), u"c");
    EXPECT_EQ(doc.GetRoot().GetValue(), u"<not/>");
}

TEST(CMarkup, RefusesDocumentsOverFourMebibytes) {
    const std::size_t limit = CMarkup::kMaxDocumentBytes;
    // The two tags take 3 + 4 = 7 bytes, so limit - 7 spaces make a document of exactly the
    // largest accepted size. One more byte below has to be refused.
    std::string xml = "<a>" + std::string(limit - 7, ' ') + "</a>";
    ASSERT_EQ(xml.size(), limit);
    CMarkup doc;
    EXPECT_TRUE(Load(doc, xml));
    xml.insert(xml.begin() + 3, ' '); // a character: GCC 12 at -O3 misreads inserting " "
    EXPECT_FALSE(Load(doc, xml));
    EXPECT_NE(doc.GetLastErrorMessage().find("4 MiB"), std::string::npos);
}

TEST(CMarkup, InvalidUtf8IsReadAsReplacementCharacters) {
    CMarkup doc;
    // 0xFF can never occur in UTF-8, and 0xC3 announces a second byte that does not follow. Each
    // becomes one replacement character, and the quote after 0xC3 still has to close the value.
    ASSERT_TRUE(Load(doc, "<a v=\"\xFF\xC3\"/>"));
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(0), u"\uFFFD\uFFFD");
}

TEST(CMarkup, ReadsUtf16Documents) {
    const std::u16string text = u"\uFEFF<a v=\"中\"/>";
    std::string bytes;
    // Writes the low byte first, which is UTF-16 little endian: U+4E2D becomes 2D 4E, and the mark
    // U+FEFF becomes FF FE.
    for (const char16_t ch : text) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>(ch >> 8));
    }
    CMarkup doc;
    ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                kit::XMLFILE_ENCODING_UNICODE));
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(0), u"中");
}

TEST(CMarkup, DeepNestingIsHandledWithoutRecursion) {
    // A million three-byte tags make 3,000,000 bytes, which stays below the 4 MiB limit, so the
    // refusal comes from the missing end tags and not from the size.
    constexpr int kDepth = 1'000'000;
    std::string open;
    open.reserve(kDepth * 3);
    for (int i = 0; i < kDepth; ++i) {
        open += "<a>";
    }
    CMarkup doc;
    // Unclosed: refused after reading all of it.
    EXPECT_FALSE(Load(doc, open));
    EXPECT_NE(doc.GetLastErrorMessage().find("not closed"), std::string::npos);

    // Closed and within the size limit: every level is there.
    std::string closed;
    // Half the depth, because each level now costs 7 bytes: 500,000 levels take 3,500,000 bytes,
    // while a million would exceed the limit.
    constexpr int kClosedDepth = 500'000;
    for (int i = 0; i < kClosedDepth; ++i) {
        closed += "<a>";
    }
    for (int i = 0; i < kClosedDepth; ++i) {
        closed += "</a>";
    }
    ASSERT_TRUE(Load(doc, closed));
    int depth = 0;
    // The innermost element has no child, so GetChild returns an invalid node there and ends the
    // loop.
    for (CMarkupNode node = doc.GetRoot(); node.IsValid(); node = node.GetChild()) {
        ++depth;
    }
    EXPECT_EQ(depth, kClosedDepth);
}

TEST(CMarkup, LoadingAgainReplacesTheDocument) {
    CMarkup doc(u"<first/>");
    EXPECT_EQ(doc.GetRoot().GetName(), u"first");
    ASSERT_TRUE(doc.Load(u"<second x=\"1\"/>"));
    EXPECT_EQ(doc.GetRoot().GetName(), u"second");
    // After Release the root is an invalid node, and asking it for an attribute still gives an
    // empty string.
    doc.Release();
    EXPECT_FALSE(doc.IsValid());
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(u"x"), u"");
}
