// Draws the launcher's shipped pictures. Run: microclient-artwork <source folder>
// The output is committed, so the build itself never needs this tool.
#include "Artwork.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <initializer_list>

namespace {

// Every picture leaves as 8-bit RGBA from a straight-alpha image, whatever it was drawn in.
bool Encode(const QImage& image, const QString& name, QByteArray& bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
        std::fprintf(stderr, "microclient-artwork: cannot encode %s as PNG\n", qPrintable(name));
        return false;
    }
    return true;
}

bool Write(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "microclient-artwork: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The same encoded bytes go to every path, so states meant to look alike are identical files.
bool Save(const QImage& image, std::initializer_list<QString> paths) {
    QByteArray bytes;
    if (!Encode(image, *paths.begin(), bytes)) {
        return false;
    }
    for (const QString& path : paths) {
        if (!Write(bytes, path)) {
            return false;
        }
    }
    return true;
}

bool DrawAll(const QString& root) {
    using namespace artwork;
    const QString skin = root + "/skin/";
    if (!QDir().mkpath(skin)) {
        std::fprintf(stderr, "microclient-artwork: cannot create %s\n", qPrintable(skin));
        return false;
    }
    return Save(DrawIcon(), {root + "/resources/icon103.png"}) &&
           Save(DrawLoginBackground(), {skin + "loginBg.png"}) &&
           Save(DrawPlayFrame(), {skin + "PlayGameBg.png"}) &&
           Save(DrawButtonSheet(Glyph::Power), {skin + "closebtn.png"}) &&
           Save(DrawButtonSheet(Glyph::Windows), {skin + "maxbtn.png"}) &&
           Save(DrawButtonSheet(Glyph::Bar), {skin + "minibtn.png"}) &&
           Save(DrawButtonSheet(Glyph::Refresh), {skin + "refreshbtn.png"}) &&
           Save(DrawCloseBadge(),
                {skin + "close_n.png", skin + "close_h.png", skin + "close_p.png"}) &&
           Save(DrawMinimizeBadge(ButtonState::Normal), {skin + "minimize_n.png"}) &&
           Save(DrawMinimizeBadge(ButtonState::Hot), {skin + "minimize_h.png"}) &&
           Save(DrawMinimizeBadge(ButtonState::Pushed), {skin + "minimize_p.png"});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: microclient-artwork <source folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return DrawAll(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
