// The GDI painter on small frames: text is ink of its colour with its coverage as alpha, inside
// its rectangle and the clip; pictures land on device pixels at the window's scale.
#include <windows.h>

#include "platform/win32/Win32Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kUnitScale = 1.0;
constexpr int kFrameWidth = 120;
constexpr int kFrameHeight = 50;
constexpr kit::RECT kTextRect{10, 10, 110, 40};
constexpr std::uint32_t kTextColour = 0xFF204080;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr std::uint32_t kTransparent = 0;
constexpr int kChannelMax = 255;
constexpr int kAlphaShift = 24;
// Premultiplying by the coverage rounds each channel.
constexpr int kRounding = 1;
constexpr kit::UINT kTextStyle = DT_LEFT | DT_VCENTER;

int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// The colour at the pixel's alpha as its coverage, premultiplied.
bool IsInkOf(std::uint32_t pixel, std::uint32_t colour) {
    const int alpha = Channel(pixel, kAlphaShift);
    for (int shift = 0; shift < kAlphaShift; shift += 8) {
        if (std::abs(Channel(pixel, shift) - Channel(colour, shift) * alpha / kChannelMax) >
            kRounding) {
            return false;
        }
    }
    return alpha != 0;
}

bool Inside(const kit::RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

struct Ink {
    int solid = 0;   // the text colour at full coverage
    int outside = 0; // changed pixels outside the allowed rectangle
    int foreign = 0; // changed pixels that are no ink of the colour
};

// What text drawn onto a transparent frame left there.
Ink InkOnTransparent(win32platform::Win32Frame& frame, const kit::RECT& allowed) {
    Ink ink;
    const std::uint32_t* pixels = frame.Pixels();
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * frame.Width() + x];
            if (pixel == kTransparent) {
                continue;
            }
            ink.solid += pixel == kTextColour;
            ink.outside += !Inside(allowed, x, y);
            ink.foreign += !IsInkOf(pixel, kTextColour);
        }
    }
    return ink;
}

const kit::CDuiString kText(u"Hello, 你好");

} // namespace

TEST(Win32Painter, TextIsInkOfItsColourInsideItsRectangle) {
    win32platform::Win32Frame frame(kFrameWidth, kFrameHeight);
    ASSERT_FALSE(frame.IsEmpty());
    {
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        painter.DrawText(kText, kTextRect, kTextColour, nullptr, kTextStyle);
    }
    const Ink ink = InkOnTransparent(frame, kTextRect);
    EXPECT_GT(ink.solid, 0) << "no pixel of the text colour at full coverage";
    EXPECT_EQ(ink.outside, 0);
    EXPECT_EQ(ink.foreign, 0);
}

TEST(Win32Painter, TextStopsAtTheClip) {
    const kit::RECT clip{kTextRect.left, kTextRect.top, kTextRect.left + 20, kTextRect.bottom};
    win32platform::Win32Frame frame(kFrameWidth, kFrameHeight);
    ASSERT_FALSE(frame.IsEmpty());
    {
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        painter.PushClip(clip);
        painter.DrawText(kText, kTextRect, kTextColour, nullptr, kTextStyle);
        painter.PopClip();
    }
    const Ink ink = InkOnTransparent(frame, clip);
    EXPECT_GT(ink.solid, 0);
    EXPECT_EQ(ink.outside, 0);
}

// On a layered window GDI's own text would leave alpha 0 and show what lies under the window.
TEST(Win32Painter, TextOnAnOpaqueBackgroundKeepsItOpaque) {
    win32platform::Win32Frame frame(kFrameWidth, kFrameHeight);
    ASSERT_FALSE(frame.IsEmpty());
    frame.Fill({0, 0, kFrameWidth, kFrameHeight}, kOpaqueWhite);
    {
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        painter.DrawText(kText, kTextRect, kTextColour, nullptr, kTextStyle);
    }
    const std::uint32_t* pixels = frame.Pixels();
    int notOpaque = 0;
    int changed = 0;
    for (int index = 0; index < kFrameWidth * kFrameHeight; ++index) {
        notOpaque += Channel(pixels[index], kAlphaShift) != kChannelMax;
        changed += pixels[index] != kOpaqueWhite;
    }
    EXPECT_EQ(notOpaque, 0);
    EXPECT_GT(changed, 0) << "no text drawn";
}

namespace {

struct ScaleCase {
    double scale;
    ::POINT origin;
    kit::RECT dest;        // units
    ::RECT expectedPixels; // frame pixels the picture covers
};

} // namespace

// One opaque colour stretched onto dest covers exactly the device pixels of dest at the scale,
// less the frame's origin, and nothing else.
TEST(Win32Painter, PicturesCoverTheirRectangleInDevicePixels) {
    constexpr std::uint32_t kPictureColour = 0xFF336699;
    constexpr int kPictureSide = 2;
    kit::TImageInfo picture;
    picture.nX = kPictureSide;
    picture.nY = kPictureSide;
    picture.pixels.assign(kPictureSide * kPictureSide, kPictureColour);
    const ScaleCase cases[] = {
        {1.0, {0, 0}, {2, 3, 6, 7}, {2, 3, 6, 7}},
        {2.0, {0, 0}, {2, 3, 6, 7}, {4, 6, 12, 14}},
        {1.5, {0, 0}, {2, 2, 10, 6}, {3, 3, 15, 9}},
        {2.0, {4, 2}, {2, 3, 6, 7}, {0, 4, 8, 12}},
    };
    constexpr int kSide = 20;
    for (const ScaleCase& c : cases) {
        win32platform::Win32Frame frame(kSide, kSide);
        ASSERT_FALSE(frame.IsEmpty());
        {
            win32platform::Win32Painter painter(frame, c.origin, c.scale);
            painter.DrawImage(picture, c.dest, {0, 0, kPictureSide, kPictureSide}, false);
        }
        const std::uint32_t* pixels = frame.Pixels();
        int wrong = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const bool covered = x >= c.expectedPixels.left && x < c.expectedPixels.right &&
                                     y >= c.expectedPixels.top && y < c.expectedPixels.bottom;
                wrong += pixels[y * kSide + x] != (covered ? kPictureColour : kTransparent);
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << c.scale << ", origin (" << c.origin.x << ", "
                            << c.origin.y << ")";
    }
}

// A frame known to be clear lets the first picture be copied instead of blended: the pixels are
// the same as blending, for that picture and for every drawing after it.
TEST(Win32Painter, AClearFrameGivesTheSamePixelsAsBlending) {
    constexpr int kSide = 16;
    constexpr std::uint32_t kHalfGrey = 0x80404040; // premultiplied, half opaque
    const auto picture = [](std::uint32_t colour) {
        kit::TImageInfo image;
        image.nX = 1;
        image.nY = 1;
        image.pixels.assign(1, colour);
        image.bAlpha = (colour >> kAlphaShift) != static_cast<std::uint32_t>(kChannelMax);
        return image;
    };
    const kit::TImageInfo half = picture(kHalfGrey);
    const kit::TImageInfo white = picture(kOpaqueWhite);
    struct Step {
        const kit::TImageInfo* image;
        kit::RECT dest;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{&half, {0, 0, kSide, kSide}}, {&half, {4, 4, 12, 12}}},
        {{&white, {0, 0, kSide / 2, kSide}}, {&half, {0, 0, kSide, kSide}}},
        {{&half, {2, 2, 6, 6}}, {&white, {0, 0, kSide, kSide / 2}}, {&half, {0, 0, kSide, kSide}}},
    };
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        win32platform::Win32Frame blended(kSide, kSide);
        win32platform::Win32Frame copied(kSide, kSide);
        ASSERT_FALSE(blended.IsEmpty() || copied.IsEmpty());
        for (const bool assumeClear : {false, true}) {
            win32platform::Win32Frame& frame = assumeClear ? copied : blended;
            frame.Fill({0, 0, kSide, kSide}, kTransparent);
            win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
            if (assumeClear) {
                painter.AssumeClear({0, 0, kSide, kSide});
            }
            for (const Step& step : sequences[s]) {
                painter.DrawImage(*step.image, step.dest, {0, 0, 1, 1}, true);
            }
        }
        ::GdiFlush();
        EXPECT_TRUE(std::equal(blended.Pixels(), blended.Pixels() + kSide * kSide, copied.Pixels()))
            << "sequence " << s;
    }
}
