#include "kit/window/WindowShape.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using kit::RECT;

namespace {

constexpr std::uint32_t kKey = 0x00FF00;
constexpr std::uint32_t kKeyPixel = 0xFF000000u | kKey;
constexpr std::uint32_t kPaint = 0xFF203040u;

// A frame drawn as text: '#' painted, '.' the key colour when keyed, fully transparent otherwise.
struct TextFrame {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    kit::ShapeFrame View() const {
        return {pixels, width, height, static_cast<std::size_t>(width)};
    }
};

TextFrame Frame(const std::vector<std::string>& rows, bool keyed) {
    TextFrame frame;
    frame.height = static_cast<int>(rows.size());
    frame.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            frame.pixels.push_back(c == '#' ? kPaint : keyed ? kKeyPixel : 0u);
        }
    }
    return frame;
}

// The shape drawn back as text, '#' where some rectangle covers the pixel.
std::vector<std::string> Draw(const kit::WindowShape& shape, int width, int height) {
    std::vector<std::string> rows(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), '.'));
    for (const RECT& r : shape.rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                rows.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = '#';
            }
        }
    }
    return rows;
}

// Bands sorted by top then left; a band's rectangles share top and height and never touch.
void ExpectBanded(const std::vector<RECT>& rects) {
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const RECT& a = rects[i - 1];
        const RECT& b = rects[i];
        if (a.top == b.top) {
            EXPECT_EQ(a.bottom, b.bottom) << "rectangle " << i;
            EXPECT_LT(a.right, b.left) << "rectangle " << i;
        } else {
            EXPECT_GE(b.top, a.bottom) << "rectangle " << i;
        }
    }
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> frame;
    bool alpha;
    bool keyed;
    double ratio;
    kit::SIZE size;
    std::vector<RECT> corners;
    std::vector<std::string> expected;
};

class WindowShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(WindowShapeTest, ShowsWhatTheFrameAndCornersAllow) {
    const ShapeCase& c = GetParam();
    const TextFrame frame = Frame(c.frame, c.keyed);
    kit::ShapeRequest request;
    request.size = c.size;
    request.devicePixelRatio = c.ratio;
    request.alpha = c.alpha;
    request.colourKeyed = c.keyed;
    request.colourKey = kKey;
    request.corners = c.corners;
    const kit::WindowShape shape = kit::ComputeWindowShape(frame.View(), request);
    ASSERT_FALSE(shape.whole);
    const kit::SIZE device = kit::DeviceSize(c.size, c.ratio);
    EXPECT_EQ(Draw(shape, device.cx, device.cy), c.expected);
    ExpectBanded(shape.rects);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowShapeTest,
    testing::Values(
        ShapeCase{"alpha",
                  {"..##", ".###", "####"},
                  true,
                  false,
                  1.0,
                  {4, 3},
                  {},
                  {"..##", ".###", "####"}},
        ShapeCase{"colour_key_with_holes",
                  {"#..#", "####", "#..#"},
                  false,
                  true,
                  1.0,
                  {4, 3},
                  {},
                  {"#..#", "####", "#..#"}},
        // The same runs on rows one after another make one band.
        ShapeCase{"repeated_rows_share_a_band",
                  {"#.##", "#.##", "#.##", "...."},
                  false,
                  true,
                  1.0,
                  {4, 4},
                  {},
                  {"#.##", "#.##", "#.##", "...."}},
        ShapeCase{"all_key_keeps_one_pixel",
                  {"...", "..."},
                  false,
                  true,
                  1.0,
                  {3, 2},
                  {},
                  {"#..", "..."}},
        ShapeCase{"corners_clip_the_frame",
                  {"####", "####", "####"},
                  true,
                  false,
                  1.0,
                  {4, 3},
                  {{1, 0, 3, 1}, {0, 1, 4, 2}, {1, 2, 3, 3}},
                  {".##.", "####", ".##."}},
        ShapeCase{"corners_alone",
                  {},
                  false,
                  false,
                  1.0,
                  {4, 2},
                  {{1, 0, 3, 1}, {0, 1, 9, 2}},
                  {".##.", "####"}},
        ShapeCase{"overlapping_corner_bands_merge",
                  {},
                  false,
                  false,
                  1.0,
                  {5, 1},
                  {{0, 0, 2, 1}, {1, 0, 4, 1}},
                  {"####."}},
        // On a scaled screen the shape is the frame's, device pixel by device pixel: at 150 %
        // a logical pixel is one and a half device pixels, and half of one may be key colour.
        ShapeCase{"device_pixel_ratio_2",
                  {".#####", "..####", "######", "######"},
                  false,
                  true,
                  2.0,
                  {3, 2},
                  {},
                  {".#####", "..####", "######", "######"}},
        ShapeCase{"device_pixel_ratio_1_5",
                  {"....##", "...###", "...###", "######", "######", "#####."},
                  false,
                  true,
                  1.5,
                  {4, 4},
                  {},
                  {"....##", "...###", "...###", "######", "######", "#####."}},
        ShapeCase{"device_pixel_ratio_1_25",
                  {"#.#.#", "#.#.#", ".....", "#####", "#.#.#"},
                  false,
                  true,
                  1.25,
                  {4, 4},
                  {},
                  {"#.#.#", "#.#.#", ".....", "#####", "#.#.#"}},
        // Corners are given in logical pixels and clip on the device grid.
        ShapeCase{"corners_at_ratio_2",
                  {"######", "######", "######", "######"},
                  true,
                  false,
                  2.0,
                  {3, 2},
                  {{1, 0, 2, 1}, {0, 1, 3, 2}},
                  {"..##..", "..##..", "######", "######"}},
        // A frame smaller than the window: the edge pixels stand for the rest.
        ShapeCase{
            "frame_smaller_than_window", {"#."}, true, false, 1.0, {3, 2}, {}, {"#..", "#.."}}),
    [](const testing::TestParamInfo<ShapeCase>& tested) { return std::string(tested.param.name); });

TEST(WindowShape, NoShapeWithoutShapingOrBeforeAFrame) {
    const TextFrame frame = Frame({"#."}, true);
    kit::ShapeRequest plain;
    plain.size = {2, 1};
    EXPECT_TRUE(kit::ComputeWindowShape(frame.View(), plain).whole) << "nothing asks for a shape";

    kit::ShapeRequest keyed = plain;
    keyed.colourKeyed = true;
    keyed.colourKey = kKey;
    EXPECT_TRUE(kit::ComputeWindowShape({}, keyed).whole) << "no frame painted yet";

    kit::ShapeRequest empty = keyed;
    empty.size = {0, 5};
    EXPECT_TRUE(kit::ComputeWindowShape(frame.View(), empty).whole) << "a window of no size";
}

TEST(WindowShape, AKeyMarginGivesUpThePixelsBesideTheKey) {
    const struct {
        std::vector<std::string> frame;
        std::vector<std::string> expected;
    } cases[] = {
        {{".....", ".###.", ".###.", ".###.", "....."},
         {".....", ".....", "..#..", ".....", "....."}},
        // The window's own edges are no key colour: content that reaches them keeps them.
        {{"###..", "###..", "###.."}, {"##...", "##...", "##..."}},
        {{"#####", "#####", "....."}, {"#####", ".....", "....."}},
    };
    for (const auto& c : cases) {
        const TextFrame frame = Frame(c.frame, true);
        kit::ShapeRequest request;
        request.size = {frame.width, frame.height};
        request.colourKeyed = true;
        request.colourKey = kKey;
        request.keyEdgeMargin = true;
        const kit::WindowShape shape = kit::ComputeWindowShape(frame.View(), request);
        EXPECT_EQ(Draw(shape, frame.width, frame.height), c.expected) << c.frame[0];
        ExpectBanded(shape.rects);
    }
}

TEST(WindowShape, DeviceSizesRoundUpToWholePixels) {
    const struct {
        kit::SIZE logical;
        double ratio;
        kit::SIZE device;
    } cases[] = {
        {{997, 595}, 1.0, {997, 595}},  {{997, 595}, 1.5, {1496, 893}},
        {{576, 355}, 1.25, {720, 444}}, {{576, 355}, 1.75, {1008, 622}},
        {{1, 1}, 3.0, {3, 3}},          {{-4, 0}, 2.0, {0, 0}},
        {{10, 10}, 0.0, {10, 10}}, // no ratio known: one to one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::DeviceSize(c.logical, c.ratio), c.device) << c.ratio;
    }
}

TEST(WindowShape, ShortPixelBufferIsNoFrame) {
    TextFrame frame = Frame({"##", "##"}, true);
    frame.pixels.pop_back();
    kit::ShapeRequest keyed;
    keyed.size = {2, 2};
    keyed.colourKeyed = true;
    keyed.colourKey = kKey;
    EXPECT_TRUE(kit::ComputeWindowShape(frame.View(), keyed).whole);
}

} // namespace
