// One comparator of renderings with the committed pictures, for every painter.
#include "support/GoldenPictures.h"

#include "kit/control/CLabelUI.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace golden {

namespace {

const std::string kGoldenDir = MICROCLIENT_FIXTURES_DIR "/golden/";
const std::string kOutputDir = MICROCLIENT_TEST_OUTPUT_DIR "/";
const char* const kUpdateSwitch = "MICROCLIENT_UPDATE_GOLDENS";

constexpr int kChannelMax = 255;
constexpr int kAlphaShift = 24;
constexpr int kChannelBits = 8;
constexpr int kPixelBits = 32;
constexpr std::uint32_t kMarkBeyond = 0xFFFF0000;
// The marks are opaque 0xAARRGGBB colours, so the picture of the differences shows them on the
// black of kMarkSame.
constexpr std::uint32_t kMarkShifted = 0xFF806000;
constexpr std::uint32_t kMarkTextArea = 0xFF0000FF;
constexpr std::uint32_t kMarkSame = 0xFF000000;

// Takes the byte at shift out of a 0xAARRGGBB pixel: 0 is blue, 8 green, 16 red and 24 alpha. The
// int result lets callers subtract two channels without wrapping below zero.
int Channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & kChannelMax);
}

// The largest difference of one channel between two pixels.
int Difference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    // Alpha counts like the colour channels: 0xFF102030 against 0xFD102035 gives 2 for alpha and 5
    // for blue, so 5.
    for (int shift = 0; shift < kPixelBits; shift += kChannelBits) {
        largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    }
    return largest;
}

// Whether a pixel is the colour at some coverage: ink of that colour.
bool IsInkOf(std::uint32_t pixel, std::uint32_t colour, const Tolerance& painter) {
    const int alpha = Channel(pixel, kAlphaShift);
    // A fully transparent pixel shows no colour, and in premultiplied form its zeros would pass as
    // ink of any colour.
    if (alpha == 0) {
        return false;
    }
    // Stops before alpha, which serves as the coverage here and is not compared with the alpha of
    // the colour.
    for (int shift = 0; shift < kAlphaShift; shift += kChannelBits) {
        // Premultiplied channels shrink with coverage, straight ones do not: a channel of 200 at
        // alpha 128 is expected as 200 * 128 / 255 = 100 in the first form and as 200 in the
        // second.
        const int ink = painter.colour == PixelColour::Premultiplied
                            ? Channel(colour, shift) * alpha / kChannelMax
                            : Channel(colour, shift);
        if (std::abs(Channel(pixel, shift) - ink) > painter.channelSteps) {
            return false;
        }
    }
    return true;
}

// The rectangle is used directly as picture coordinates, so the rendering must have its origin
// where the layout has it.
struct TextArea {
    kit::RECT rect;
    std::uint32_t colour;
};

// The label and button rectangles the kit draws text into.
std::vector<TextArea> TextAreas(kit::CPaintManagerUI& manager) {
    std::vector<TextArea> areas;
    manager.GetRoot()->ForEach([&](kit::CControlUI& control) {
        // The cast also accepts classes derived from CLabelUI. Hidden labels and those without
        // text are left out, because Compare demands ink in each area listed here.
        const auto* label = dynamic_cast<const kit::CLabelUI*>(&control);
        if (label != nullptr && label->IsVisible() && !label->GetText().IsEmpty()) {
            // A text colour of 0 means that the label sets none, and the manager's default font
            // colour stands in.
            const std::uint32_t colour =
                label->GetTextColor() != 0 ? label->GetTextColor() : manager.GetDefaultFontColor();
            areas.push_back({label->GetPos(), colour});
        }
    });
    return areas;
}

// The right and bottom edges are outside, which agrees with the width times height that Compare
// takes as an area's pixel count.
bool Contains(const kit::RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// How far a pixel lies outside the range its golden neighbours (one pixel each way) span, in the
// channel that lies farthest.
int ExcessOverNeighbours(std::uint32_t pixel, const Picture& expected, int x, int y) {
    int excess = 0;
    for (int shift = 0; shift < kPixelBits; shift += kChannelBits) {
        // Starting from the opposite ends makes the first neighbour set both bounds.
        int low = kChannelMax;
        int high = 0;
        // The window is clipped at the picture's borders and includes the golden pixel itself, so
        // a corner looks at four pixels and an inner pixel at nine.
        for (int ny = std::max(0, y - 1); ny <= std::min(expected.height - 1, y + 1); ++ny) {
            for (int nx = std::max(0, x - 1); nx <= std::min(expected.width - 1, x + 1); ++nx) {
                const int value = Channel(
                    expected.pixels[static_cast<std::size_t>(ny) * expected.width + nx], shift);
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        const int value = Channel(pixel, shift);
        // With neighbours spanning 40 to 200, a value of 203 lies 3 outside and one of 120 gives
        // 0, since both differences are negative then. Each channel has its own span.
        excess = std::max({excess, low - value, value - high});
    }
    return excess;
}

// Outside text areas, where the painter has them.
struct Comparison {
    int largestDifference = 0; // from the golden pixel
    int largestExcess = 0;     // over the golden neighbours, where the pixel itself differs
    int shifted = 0;           // pixels within the tolerance of their golden neighbours only
    int beyond = 0;            // pixels that pass neither way
    std::vector<std::string> textFaults;
    // One mark for each golden pixel, in the same row order.
    std::vector<std::uint32_t> diff;
};

// Both pictures must have the same size, since one index serves both; ExpectLooksAsCommitted
// checks that first. The areas must be empty for a painter without a text-area share, because the
// share is read for each area.
Comparison Compare(const Picture& actual, const Picture& expected,
                   const std::vector<TextArea>& areas, const Tolerance& painter) {
    Comparison result;
    result.diff.assign(expected.pixels.size(), kMarkSame);
    std::vector<int> areaDiffering(areas.size(), 0);
    std::vector<bool> areaInked(areas.size(), false);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * expected.width + x;
            const int difference = Difference(actual.pixels[index], expected.pixels[index]);
            // Where areas overlap, the pixel counts for the first one in the list only.
            const auto area = std::find_if(areas.begin(), areas.end(), [&](const TextArea& a) {
                return Contains(a.rect, x, y);
            });
            if (area != areas.end()) {
                const std::size_t which = static_cast<std::size_t>(area - areas.begin());
                if (difference > painter.channelSteps) {
                    ++areaDiffering[which];
                    result.diff[index] = kMarkTextArea;
                }
                // Ink is looked for in every pixel of the area, also in those that match the
                // golden picture, and one such pixel is enough.
                areaInked[which] =
                    areaInked[which] || IsInkOf(actual.pixels[index], area->colour, painter);
                // Text pixels end here, so they never reach the largest difference, the shifted
                // count or the count held against allowedBeyond.
                continue;
            }
            // Taken before the tolerance is applied, so that the recorded figure also shows
            // differences that pass.
            result.largestDifference = std::max(result.largestDifference, difference);
            if (difference <= painter.channelSteps) {
                continue;
            }
            if (painter.edgesMayShift) {
                const int excess = ExcessOverNeighbours(actual.pixels[index], expected, x, y);
                result.largestExcess = std::max(result.largestExcess, excess);
                // The pixel is off its own golden value but fits the colours around it, as when an
                // edge lands one pixel away. It is counted apart and does not use up
                // allowedBeyond.
                if (excess <= painter.channelSteps) {
                    ++result.shifted;
                    result.diff[index] = kMarkShifted;
                    continue;
                }
            }
            ++result.beyond;
            result.diff[index] = kMarkBeyond;
        }
    }
    for (std::size_t which = 0; which < areas.size(); ++which) {
        const kit::RECT& rect = areas[which].rect;
        const int pixels = (rect.right - rect.left) * (rect.bottom - rect.top);
        const std::string where = "text area (" + std::to_string(rect.left) + ", " +
                                  std::to_string(rect.top) + ", " + std::to_string(rect.right) +
                                  ", " + std::to_string(rect.bottom) + ")";
        // The share itself still passes: at 0.5, an area of 100 x 20 pixels may have 1000
        // differing ones and fails at 1001.
        if (areaDiffering[which] > pixels * *painter.textAreaDifferingShare) {
            result.textFaults.push_back(where + ": " + std::to_string(areaDiffering[which]) +
                                        " of " + std::to_string(pixels) + " pixels differ");
        }
        // Checked apart from the share, because text that is missing altogether may change fewer
        // pixels than the share allows. One area can thus report two faults.
        if (!areaInked[which]) {
            result.textFaults.push_back(where + ": no ink of the text colour");
        }
    }
    return result;
}

// A failed write fails the test without ending it, so the caller goes on to its own report.
void WriteBeside(const std::string& path, const Picture& picture, PixelColour colour) {
    std::string error;
    if (!WritePngFile(path, picture.width, picture.height, picture.pixels, colour, error)) {
        ADD_FAILURE() << error;
    }
}

// What differs, in the painter's terms.
std::string Describe(const Comparison& comparison, const Tolerance& painter,
                     const std::string& path) {
    const bool textApart = painter.textAreaDifferingShare.has_value();
    std::string text =
        std::to_string(comparison.beyond) + " pixels" + (textApart ? " outside text" : "") +
        " differ from " + path + " by more than " + std::to_string(painter.channelSteps) +
        (painter.edgesMayShift ? " even from their neighbours there" : "") + " (largest " +
        std::to_string(painter.edgesMayShift ? comparison.largestExcess
                                             : comparison.largestDifference) +
        "; " + std::to_string(painter.allowedBeyond) + " allowed)";
    for (const std::string& fault : comparison.textFaults) {
        text += "\n  " + fault;
    }
    return text;
}

// Names only the marks that Compare can set for this painter.
std::string Legend(const Tolerance& painter) {
    std::string legend = "red: beyond the tolerance";
    if (painter.edgesMayShift) {
        legend += ", brown: an edge a pixel away";
    }
    if (painter.textAreaDifferingShare) {
        legend += ", blue: in a text area";
    }
    return legend;
}

} // namespace

std::string TestName(const testing::TestParamInfo<Window>& info) {
    std::string name = info.param.picture;
    // Cuts at the first dot; a name without one stays whole, since find then returns npos.
    name = name.substr(0, name.find('.'));
    // GoogleTest does not accept a hyphen in the name of a parameterised test.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string PicturePath(const Window& window) {
    return kGoldenDir + window.picture;
}

bool Rewrote(const Window& window, const Picture& actual, const Tolerance& painter) {
    // Only the presence of the variable counts, not its value. A painter that did not draw the
    // pictures never overwrites them, even with the switch set.
    if (!painter.drewThePictures || std::getenv(kUpdateSwitch) == nullptr) {
        return false;
    }
    WriteBeside(PicturePath(window), actual, painter.colour);
    return true;
}

void ExpectLooksAsCommitted(const Window& window, const Picture& actual, const Picture& expected,
                            kit::CPaintManagerUI& manager, const Tolerance& painter) {
    const std::string path = PicturePath(window);
    // Must come before Compare, which reads both pictures by the golden width and height. No
    // pictures are written in this case.
    if (actual.width != expected.width || actual.height != expected.height ||
        actual.pixels.size() != expected.pixels.size()) {
        ADD_FAILURE() << "rendered " << actual.width << " x " << actual.height << ", but " << path
                      << " is " << expected.width << " x " << expected.height;
        return;
    }
    std::vector<TextArea> areas;
    // Without a share the list stays empty, and text is compared pixel by pixel like everything
    // else.
    if (painter.textAreaDifferingShare) {
        areas = TextAreas(manager);
        testing::Test::RecordProperty("text_areas", static_cast<int>(areas.size()));
    }
    const Comparison comparison = Compare(actual, expected, areas, painter);
    // The figures are recorded before the verdict, so a passing run reports how near it came to
    // the limits too.
    testing::Test::RecordProperty("largest_difference", comparison.largestDifference);
    if (painter.edgesMayShift) {
        testing::Test::RecordProperty("largest_excess_over_neighbours", comparison.largestExcess);
        testing::Test::RecordProperty("shifted_pixels", comparison.shifted);
        testing::Test::RecordProperty("pixels_beyond_neighbours", comparison.beyond);
    }
    if (comparison.beyond <= painter.allowedBeyond && comparison.textFaults.empty()) {
        return;
    }
    // The painter's name in front keeps two painters from overwriting each other's output:
    // "win32-login-997x595.png" beside "win32-diff-login-997x595.png".
    const std::string actualPath = kOutputDir + painter.painter + "-" + window.picture;
    const std::string diffPath = kOutputDir + painter.painter + "-diff-" + window.picture;
    WriteBeside(actualPath, actual, painter.colour);
    // The marks are fully opaque, so they are the same in straight and premultiplied form,
    // whatever the painter uses.
    WriteBeside(diffPath, {actual.width, actual.height, comparison.diff}, PixelColour::Straight);
    ADD_FAILURE() << Describe(comparison, painter, path) << "\nrendered " << actualPath
                  << ", differences in " << diffPath << " (" << Legend(painter) << ")";
}

} // namespace golden
