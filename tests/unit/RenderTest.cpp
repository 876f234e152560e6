#include "kit/builder/WindowLayout.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/image/PictureLoader.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/render/RenderContext.h"
#include "resources/packer/ZipWriter.h"
#include "support/Installed.h"
#include "support/RecordingPainter.h"
#include "support/SkinFiles.h"

#include <fstream>

#include <gtest/gtest.h>

using kit::RECT;

namespace {

// Decodes any bytes into a 4x2 picture, except that it can be told to fail.
class FakeDecoder final : public kit::IPictureDecoder {
public:
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override {
        ++calls;
        decoded.assign(bytes.begin(), bytes.end());
        if (failing) {
            return std::nullopt;
        }
        auto image = SolidImage(4, 2, 0xFFFF00FF);
        image.pixels[0] = 0xFF102030;
        return image;
    }
    int calls = 0;
    bool failing = false;
    std::string decoded;
};

class RenderTest : public testing::Test {
protected:
    void Load(std::string_view xml, int cx, int cy) {
        kit::CDialogBuilder builder;
        ASSERT_TRUE(kit::LoadLayout(manager, Bytes(xml), {cx, cy}, builder))
            << builder.GetLastError();
    }

    std::vector<DrawnImage> PaintAll() {
        RecordingPainter painter;
        const auto size = manager.GetClientSize();
        manager.Paint(painter, {0, 0, size.cx, size.cy});
        texts = painter.texts;
        return painter.images;
    }

    Installed<FakeDecoder> decoder;
    kit::CPaintManagerUI manager;
    std::vector<DrawnText> texts;
};

} // namespace

TEST(ImageSlicing, NinePartsKeepCornersAndStretchEdges) {
    const auto parts = kit::SliceImage({0, 0, 1286, 768}, {0, 0, 126, 101}, {10, 32, 10, 10});
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[0].dest, (RECT{0, 0, 10, 32}));
    EXPECT_EQ(parts[0].source, (RECT{0, 0, 10, 32}));
    EXPECT_EQ(parts[1].dest, (RECT{10, 0, 1276, 32}));
    EXPECT_EQ(parts[1].source, (RECT{10, 0, 116, 32}));
    EXPECT_EQ(parts[4].dest, (RECT{10, 32, 1276, 758}));
    EXPECT_EQ(parts[4].source, (RECT{10, 32, 116, 91}));
    EXPECT_EQ(parts[8].dest, (RECT{1276, 758, 1286, 768}));
    EXPECT_EQ(parts[8].source, (RECT{116, 91, 126, 101}));

    const auto one = kit::SliceImage({5, 5, 50, 50}, {27, 0, 54, 27}, {});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].dest, (RECT{5, 5, 50, 50}));
    EXPECT_EQ(one[0].source, (RECT{27, 0, 54, 27}));

    // Margins as large as the picture leave only the corners that exist.
    EXPECT_EQ(kit::SliceImage({0, 0, 20, 20}, {0, 0, 20, 20}, {10, 10, 10, 10}).size(), 4u);
}

TEST(ImageSlicing, SourceIsCutBackToThePicture) {
    struct Case {
        RECT source;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 81, 27}},      {{27, 0, 54, 27}, {27, 0, 54, 27}},
        {{54, 0, 100, 40}, {54, 0, 81, 27}}, {{90, 0, 100, 27}, {81, 0, 81, 27}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::ClipSource(c.source, 81, 27), c.expected);
    }
}

TEST_F(RenderTest, BackgroundIsDrawnOverTheWholeControlWithItsSource) {
    manager.AddImage(kit::CDuiString(u"sheet.png"), SolidImage(4, 2, 0xFF203040));
    Load(R"(<Window><VerticalLayout bkimage="file='sheet.png' source='1,0,3,2'"/></Window>)", 30,
         20);
    const auto images = PaintAll();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dest, (RECT{0, 0, 30, 20}));
    EXPECT_EQ(images[0].source, (RECT{1, 0, 3, 2}));
    EXPECT_FALSE(images[0].blend) << "an opaque picture is copied";
}

TEST_F(RenderTest, RegisteredPicturesWinAndBareNamesDrawWhole) {
    manager.AddImage(kit::CDuiString(u"Logo.png"), SolidImage(16, 16, 0x80000000));
    Load(
        R"(<Window><VerticalLayout><VerticalLayout name="logo" height="16" width="16"/></VerticalLayout></Window>)",
        40, 40);
    manager.FindControl(u"logo")->SetBkImage(kit::CDuiString(u"Logo.png"));
    const auto images = PaintAll();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dest, (RECT{0, 0, 16, 16}));
    EXPECT_EQ(images[0].source, (RECT{0, 0, 16, 16}));
    EXPECT_TRUE(images[0].blend);
    EXPECT_EQ(decoder->calls, 0);
}

TEST_F(RenderTest, MissingPictureIsNotDrawnAndTriedAgainAtTheNextPaint) {
    decoder->failing = true;
    Load(R"(<Window><Container bkimage="nowhere.png"/></Window>)", 10, 10);
    EXPECT_TRUE(PaintAll().empty());
    EXPECT_TRUE(PaintAll().empty());
    EXPECT_EQ(decoder->calls, 0) << "no archive member and no file: nothing to decode";
}

TEST_F(RenderTest, UndecodablePictureIsRetriedAndTheFirstMaskStays) {
    // A loose file in the current folder stands in for an archive member.
    const std::string name = "render-test-" + std::to_string(::getpid()) + ".png";
    std::ofstream(name) << "not really a picture";
    decoder->failing = true;
    Load("<Window><VerticalLayout><Container height=\"5\" bkimage=\"file='" + name +
             "' mask='0xffff00ff'\"/><Container bkimage=\"file='" + name +
             "'\"/></VerticalLayout></Window>",
         10, 10);
    EXPECT_TRUE(PaintAll().empty());
    const int failedCalls = decoder->calls;
    EXPECT_GE(failedCalls, 1);
    decoder->failing = false;
    const auto images = PaintAll();
    std::remove(name.c_str());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(decoder->calls, failedCalls + 1) << "decoded once, then taken from the cache";
    // The mask of the first description that loaded it stays with the picture.
    EXPECT_EQ(images[1].image, images[0].image);
    EXPECT_EQ(images[0].image->pixels[0], 0xFF102030u);
    EXPECT_EQ(images[0].image->pixels[1], 0u);
    EXPECT_TRUE(images[0].blend);
}

TEST_F(RenderTest, ArchiveMembersComeBeforeLooseFiles) {
    const std::string name = "lookup-test-" + std::to_string(::getpid()) + ".png";
    std::ofstream(name) << "from the folder";
    ZipWriter writer;
    writer.Add(name.substr(0, 6) + "-TEST-" + name.substr(12), Bytes("from the archive"));
    std::string error;
    const auto zip = writer.Write(error);
    ASSERT_TRUE(zip) << error;
    ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(*zip));
    Load("<Window><Container bkimage=\"" + name + "\"/></Window>", 4, 4);
    EXPECT_EQ(PaintAll().size(), 1u);
    EXPECT_EQ(decoder->decoded, "from the archive") << "found without regard to letter case";
    kit::CPaintManagerUI::ReleaseResourceZip();

    kit::CPaintManagerUI other;
    kit::CDialogBuilder builder;
    kit::LoadLayout(other, Bytes("<Window><Container bkimage=\"" + name + "\"/></Window>"), {4, 4},
                    builder);
    RecordingPainter painter;
    other.Paint(painter, {0, 0, 4, 4});
    std::remove(name.c_str());
    EXPECT_EQ(painter.images.size(), 1u);
    EXPECT_EQ(decoder->decoded, "from the folder")
        << "without an archive member the folder is asked";
}

TEST_F(RenderTest, ButtonsDrawTheirStatePictureOrFallBackToNormal) {
    manager.AddImage(kit::CDuiString(u"n.png"), SolidImage(2, 2, 0xFF000001));
    manager.AddImage(kit::CDuiString(u"h.png"), SolidImage(2, 2, 0xFF000002));
    manager.AddImage(kit::CDuiString(u"p.png"), SolidImage(2, 2, 0xFF000003));
    Load(R"(<Window><HorizontalLayout>
        <Button name="full" width="10" normalimage="n.png" hotimage="h.png" pushedimage="p.png"/>
        <Button name="plain" width="10" normalimage="n.png"/>
      </HorizontalLayout></Window>)",
         20, 10);
    auto drawnFor = [&](kit::POINT pt, bool press) {
        manager.OnMouseMove(pt);
        if (press) {
            manager.OnLButtonDown(pt);
        }
        const auto images = PaintAll();
        if (press) {
            manager.OnLButtonUp({-1, -1});
        }
        std::vector<std::uint32_t> pixels;
        for (const auto& drawn : images) {
            pixels.push_back(drawn.image->pixels[0] & 0xFF);
        }
        return pixels;
    };
    EXPECT_EQ(drawnFor({-5, -5}, false), (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(drawnFor({5, 5}, false), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(drawnFor({5, 5}, true), (std::vector<std::uint32_t>{3, 1}));
    EXPECT_EQ(drawnFor({15, 5}, false), (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(drawnFor({15, 5}, true), (std::vector<std::uint32_t>{1, 1}));
}

TEST_F(RenderTest, LabelsDrawOneLineInTheirColourOrTheWindowDefault) {
    Load(R"(<Window><VerticalLayout>
        <Label name="title" height="32" textcolor="#00FFFBF0"/>
        <Label name="plain" height="20"/>
        <Label name="empty" height="20"/>
      </VerticalLayout></Window>)",
         300, 100);
    manager.FindControl(u"title")->SetText(kit::CDuiString(u"Quillmere 羽境"));
    manager.FindControl(u"plain")->SetText(kit::CDuiString(u"x"));
    PaintAll();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Quillmere 羽境");
    EXPECT_EQ(texts[0].rect, (RECT{0, 0, 300, 32}));
    EXPECT_EQ(texts[0].colour, 0x00FFFBF0u);
    EXPECT_EQ(texts[0].font, nullptr);
    EXPECT_EQ(texts[0].style & (kit::DT_SINGLELINE | kit::DT_VCENTER | kit::DT_CENTER),
              kit::DT_SINGLELINE | kit::DT_VCENTER);
    EXPECT_EQ(texts[1].colour, 0xFF000000u);
}

TEST(PictureMask, OnlyExactlyEqualPixelsBecomeTransparent) {
    kit::TImageInfo image = SolidImage(3, 1, 0xFFFF00FF);
    image.pixels[1] = 0xFEFF00FF;
    image.pixels[2] = 0x80800080; // half-transparent magenta, premultiplied
    kit::ApplyMask(image, 0xFFFF00FF);
    EXPECT_EQ(image.pixels, (kit::PixelVector{0, 0xFEFF00FF, 0x80800080}));
    EXPECT_TRUE(image.bAlpha);
    kit::ApplyMask(image, 0x80800080);
    EXPECT_EQ(image.pixels[2], 0u);
}
