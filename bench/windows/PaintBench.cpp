// The Win32 painter's figures under Wine: the login window's first frame, and a repaint as the
// pointer comes onto the close mark, at 96 and 144 DPI. "kept" paints as a window does now (its
// pictures scaled once and kept, a repaint draws only what changed); "afresh" paints the whole
// window and scales every picture each time, as windows did before. Then loginBg.png decoded by
// WIC and by the kit's PNG reader: the first decode in the process (WIC's first loads its DLL
// and makes its factory) and later ones. Medians of the runs, in ms.
//
// usage: bench-win32-paint.exe SKIN_FOLDER [RUNS]
#include <windows.h>

#include "kit/builder/WindowLayout.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/image/PngReader.h"
#include "kit/zip/ZipArchive.h"
#include "platform/win32/ScaledPictures.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "resources/packer/SkinFolder.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr kit::SIZE kLoginSize{997, 595};
constexpr kit::RECT kCloseRect{820, 128, 870, 170}; // the shipped configuration's closeRect
constexpr int kDefaultRuns = 15;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The login window as its code leaves it: laid out, with the close mark where the configuration
// puts it.
bool LoadLogin(kit::CPaintManagerUI& manager, const std::string& skin) {
    kit::CDialogBuilder builder;
    if (!kit::LoadLayout(manager, ReadFile(skin + "/login.xml"), builder)) {
        return false;
    }
    if (kit::CControlUI* close = manager.FindControl(u"closebtn")) {
        close->SetFloat(true);
        close->SetFixedXY({kCloseRect.left, kCloseRect.top});
        close->SetFixedWidth(kCloseRect.right - kCloseRect.left);
        close->SetFixedHeight(kCloseRect.bottom - kCloseRect.top);
    }
    kit::LayOut(manager, kLoginSize);
    return true;
}

void Paint(kit::CPaintManagerUI& manager, win32platform::Win32Frame& frame, double scale,
           win32platform::ScaledPictures* pictures, const kit::RECT& area) {
    const ::RECT device{
        win32platform::ToDevice(area.left, scale), win32platform::ToDevice(area.top, scale),
        win32platform::ToDevice(area.right, scale), win32platform::ToDevice(area.bottom, scale)};
    frame.Fill(device, 0);
    win32platform::Win32Painter painter(frame, {0, 0}, scale, pictures);
    painter.PushClip(area);
    manager.Paint(painter, area);
    painter.PopClip();
    ::GdiFlush();
}

// The close mark turns hot, as the pointer's move makes it: its rectangle is what changed.
void Hover(kit::CPaintManagerUI& manager, bool on) {
    const kit::POINT inside{(kCloseRect.left + kCloseRect.right) / 2,
                            (kCloseRect.top + kCloseRect.bottom) / 2};
    manager.OnMouseMove(on ? inside : kit::POINT{5, 300});
}

struct Figures {
    double firstFrame = 0;
    double hover = 0;
};

Figures Measure(const std::string& skin, double scale, bool kept, int runs) {
    std::vector<double> first;
    std::vector<double> hover;
    const kit::RECT all{0, 0, kLoginSize.cx, kLoginSize.cy};
    for (int run = 0; run < runs; ++run) {
        kit::CPaintManagerUI manager;
        if (!LoadLogin(manager, skin)) {
            std::fprintf(stderr, "bench-win32-paint: cannot build login.xml from %s\n",
                         skin.c_str());
            std::exit(1);
        }
        win32platform::ScaledPictures pictures;
        win32platform::ScaledPictures* cache = kept ? &pictures : nullptr;
        win32platform::Win32Frame frame(win32platform::ToDevice(kLoginSize.cx, scale),
                                        win32platform::ToDevice(kLoginSize.cy, scale));
        auto start = Clock::now();
        Paint(manager, frame, scale, cache, all); // decodes the pictures, as a first frame does
        first.push_back(Milliseconds(Clock::now() - start));
        for (const bool on : {true, false}) {
            Hover(manager, on);
            start = Clock::now();
            Paint(manager, frame, scale, cache, kept ? kCloseRect : all);
            hover.push_back(Milliseconds(Clock::now() - start));
        }
    }
    return {Median(first), Median(hover)};
}

struct DecodeFigures {
    double first = 0;
    double later = 0;
};

template <class DecodeOnce> DecodeFigures MeasureDecode(int runs, DecodeOnce decode) {
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        const auto start = Clock::now();
        if (!decode()) {
            std::fprintf(stderr, "bench-win32-paint: loginBg.png cannot be decoded\n");
            std::exit(1);
        }
        times.push_back(Milliseconds(Clock::now() - start));
    }
    const double first = times.front();
    times.erase(times.begin());
    return {first, Median(times)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-win32-paint SKIN_FOLDER [RUNS]\n");
        return 2;
    }
    const std::string skin = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns;
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    {
        std::string error;
        auto archive = PackSkinFolder(skin, error);
        if (!archive) {
            std::fprintf(stderr, "bench-win32-paint: %s\n", error.c_str());
            return 1;
        }
        kit::ReadFailure why;
        if (!kit::CPaintManagerUI::SetResourceZip(*archive, why)) {
            std::fprintf(stderr, "bench-win32-paint: %s\n", why.Describe().c_str());
            return 1;
        }
        // Before anything else in the process has used WIC.
        kit::ZipArchive zip;
        const auto background =
            zip.Open(*archive, why) ? zip.Read("loginBg.png", why) : std::nullopt;
        if (!background) {
            std::fprintf(stderr, "bench-win32-paint: %s\n", why.Describe().c_str());
            return 1;
        }
        win32platform::Win32PictureDecoder wic;
        const DecodeFigures wicFigures =
            MeasureDecode(runs, [&] { return wic.DecodeWithWic(*background).has_value(); });
        const DecodeFigures ourFigures =
            MeasureDecode(runs, [&] { return kit::ReadPng(*background, why).has_value(); });

        win32platform::Win32PictureDecoder decoder;
        kit::SetPictureDecoder(&decoder);
        std::printf("| login window | kept: first frame | kept: hover repaint | afresh: first "
                    "frame | afresh: hover repaint |\n|---|---|---|---|---|\n");
        for (const double scale : {1.0, 1.5}) {
            const Figures kept = Measure(skin, scale, true, runs);
            const Figures afresh = Measure(skin, scale, false, runs);
            std::printf("| %d DPI | %.1f | %.2f | %.1f | %.1f |\n",
                        static_cast<int>(96 * scale + 0.5), kept.firstFrame, kept.hover,
                        afresh.firstFrame, afresh.hover);
        }
        std::printf(
            "\n| loginBg.png, 1000 x 646 | first decode | later decodes |\n|---|---|---|\n");
        std::printf("| WIC | %.1f | %.1f |\n", wicFigures.first, wicFigures.later);
        std::printf("| the kit's PNG reader | %.1f | %.1f |\n", ourFigures.first, ourFigures.later);
        kit::SetPictureDecoder(nullptr);
        kit::CPaintManagerUI::ReleaseResourceZip();
    }
    ::CoUninitialize();
    return 0;
}
