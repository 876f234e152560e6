// Window shapes of Qt images: the banded rectangles make exactly the region of the shown pixels.
#include "platform/qt/QtShapeFrame.h"

#include <QBitmap>

#include <gtest/gtest.h>

#include <vector>

namespace {

QRegion ToRegion(const kit::WindowShape& shape) {
    QRegion region;
    for (const kit::RECT& r : shape.rects) {
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return region;
}

// Regions hold the same pixels whatever their bands.
::testing::AssertionResult SamePixels(const QRegion& a, const QRegion& b) {
    const QRegion difference = a.xored(b);
    if (difference.isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    const QRect box = difference.boundingRect();
    return ::testing::AssertionFailure()
           << "they differ in " << difference.rectCount() << " rectangles within (" << box.x()
           << "," << box.y() << " " << box.width() << "x" << box.height() << ")";
}

// The region of the pixels that keep accepts, one pixel at a time.
template <class Keep> QRegion PixelRegion(const QImage& image, Keep keep) {
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (keep(image.pixel(x, y))) {
                region += QRect(x, y, 1, 1);
            }
        }
    }
    return region;
}

// Blobs and single pixels of alpha on a transparent ground, rows padded past their width.
QImage Blobs(std::vector<uchar>& storage, int width, int height, int bytesPerLine) {
    storage.assign(static_cast<std::size_t>(bytesPerLine) * height, 0);
    QImage image(storage.data(), width, height, bytesPerLine, QImage::Format_ARGB32);
    std::uint32_t state = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const bool blob = ((x / 9 + y / 7) % 3 == 0) || (state >> 27) == 0;
            image.setPixel(x, y, blob ? 0x80102030u : 0u);
        }
    }
    return image;
}

TEST(QtShapeFrame, ShapeRectanglesMakeTheRegionOfTheShownPixels) {
    std::vector<uchar> storage;
    const QImage frame = Blobs(storage, 97, 61, 97 * 4 + 12);
    kit::ShapeRequest request;
    request.size = {97, 61};
    request.alpha = true;
    const kit::WindowShape shape = kit::ComputeWindowShape(qtplatform::FrameView(frame), request);
    ASSERT_FALSE(shape.whole);
    const QRegion expected = PixelRegion(frame, [](QRgb p) { return qAlpha(p) != 0; });
    EXPECT_TRUE(SamePixels(ToRegion(shape), expected));
}

TEST(QtShapeFrame, AScaledFramesShapeIsItsDevicePixels) {
    std::vector<uchar> storage;
    const QImage logical = Blobs(storage, 40, 30, 40 * 4);
    const QImage device = logical.scaled(60, 45); // a 150 % screen: blocks of one and two pixels
    kit::ShapeRequest request;
    request.size = {40, 30};
    request.devicePixelRatio = 1.5;
    request.alpha = true;
    const kit::WindowShape shape = kit::ComputeWindowShape(qtplatform::FrameView(device), request);
    EXPECT_TRUE(
        SamePixels(ToRegion(shape), PixelRegion(device, [](QRgb p) { return qAlpha(p) != 0; })));
}

TEST(QtShapeFrame, FramesOfOtherDepthsAreNoFrame) {
    const QImage mono(8, 8, QImage::Format_Mono);
    EXPECT_TRUE(qtplatform::FrameView(mono).pixels.empty());
    EXPECT_TRUE(qtplatform::FrameView(QImage()).pixels.empty());
}

} // namespace
