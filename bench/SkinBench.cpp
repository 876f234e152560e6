// What it costs to open the skin, build and lay out each window, and paint the login window's
// first frame (decoding loginBg.png included) and a maximised play window. loginBg.png is decoded
// both ways: by the Qt backend's decoder and by the kit's own PNG reader.
#include "kit/builder/WindowLayout.h"
#include "kit/image/PixelBuffer.h"
#include "kit/image/PngReader.h"
#include "kit/zip/ZipArchive.h"
#include "platform/qt/QtPainter.h"
#include "platform/qt/QtPictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/Installed.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

std::vector<std::uint8_t>& Skin() {
    static std::vector<std::uint8_t> skin = [] {
        std::string error;
        auto packed = PackSkinFolder(MICROCLIENT_SOURCE_DIR "/skin", error);
        if (!packed) {
            std::fprintf(stderr, "bench-skin: %s\n", error.c_str());
            std::exit(1);
        }
        return std::move(*packed);
    }();
    return skin;
}

std::vector<std::uint8_t> Layout(const char* name) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    archive.Open(Skin(), error);
    return archive.Read(name, error).value_or(std::vector<std::uint8_t>{});
}

void OpenArchive(benchmark::State& state) {
    for (auto _ : state) {
        kit::ZipArchive archive;
        kit::ReadFailure error;
        benchmark::DoNotOptimize(archive.Open(Skin(), error));
    }
}
BENCHMARK(OpenArchive);

void BuildLayout(benchmark::State& state, const char* name) {
    const auto xml = Layout(name);
    for (auto _ : state) {
        kit::CPaintManagerUI manager;
        kit::CDialogBuilder builder;
        kit::LoadLayout(manager, xml, builder);
        benchmark::DoNotOptimize(manager.GetRoot());
    }
}
BENCHMARK_CAPTURE(BuildLayout, login, "login.xml");
BENCHMARK_CAPTURE(BuildLayout, loginWebWnd, "loginWebWnd.xml");
BENCHMARK_CAPTURE(BuildLayout, playGameWindow, "playGameWindow.xml");

void LayoutPass(benchmark::State& state) {
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    kit::LoadLayout(manager, Layout("playGameWindow.xml"), {1920, 1050}, builder);
    for (auto _ : state) {
        manager.NeedUpdate();
        manager.UpdateLayout();
    }
}
BENCHMARK(LayoutPass);

void DecodeLoginBackground(benchmark::State& state) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    archive.Open(Skin(), error);
    const auto png = archive.Read("loginBg.png", error).value_or(std::vector<std::uint8_t>{});
    qtplatform::QtPictureDecoder decoder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.Decode(png));
    }
}
BENCHMARK(DecodeLoginBackground)->Unit(benchmark::kMillisecond);

// The same picture read by the kit's own PNG reader, which the Windows backend uses.
void ReadPngLoginBackground(benchmark::State& state) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    archive.Open(Skin(), error);
    const auto png = archive.Read("loginBg.png", error).value_or(std::vector<std::uint8_t>{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::ReadPng(png, error));
    }
}
BENCHMARK(ReadPngLoginBackground)->Unit(benchmark::kMillisecond);

void InflateLoginBackground(benchmark::State& state) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    archive.Open(Skin(), error);
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.Read("loginBg.png", error));
    }
}
BENCHMARK(InflateLoginBackground)->Unit(benchmark::kMillisecond);

// A window's first frame: build, decode its pictures, paint into a fresh image.
void FirstFrame(benchmark::State& state, const char* name, int cx, int cy) {
    Installed<qtplatform::QtPictureDecoder> decoder;
    kit::CPaintManagerUI::SetResourceZip(Skin());
    const auto xml = Layout(name);
    for (auto _ : state) {
        kit::CPaintManagerUI manager;
        kit::CDialogBuilder builder;
        kit::LoadLayout(manager, xml, {cx, cy}, builder);
        // The frame lives in the same kind of memory a window's frame does.
        kit::PixelVector frame(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
        QImage image(reinterpret_cast<uchar*>(frame.data()), cx, cy, cx * 4,
                     QImage::Format_ARGB32_Premultiplied);
        qtplatform::QtPainter painter(image);
        manager.Paint(painter, {0, 0, cx, cy});
        benchmark::DoNotOptimize(image.constBits());
    }
    kit::CPaintManagerUI::ReleaseResourceZip();
}
BENCHMARK_CAPTURE(FirstFrame, login_997x595, "login.xml", 997, 595)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, play_1920x1050, "playGameWindow.xml", 1920, 1050)
    ->Unit(benchmark::kMillisecond);

// Later frames reuse the decoded pictures.
void Repaint(benchmark::State& state, const char* name, int cx, int cy) {
    Installed<qtplatform::QtPictureDecoder> decoder;
    kit::CPaintManagerUI::SetResourceZip(Skin());
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    kit::LoadLayout(manager, Layout(name), {cx, cy}, builder);
    QImage image(cx, cy, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        qtplatform::QtPainter painter(image);
        manager.Paint(painter, {0, 0, cx, cy});
        benchmark::DoNotOptimize(image.constBits());
    }
    kit::CPaintManagerUI::ReleaseResourceZip();
}
BENCHMARK_CAPTURE(Repaint, login_997x595, "login.xml", 997, 595)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repaint, play_1920x1050, "playGameWindow.xml", 1920, 1050)
    ->Unit(benchmark::kMillisecond);

// Qt's notes about its environment (no runtime folder, say) are not figures.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "bench-skin: %s\n", qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(KeepQtQuiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
