// The three shipped windows painted with GDI, compared with the pictures the Qt painter made.
// Pictures are never written over from here: a mismatch writes the rendering and a diff beside.
#include <windows.h>

#include "kit/builder/WindowLayout.h"
#include "kit/control/CLabelUI.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"
#include "tests/windows/PictureFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

const std::string kGoldenDir = MICROCLIENT_FIXTURES_DIR "/golden/";
const std::string kOutputDir = MICROCLIENT_TEST_OUTPUT_DIR "/";

constexpr double kUnitScale = 1.0;

// Windows whose pictures are drawn at their size, or enlarged, differ by at most 1 in a channel
// (rounding, and the golden files' trip through straight colour and back): 2 leaves room for that.
constexpr int kPixelTolerance = 2;
// Where a picture is shrunk, Qt averages the pixels each target pixel covers and the backend
// weighs them with a tent filter, so an edge may land a pixel away (by up to 49 levels on the
// login window, shrunk from 1000 x 646). Such a pixel passes when it lies within the tolerance of
// the range its golden neighbours (one pixel each way) span. Beyond that the login window has 6:
// four in the middle of its 8 x 8 minimise button, a 31 x 32 picture shrunk four times where the
// two filters weigh most differently (up to 23 levels), and two in the background (3 and 4).
constexpr int kAllowedBeyondNeighbours = 8;
// GDI's text and Qt's come from other rasterisers and, under Wine, other fonts: in a text area at
// most this share of pixels may differ beyond the tolerance, and the colour must be there.
constexpr double kTextAreaDifferingShare = 0.5;

constexpr int kChannelMax = 255;
constexpr int kAlphaShift = 24;
constexpr std::uint32_t kMarkBeyond = 0xFFFF0000;
constexpr std::uint32_t kMarkShifted = 0xFF806000;
constexpr std::uint32_t kMarkTextArea = 0xFF0000FF;
constexpr std::uint32_t kMarkSame = 0xFF000000;

struct Golden {
    const char* layout;
    int cx, cy;
    const char* picture;
};

int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// The largest difference of one channel between two premultiplied pixels.
int Difference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    }
    return largest;
}

// Whether a premultiplied pixel is the colour at some coverage: ink of that colour.
bool IsInkOf(std::uint32_t pixel, std::uint32_t colour) {
    const int alpha = Channel(pixel, kAlphaShift);
    if (alpha == 0) {
        return false;
    }
    for (int shift = 0; shift < kAlphaShift; shift += 8) {
        if (std::abs(Channel(pixel, shift) - Channel(colour, shift) * alpha / kChannelMax) >
            kPixelTolerance) {
            return false;
        }
    }
    return true;
}

struct TextArea {
    kit::RECT rect;
    std::uint32_t colour;
};

// The label and button rectangles the kit draws text into.
std::vector<TextArea> TextAreas(kit::CPaintManagerUI& manager) {
    std::vector<TextArea> areas;
    manager.GetRoot()->ForEach([&](kit::CControlUI& control) {
        const auto* label = dynamic_cast<const kit::CLabelUI*>(&control);
        if (label != nullptr && label->IsVisible() && !label->GetText().IsEmpty()) {
            const std::uint32_t colour =
                label->GetTextColor() != 0 ? label->GetTextColor() : manager.GetDefaultFontColor();
            areas.push_back({label->GetPos(), colour});
        }
    });
    return areas;
}

bool Contains(const kit::RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Outside text areas.
struct Comparison {
    int largestDifference = 0; // from the golden pixel
    int largestExcess = 0;     // over the golden neighbours, where the pixel itself differs
    int shifted = 0;           // pixels within the tolerance of their golden neighbours only
    int beyond = 0;            // pixels beyond the tolerance of their golden neighbours too
    std::vector<std::string> textFaults;
    std::vector<std::uint32_t> diff;
};

// How far a pixel lies outside the range its golden neighbours (one pixel each way) span, in the
// channel that lies farthest.
int ExcessOverNeighbours(std::uint32_t pixel, const kit::TImageInfo& expected, int x, int y) {
    int excess = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int low = kChannelMax;
        int high = 0;
        for (int ny = std::max(0, y - 1); ny <= std::min(expected.nY - 1, y + 1); ++ny) {
            for (int nx = std::max(0, x - 1); nx <= std::min(expected.nX - 1, x + 1); ++nx) {
                const int value = Channel(
                    expected.pixels[static_cast<std::size_t>(ny) * expected.nX + nx], shift);
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        const int value = Channel(pixel, shift);
        excess = std::max({excess, low - value, value - high});
    }
    return excess;
}

Comparison Compare(const std::uint32_t* actual, const kit::TImageInfo& expected,
                   const std::vector<TextArea>& areas) {
    Comparison result;
    result.diff.assign(expected.pixels.size(), kMarkSame);
    std::vector<int> areaDiffering(areas.size(), 0);
    std::vector<bool> areaInked(areas.size(), false);
    for (int y = 0; y < expected.nY; ++y) {
        for (int x = 0; x < expected.nX; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * expected.nX + x;
            const int difference = Difference(actual[index], expected.pixels[index]);
            const auto area = std::find_if(areas.begin(), areas.end(), [&](const TextArea& a) {
                return Contains(a.rect, x, y);
            });
            if (area != areas.end()) {
                const std::size_t which = static_cast<std::size_t>(area - areas.begin());
                if (difference > kPixelTolerance) {
                    ++areaDiffering[which];
                    result.diff[index] = kMarkTextArea;
                }
                areaInked[which] = areaInked[which] || IsInkOf(actual[index], area->colour);
                continue;
            }
            result.largestDifference = std::max(result.largestDifference, difference);
            if (difference <= kPixelTolerance) {
                continue;
            }
            const int excess = ExcessOverNeighbours(actual[index], expected, x, y);
            result.largestExcess = std::max(result.largestExcess, excess);
            if (excess <= kPixelTolerance) {
                ++result.shifted;
                result.diff[index] = kMarkShifted;
            } else {
                ++result.beyond;
                result.diff[index] = kMarkBeyond;
            }
        }
    }
    for (std::size_t which = 0; which < areas.size(); ++which) {
        const kit::RECT& rect = areas[which].rect;
        const int pixels = (rect.right - rect.left) * (rect.bottom - rect.top);
        const std::string where = "text area (" + std::to_string(rect.left) + ", " +
                                  std::to_string(rect.top) + ", " + std::to_string(rect.right) +
                                  ", " + std::to_string(rect.bottom) + ")";
        if (areaDiffering[which] > pixels * kTextAreaDifferingShare) {
            result.textFaults.push_back(where + ": " + std::to_string(areaDiffering[which]) +
                                        " of " + std::to_string(pixels) + " pixels differ");
        }
        if (!areaInked[which]) {
            result.textFaults.push_back(where + ": no ink of the text colour");
        }
    }
    return result;
}

class GoldenWindowWin32Test : public testing::TestWithParam<Golden> {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto packed = PackSkinFolder(MICROCLIENT_SOURCE_DIR "/skin", error);
        ASSERT_TRUE(packed) << error;
        s_skin = std::move(*packed);
        ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(s_skin, error)) << error;
    }
    static void TearDownTestSuite() { kit::CPaintManagerUI::ReleaseResourceZip(); }

    static std::vector<std::uint8_t> s_skin;
    Installed<win32platform::Win32PictureDecoder> m_decoder;
};

std::vector<std::uint8_t> GoldenWindowWin32Test::s_skin;

void WriteBeside(const std::string& path, int cx, int cy, std::span<const std::uint32_t> pixels) {
    std::string error;
    if (!WritePngFile(path, cx, cy, pixels, error)) {
        ADD_FAILURE() << error;
    }
}

} // namespace

TEST_P(GoldenWindowWin32Test, LooksAsCommitted) {
    const Golden& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder))
        << kit::DescribeLayoutError(golden.layout, builder);
    kit::LayOut(manager, {golden.cx, golden.cy});

    win32platform::Win32Frame frame(golden.cx, golden.cy);
    ASSERT_FALSE(frame.IsEmpty());
    {
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        manager.Paint(painter, {0, 0, golden.cx, golden.cy});
    }
    const std::uint32_t* actual = frame.Pixels();

    const std::string path = kGoldenDir + golden.picture;
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes) << "cannot read " << path;
    const auto expected = m_decoder->Decode(*bytes);
    ASSERT_TRUE(expected) << "WIC cannot decode " << path;
    ASSERT_EQ(expected->nX, golden.cx) << path;
    ASSERT_EQ(expected->nY, golden.cy) << path;

    const std::vector<TextArea> areas = TextAreas(manager);
    const Comparison comparison = Compare(actual, *expected, areas);
    RecordProperty("text_areas", static_cast<int>(areas.size()));
    RecordProperty("largest_difference", comparison.largestDifference);
    RecordProperty("largest_excess_over_neighbours", comparison.largestExcess);
    RecordProperty("shifted_pixels", comparison.shifted);
    RecordProperty("pixels_beyond_neighbours", comparison.beyond);
    if (comparison.beyond <= kAllowedBeyondNeighbours && comparison.textFaults.empty()) {
        return;
    }
    const std::string actualPath = kOutputDir + "win32-" + golden.picture;
    const std::string diffPath = kOutputDir + "win32-diff-" + golden.picture;
    WriteBeside(actualPath, golden.cx, golden.cy,
                {actual, static_cast<std::size_t>(golden.cx) * golden.cy});
    WriteBeside(diffPath, golden.cx, golden.cy, comparison.diff);
    std::string textFaults;
    for (const std::string& fault : comparison.textFaults) {
        textFaults += "\n  " + fault;
    }
    ADD_FAILURE() << comparison.beyond << " pixels outside text differ from " << path
                  << " by more than " << kPixelTolerance << " even from their neighbours there"
                  << " (largest " << comparison.largestExcess << "; " << kAllowedBeyondNeighbours
                  << " allowed)" << textFaults << "\nrendered " << actualPath << ", differences in "
                  << diffPath
                  << " (red: beyond the tolerance, brown: an edge a pixel away, blue: in a text "
                     "area)";
}

// A window keeps its scaled pictures from frame to frame and repaints only what changed: both give
// the very pixels of a whole frame painted afresh, at any scale, and a repaint scales nothing anew.
TEST_P(GoldenWindowWin32Test, KeptPicturesAndRepaintsOfAPartGiveTheSamePixels) {
    const Golden& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder));
    kit::LayOut(manager, {golden.cx, golden.cy});
    const kit::RECT all{0, 0, golden.cx, golden.cy};
    const kit::RECT part{golden.cx / 3, golden.cy / 4, golden.cx / 3 + 61, golden.cy / 4 + 47};
    for (const double scale : {kUnitScale, 1.5}) {
        const int width = win32platform::ToDevice(golden.cx, scale);
        const int height = win32platform::ToDevice(golden.cy, scale);
        win32platform::Win32Frame fresh(width, height);
        win32platform::Win32Frame kept(width, height);
        ASSERT_FALSE(fresh.IsEmpty());
        ASSERT_FALSE(kept.IsEmpty());
        {
            win32platform::Win32Painter painter(fresh, {0, 0}, scale);
            manager.Paint(painter, all);
        }
        win32platform::ScaledPictures pictures;
        {
            win32platform::Win32Painter painter(kept, {0, 0}, scale, &pictures);
            manager.Paint(painter, all);
        }
        const std::size_t made = pictures.Made();
        const ::RECT device{win32platform::ToDevice(part.left, scale),
                            win32platform::ToDevice(part.top, scale),
                            win32platform::ToDevice(part.right, scale),
                            win32platform::ToDevice(part.bottom, scale)};
        kept.Fill(device, 0);
        {
            win32platform::Win32Painter painter(kept, {0, 0}, scale, &pictures);
            painter.PushClip(part);
            manager.Paint(painter, part);
            painter.PopClip();
        }
        EXPECT_EQ(pictures.Made(), made) << "a repaint at " << scale << " scaled a picture anew";
        const std::uint32_t* expected = fresh.Pixels();
        const std::uint32_t* actual = kept.Pixels();
        int differing = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            differing += expected[i] != actual[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << golden.picture << " at scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedWindows, GoldenWindowWin32Test,
    testing::Values(Golden{"login.xml", 997, 595, "login-997x595.png"},
                    Golden{"playGameWindow.xml", 1286, 768, "play-1286x768.png"},
                    Golden{"playGameWindow.xml", 500, 300, "play-500x300.png"},
                    Golden{"loginWebWnd.xml", 576, 355, "loginweb-576x355.png"}),
    [](const testing::TestParamInfo<Golden>& param) {
        std::string name = param.param.picture;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
