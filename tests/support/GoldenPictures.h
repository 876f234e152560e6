// The shipped windows' committed pictures (fixtures/golden/) and how a painter's rendering is held
// against them: the windows and their sizes, each painter's tolerance, the update switch, one
// comparator, and the pictures a mismatch leaves for a person to look at.
#pragma once

#include "kit/core/CPaintManagerUI.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace golden {

// A shipped window laid out at a size, and its committed picture.
struct Window {
    const char* layout;
    int cx, cy;
    const char* picture;
};

inline constexpr std::array kShippedWindows = {
    Window{"login.xml", 997, 595, "login-997x595.png"},
    Window{"playGameWindow.xml", 1286, 768, "play-1286x768.png"},
    Window{"playGameWindow.xml", 500, 300, "play-500x300.png"},
    Window{"loginWebWnd.xml", 576, 355, "loginweb-576x355.png"},
};

// The picture's name as a test's: "login_997x595".
std::string TestName(const testing::TestParamInfo<Window>& info);

std::string PicturePath(const Window& window);

// How close one painter's rendering must come to the committed pictures. A pixel passes within
// channelSteps of the golden one in every channel, or, where edges may shift, within channelSteps
// of the range its golden neighbours (one pixel each way) span; allowedBeyond pixels may pass
// neither way. With a text-area share, label and button text is judged by area instead: at most
// that share of an area's pixels beyond channelSteps, and ink of the text colour in it.
struct Tolerance {
    const char* painter; // names the files a mismatch writes
    PixelColour colour;  // the form both pictures are compared in
    int channelSteps;
    bool edgesMayShift;
    int allowedBeyond;
    std::optional<double> textAreaDifferingShare;
    bool drewThePictures; // the update switch rewrites the pictures from this painter
};

// The Qt painter drew the committed pictures: its rendering matches them in the files' own
// straight colour, to one step of rounding, at every pixel.
inline constexpr Tolerance kQtPainter = {
    .painter = "qt",
    .colour = PixelColour::Straight,
    .channelSteps = 1,
    .edgesMayShift = false,
    .allowedBeyond = 0,
    .textAreaDifferingShare = std::nullopt,
    .drewThePictures = true,
};

// GDI against the Qt painter's pictures, in premultiplied colour as GDI paints and WIC decodes.
// Pictures drawn at their size, or enlarged, differ by at most 1 in a channel (rounding, and the
// golden files' trip through straight colour and back): 2 steps leave room for that. Where a
// picture is shrunk, Qt averages the pixels each target pixel covers and the backend weighs them
// with a tent filter, so an edge may land a pixel away (by up to 49 levels on the login window,
// shrunk from 1000 x 646). Beyond that the login window has 6 pixels: four in the middle of its
// 8 x 8 minimise button, a 31 x 32 picture shrunk four times where the two filters weigh most
// differently (up to 23 levels), and two in the background (3 and 4); 8 are allowed. GDI's text
// and Qt's come from other rasterisers and, under Wine, other fonts: at most half of a text
// area's pixels may differ, and the text colour must be there.
inline constexpr Tolerance kWin32Painter = {
    .painter = "win32",
    .colour = PixelColour::Premultiplied,
    .channelSteps = 2,
    .edgesMayShift = true,
    .allowedBeyond = 8,
    .textAreaDifferingShare = 0.5,
    .drewThePictures = false,
};

// Width × height 0xAARRGGBB pixels, rows without padding, in the painter's colour form.
struct Picture {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;
};

// The update switch, MICROCLIENT_UPDATE_GOLDENS: when it is set and this painter drew the
// pictures, writes the rendering as the window's picture and says so; otherwise false, and the
// rendering is to be compared.
bool Rewrote(const Window& window, const Picture& actual, const Tolerance& painter);

// Holds the rendering against the window's picture (as the test's platform decoded it). A mismatch
// fails the test, saying what differs, and writes the rendering and a picture of the differences
// into MICROCLIENT_TEST_OUTPUT_DIR, named <painter>-<picture> and <painter>-diff-<picture>.
void ExpectLooksAsCommitted(const Window& window, const Picture& actual, const Picture& expected,
                            kit::CPaintManagerUI& manager, const Tolerance& painter);

} // namespace golden
