/*
 * Renders small layouts into images with the Qt painter and checks single pixels, so that a wrong
 * edge, frame, blend or clip shows as a wrong colour. Pictures are added to the fixture's manager
 * by name, or saved as a file the layout names. Build then loads the XML into that manager, and
 * RenderWindow lays it out at a given size and paints it on a transparent image. Pictures are
 * added before Build in each test that uses them.
 */
#include "kit/builder/WindowLayout.h"
#include "platform/qt/QtPictureDecoder.h"
#include "support/Installed.h"
#include "support/RecordingPainter.h"
#include "support/SkinFiles.h"
#include "tests/qt/Rendering.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Nine different colours, so a probe tells exactly which part of the picture a pixel came from.
constexpr QRgb kTopLeft = 0xFFFF0000, kTop = 0xFF00FF00, kTopRight = 0xFF0000FF, kLeft = 0xFFFFFF00,
               kCentre = 0xFF808080, kRight = 0xFF00FFFF, kBottomLeft = 0xFF800000,
               kBottom = 0xFF008000, kBottomRight = 0xFF000080;

// A 6x6 picture whose nine parts (margins 2) are each one colour.
kit::TImageInfo NinePartFixture() {
    kit::TImageInfo image = SolidImage(6, 6, 0);
    const QRgb colours[3][3] = {{kTopLeft, kTop, kTopRight},
                                {kLeft, kCentre, kRight},
                                {kBottomLeft, kBottom, kBottomRight}};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Rows 0 and 1 are the top part, 2 and 3 the middle, 4 and 5 the bottom; columns
            // divide alike. Pixel (5, 2) is therefore kRight, at index 2 * 6 + 5 = 17.
            const int row = y < 2 ? 0 : (y < 4 ? 1 : 2);
            const int column = x < 2 ? 0 : (x < 4 ? 1 : 2);
            image.pixels[static_cast<std::size_t>(y * 6 + x)] = colours[row][column];
        }
    }
    return image;
}

// Encodes in memory, so a test can give the decoder real PNG bytes without a file.
std::vector<std::uint8_t> Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class QtPainterTest : public testing::Test {
protected:
    void Build(std::string_view xml) {
        kit::CDialogBuilder builder;
        // A failed assertion leaves Build only; the calling test runs on.
        ASSERT_TRUE(kit::LoadLayout(manager, Bytes(xml), builder)) << builder.GetLastError();
    }

    Installed<qtplatform::QtPictureDecoder> decoder;
    kit::CPaintManagerUI manager;
};

} // namespace

TEST_F(QtPainterTest, NinePartPictureKeepsItsCornersAndStretchesTheRest) {
    manager.AddImage(kit::CDuiString(u"frame.png"), NinePartFixture());
    Build(R"(<Window><Container bkimage="file='frame.png' corner='2,2,2,2'"/></Window>)");
    // With corners of 2, the stretched middle covers columns 2 to 9 and rows 2 to 6 of the 12 x 9
    // window.
    const QImage image = RenderWindow(manager, 12, 9);
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // Probes sit on both sides of the part borders, such as (1, 1) and (2, 2), where smoothing
    // across a border would mix two colours.
    const Probe probes[] = {
        {0, 0, kTopLeft},   {1, 1, kTopLeft},      {2, 0, kTop},    {9, 1, kTop},
        {10, 0, kTopRight}, {11, 1, kTopRight},    {0, 2, kLeft},   {1, 6, kLeft},
        {2, 2, kCentre},    {9, 6, kCentre},       {10, 4, kRight}, {0, 7, kBottomLeft},
        {5, 8, kBottom},    {11, 8, kBottomRight},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(QtPainterTest, SourcePicksOneFrameOfASheetWithoutItsNeighbours) {
    QImage sheet(81, 27, QImage::Format_ARGB32);
    sheet.fill(0xFF102030);
    // Each temporary painter ends with its statement, so the sheet is no longer being painted when
    // it is encoded.
    QPainter(&sheet).fillRect(27, 0, 27, 27, QColor(0xFF405060));
    QPainter(&sheet).fillRect(54, 0, 27, 27, QColor(0xFF708090));
    auto decoded = decoder->Decode(Png(sheet));
    ASSERT_TRUE(decoded);
    manager.AddImage(kit::CDuiString(u"sheet.png"), std::move(*decoded));
    // The source is left, top, right, bottom: columns 27 to 53, the middle of three frames. The
    // first button shows it at its own size, the second stretches it to 50 x 40.
    Build(R"(<Window><HorizontalLayout>
        <Button width="27" height="27" normalimage="file='sheet.png' source='27,0,54,27'"/>
        <Button width="50" height="40" normalimage="file='sheet.png' source='27,0,54,27'"/>
      </HorizontalLayout></Window>)");
    const QImage image = RenderWindow(manager, 77, 40);
    // The corners of both buttons are where a neighbouring frame's colour would seep in; the
    // second button covers columns 27 to 76.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(26, 26), QPoint(27, 0), QPoint(76, 39), QPoint(50, 20)}) {
        EXPECT_EQ(image.pixel(p), 0xFF405060u) << p.x() << "," << p.y();
    }
    EXPECT_EQ(image.pixel(10, 30), 0u) << "below the 27-pixel button nothing is drawn";
}

TEST_F(QtPainterTest, MaskMakesMatchingPixelsTransparentAndAlphaBlends) {
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFFFF00FF); // opaque magenta: masked
    // One step of blue away from the mask colour, so it must stay visible.
    picture.setPixel(1, 0, 0xFFFF00FE);
    picture.setPixel(2, 0, 0x80FF0000); // half-transparent red
    picture.setPixel(3, 0, 0xFF00FF00);
    // This picture is not added to the manager, so the layout finds it by file name. The process
    // id keeps parallel runs apart.
    const std::string name = "mask-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(name), "PNG"));
    // A single blue pixel, stretched over the whole window as the ground to blend with.
    manager.AddImage(kit::CDuiString(u"under.png"), SolidImage(1, 1, 0xFF0000FF));
    Build("<Window><Container bkimage=\"under.png\"><Container bkimage=\"file='" + name +
          "' mask='0xffff00ff'\"/></Container></Window>");
    const QImage image = RenderWindow(manager, 4, 1);
    // Removed only after painting, and before the checks.
    std::remove(name.c_str());
    EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu) << "masked: the blue below shows";
    EXPECT_EQ(image.pixel(1, 0), 0xFFFF00FEu);
    const QRgb blended = image.pixel(2, 0);
    // Alpha 0x80 over opaque blue gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255
    // = 127; a difference of 1 allows for rounding.
    EXPECT_NEAR(qRed(blended), 128, 1);
    EXPECT_NEAR(qBlue(blended), 127, 1);
    EXPECT_EQ(qAlpha(blended), 255);
    EXPECT_EQ(image.pixel(3, 0), 0xFF00FF00u);
}

TEST_F(QtPainterTest, LabelTextUsesItsColourWithoutAlphaAndIsClipped) {
    Build(R"(<Window><Font name="DejaVu Sans" size="40" bold="true"/><HorizontalLayout>
        <Label name="title" width="60" textcolor="#00FFFBF0" font="0"/>
      </HorizontalLayout></Window>)");
    // Ten wide letters at size 40 cannot fit in 60 pixels, so there is text to clip.
    manager.FindControl(u"title")->SetText(kit::CDuiString(u"MMMMMMMMMM"));
    const QImage image = RenderWindow(manager, 120, 50);
    int full = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Nothing else is drawn right of column 59, so any pixel that is not transparent there
            // is spilled text.
            if (x >= 60 && qAlpha(pixel) != 0) {
                ++outside;
            }
            // The layout's colour has alpha 00, yet the text must come out opaque. Smoothed glyph
            // edges differ from the exact colour and are not counted.
            if (pixel == 0xFFFFFBF0u) {
                ++full;
            }
        }
    }
    EXPECT_GT(full, 50) << "glyph cores are drawn opaque in red 255, green 251, blue 240";
    EXPECT_EQ(outside, 0) << "text is clipped at the label's right edge";
}
