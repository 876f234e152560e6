/*
 * Checks the path from the client's XML configuration to a ClientConfig record. A document is
 * parsed by kit::CMarkup, either from memory or from the kit's resource module through
 * LoadConfigResource; ReadClientConfig then applies the root's children, and SetConfigValue turns
 * one key and its text into a field. Most tests fill a local record through the Read helper. The
 * resource module is global state in the kit, so tests that replace it hold a guard that puts the
 * old one back.
 */
#include "app/ConfigReader.h"
#include "kit/core/CPaintManagerUI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using kit::RECT;
using kit::SIZE;

namespace {

// The result of LoadFromMem is dropped on purpose of the route under test: a failed parse leaves
// the document empty, and ReadClientConfig then returns false, which is what valid receives.
// Fields that no element sets keep their defaults, zeros and empty texts.
ClientConfig Read(std::string_view xml, bool* valid = nullptr) {
    kit::CMarkup doc;
    doc.LoadFromMem(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    ClientConfig config;
    const bool ok = ReadClientConfig(doc, config);
    if (valid != nullptr) {
        *valid = ok;
    }
    return config;
}

// Binary mode keeps the byte-order mark and the line endings as they are on disk. The path is
// joined at compile time, so the build has to define MICROCLIENT_SOURCE_DIR as a string literal.
// If the file cannot be opened, the result is an empty string.
std::string Shipped() {
    std::ifstream file(MICROCLIENT_SOURCE_DIR "/resources/config.xml", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Restores the kit's resource module after a test that replaces it.
class ResourceModuleGuard {
public:
    ResourceModuleGuard() : m_previous(kit::CPaintManagerUI::GetResourceDll()) {}
    // Runs on every way out of the test, including the early return of a failed ASSERT. The
    // replacement module lives on the test's stack, so the kit must not keep pointing to it after
    // the test.
    ~ResourceModuleGuard() { kit::CPaintManagerUI::SetResourceDll(m_previous); }

private:
    kit::HINSTANCE m_previous;
};

} // namespace

// The expected values mirror resources/config.xml, so an edit to the layout there has to be
// repeated here. miniRect and kfRect are expected to stay all zero.
TEST(ConfigReader, ReadsTheShippedDocument) {
    const std::string xml = Shipped();
    ASSERT_TRUE(xml.starts_with("\xEF\xBB\xBF"))
        << "the shipped document carries a byte-order mark";
    bool valid = false;
    const ClientConfig c = Read(xml, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(c.loginFrameSize, (SIZE{997, 595}));
    EXPECT_EQ(c.loginWebRect, (RECT{287, 167, 863, 522}));
    EXPECT_EQ(c.closeRect, (RECT{820, 128, 870, 170}));
    EXPECT_EQ(c.gwRect, (RECT{320, 180, 440, 210}));
    EXPECT_EQ(c.czRect, (RECT{440, 180, 560, 210}));
    EXPECT_EQ(c.ltRect, (RECT{685, 180, 805, 210}));
    EXPECT_EQ(c.miniRect, RECT{});
    EXPECT_EQ(c.kfRect, RECT{});
    EXPECT_EQ(c.playGamekeyWord, u"client=1");
    EXPECT_EQ(c.clientName, u"game");
    EXPECT_TRUE(c.loginURL.View().ends_with(u".shtml"));
}

TEST(ConfigReader, ReadsTheSameWithoutAByteOrderMark) {
    const std::string xml = Shipped();
    const ClientConfig with = Read(xml);
    // Skips the three bytes EF BB BF of the UTF-8 mark.
    const ClientConfig without = Read(std::string_view(xml).substr(3));
    EXPECT_EQ(with.loginWebRect, without.loginWebRect);
    EXPECT_EQ(with.clientName, without.clientName);
    EXPECT_EQ(with.loginFrameSize, without.loginFrameSize);
}

// An element counts only if it is a direct child of the root and its first attribute is named
// exactly value. Key and attribute names are case-sensitive, the root's own name does not matter,
// and elements that do not fit are skipped without failing the rest.
TEST(ConfigReader, AppliesOnlyElementsWhoseFirstAttributeIsValue) {
    struct Case {
        const char* name;
        std::string_view xml;
        RECT gwRect;
        const char16_t* clientName;
    };
    // Elements apply in document order, so a repeated key overwrites the earlier one. That holds
    // for an empty value too: x followed by an empty text leaves clientName empty.
    const Case cases[] = {
        {"plain", R"(<c><gwRect value="1,2,3,4"/></c>)", {1, 2, 3, 4}, u""},
        {"value second", R"(<c><gwRect x="9" value="1,2,3,4"/></c>)", {}, u""},
        {"no attribute", R"(<c><gwRect/></c>)", {}, u""},
        {"other case key", R"(<c><GWRECT value="1,2,3,4"/><gwrect value="1,2,3,4"/></c>)", {}, u""},
        {"other case attribute", R"(<c><gwRect Value="1,2,3,4"/></c>)", {}, u""},
        {"later wins",
         R"(<c><gwRect value="1,2,3,4"/><gwRect value="5,6,7,8"/></c>)",
         {5, 6, 7, 8},
         u""},
        {"extra attributes", R"(<c><gwRect value="1,2,3,4" other="x"/></c>)", {1, 2, 3, 4}, u""},
        {"nested not read", R"(<c><group><gwRect value="1,2,3,4"/></group></c>)", {}, u""},
        {"any root name", R"(<anything><clientName value="x"/></anything>)", {}, u"x"},
        {"empty name", R"(<c><clientName value="x"/><clientName value=""/></c>)", {}, u""},
        {"entities",
         R"(<c><clientName value="a&amp;b &lt;&quot;&apos;&gt; &x;"/></c>)",
         {},
         u"a&b <\"'> &x;"},
        {"chinese", "<c><clientName value=\"游戏\"/></c>", {}, u"游戏"},
        {"whitespace kept", "<c><clientName value=\" g\tx \"/></c>", {}, u" g\tx "},
        {"element content ignored", R"(<c><clientName value="a">text</clientName></c>)", {}, u"a"},
        {"unknown key", R"(<c><colour value="1"/><clientName value="b"/></c>)", {}, u"b"},
    };
    for (const auto& c : cases) {
        const ClientConfig config = Read(c.xml);
        // Both fields are compared in every row, so a row that sets one also shows that the other
        // kept its default.
        EXPECT_EQ(config.gwRect, c.gwRect) << c.name;
        EXPECT_EQ(config.clientName, c.clientName) << c.name;
    }
}

TEST(ConfigReader, EveryKeyReachesItsOwnField) {
    // Every key carries a value of its own, so two keys wired to each other's fields would fail
    // here.
    const ClientConfig c = Read(R"(<c>
        <loginWebRect value="1,1,1,1"/><closeRect value="2,2,2,2"/><miniRect value="3,3,3,3"/>
        <loginFrameSize value="4,5"/><loginURL value="u"/><playGamekeyWord value="k"/>
        <clientName value="n"/><gwRect value="6,6,6,6"/><czRect value="7,7,7,7"/>
        <ltRect value="8,8,8,8"/><kfRect value="9,9,9,9"/><webEngine value="e"/></c>)");
    EXPECT_EQ(c.loginWebRect, (RECT{1, 1, 1, 1}));
    EXPECT_EQ(c.closeRect, (RECT{2, 2, 2, 2}));
    EXPECT_EQ(c.miniRect, (RECT{3, 3, 3, 3}));
    EXPECT_EQ(c.loginFrameSize, (SIZE{4, 5}));
    EXPECT_EQ(c.loginURL, u"u");
    EXPECT_EQ(c.playGamekeyWord, u"k");
    EXPECT_EQ(c.clientName, u"n");
    EXPECT_EQ(c.gwRect, (RECT{6, 6, 6, 6}));
    EXPECT_EQ(c.czRect, (RECT{7, 7, 7, 7}));
    EXPECT_EQ(c.ltRect, (RECT{8, 8, 8, 8}));
    EXPECT_EQ(c.kfRect, (RECT{9, 9, 9, 9}));
    EXPECT_EQ(c.webEngine, u"e");
}

TEST(ConfigReader, RectanglesAndSizesFollowTheNumberRules) {
    ClientConfig c;
    // A number ends at the first character that does not belong to it, and exactly one character
    // is then skipped as the separator. Here 287 ends at the space, the space is skipped, the
    // comma yields 0, and 167 and 863 follow. The record is full by then, so 522 is not used.
    SetConfigValue(c, kit::CDuiString(u"loginWebRect"), kit::CDuiString(u"287 ,167,863,522"));
    EXPECT_EQ(c.loginWebRect, (RECT{287, 0, 167, 863}));
    SetConfigValue(c, kit::CDuiString(u"loginFrameSize"), kit::CDuiString(u"997"));
    // Numbers missing at the end of the text become 0.
    EXPECT_EQ(c.loginFrameSize, (SIZE{997, 0}));
    SetConfigValue(c, kit::CDuiString(u"closeRect"), kit::CDuiString(u"30,20,10,-5"));
    EXPECT_EQ(c.closeRect, (RECT{30, 20, 10, -5})) << "inverted rectangles are stored as given";
}

TEST(ConfigReader, EveryFieldMalformedGivesZerosAndTheTextsAsWritten) {
    const ClientConfig c = Read(R"(<c>
        <loginWebRect value="left,top"/><closeRect value=",,,,"/><miniRect value="99999999999,-99999999999"/>
        <loginFrameSize value="  -x"/><loginURL value=""/><playGamekeyWord value="&amp;&lt;"/>
        <clientName value="名 &quot;x&quot;"/><gwRect value="1;2;3;4"/><czRect value="0x10,0x20"/>
        <ltRect value="1.5,2.5,3.5,4.5"/><kfRect value="   "/></c>)");
    EXPECT_EQ(c.loginWebRect, RECT{});
    EXPECT_EQ(c.closeRect, RECT{});
    // Numbers too large for 32 bits are clamped to the nearest limit. The lowest int is written as
    // a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(c.miniRect, (RECT{2147483647, -2147483647 - 1, 0, 0}));
    EXPECT_EQ(c.loginFrameSize, SIZE{});
    EXPECT_EQ(c.loginURL, u"");
    EXPECT_EQ(c.playGamekeyWord, u"&<");
    EXPECT_EQ(c.clientName, u"名 \"x\"");
    // The separator may be any single character, so semicolons work like commas. By the same rule
    // 0x10,0x20 reads as 0, 10, 0, 20, and 1.5,2.5 as 1, 5, 2, 5 with the remaining text unused.
    EXPECT_EQ(c.gwRect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(c.czRect, (RECT{0, 10, 0, 20}));
    EXPECT_EQ(c.ltRect, (RECT{1, 5, 2, 5}));
    EXPECT_EQ(c.kfRect, RECT{});
}

TEST(ConfigReader, ADocumentThatDoesNotParseAppliesNothing) {
    // Starts as true so that the check below proves Read wrote false.
    bool valid = true;
    const ClientConfig c =
        Read(R"(<c><clientName value="x"/><gwRect value="1,2,3,4"/><broken></c>)", &valid);
    EXPECT_FALSE(valid);
    // Both elements stand before the broken one and are well formed, yet neither is applied: the
    // whole document has to parse before any field is set.
    EXPECT_EQ(c.clientName, u"");
    EXPECT_EQ(c.gwRect, RECT{});
}

TEST(ConfigReader, LoadsTheResourceByTypeNameWithoutRegardToCase) {
    ResourceModuleGuard guard;
    static const unsigned char kXml[] = R"(<c><clientName value="from resource"/></c>)";
    // The end pointer leaves out the literal's terminating null, so the resource ends with its
    // last tag. The id 104 has to equal kConfigResourceId, which the load below asks for.
    const kit::ResourceEntry entries[] = {{"XML", 0, 104, kXml, kXml + sizeof kXml - 1}};
    const kit::ResourceModule module(entries);
    kit::CPaintManagerUI::SetResourceDll(&module);

    kit::CMarkup doc;
    LoadConfigResource(doc, kConfigResourceId);
    ClientConfig config;
    EXPECT_TRUE(ReadClientConfig(doc, config));
    EXPECT_EQ(config.clientName, u"from resource");

    kit::CMarkup missing;
    // No entry has the id 105. The load reports nothing itself; the document stays empty, and
    // ReadClientConfig returns false for it.
    LoadConfigResource(missing, 105);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(ReadClientConfig(missing, config));
}

TEST(ConfigReader, NoResourceModuleLeavesTheDocumentEmpty) {
    ResourceModuleGuard guard;
    // With no module set at all, the load must return quietly and leave the document invalid, just
    // as for an unknown id.
    kit::CPaintManagerUI::SetResourceDll(nullptr);
    kit::CMarkup doc;
    LoadConfigResource(doc, kConfigResourceId);
    EXPECT_FALSE(doc.IsValid());
}

TEST(ConfigReader, TheProcessRecordStartsEmpty) {
    ClientConfig* config = GetClientConfig();
    ASSERT_NE(config, nullptr);
    // Repeated calls return the same record. The emptiness checks below hold only while nothing
    // earlier in the process has written to it, which is why the other tests here fill records of
    // their own.
    EXPECT_EQ(config, GetClientConfig());
    EXPECT_TRUE(config->clientName.IsEmpty());
    EXPECT_EQ(config->loginFrameSize, SIZE{});
}
