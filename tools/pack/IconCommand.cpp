// microclient-pack icon: the Windows icon file of a client, made from its PNG picture.
#include "tools/pack/Commands.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <array>
#include <cstdint>
#include <ostream>

namespace {

// The sizes Windows asks of an application icon: title bars and the tray (16, 20, 24), the taskbar
// and lists (32, 40), the desktop (48). Larger ones come from the picture itself, never enlarged.
constexpr std::array kIconSizes{16, 20, 24, 32, 40, 48, 64, 256};
constexpr int kIconFileType = 1;      // an .ico, not a cursor
constexpr int kHeaderBytes = 6;       // reserved, type, count
constexpr int kEntryBytes = 16;       // one directory entry
constexpr int kLargestByteSize = 256; // stored as 0 in an entry's one-byte size
constexpr int kBitsPerPixel = 32;

void PutWord(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void PutLong(QByteArray& out, std::uint32_t value) {
    PutWord(out, static_cast<int>(value & 0xFFFF));
    PutWord(out, static_cast<int>(value >> 16));
}

} // namespace

int RunIconCommand(const Arguments& args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: microclient-pack icon PNG ICO\n";
        return kExitUsage;
    }
    QImage picture(QString::fromStdString(args[0]));
    if (picture.isNull()) {
        err << "microclient-pack: " << args[0] << " is not a picture that can be read\n";
        return kExitFailure;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const int largest = std::max(picture.width(), picture.height());

    // Every image is stored as a PNG file, which Windows reads in icons since Vista and which the
    // launcher decodes as it decodes its skin's pictures.
    std::vector<QByteArray> images;
    std::vector<int> sizes;
    for (const int size : kIconSizes) {
        if (size > largest && !sizes.empty()) {
            break;
        }
        const QImage scaled =
            picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                square.setPixel(x + (size - scaled.width()) / 2, y + (size - scaled.height()) / 2,
                                scaled.pixel(x, y));
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        square.save(&buffer, "PNG");
        images.push_back(png);
        sizes.push_back(size);
    }

    QByteArray ico;
    PutWord(ico, 0);
    PutWord(ico, kIconFileType);
    PutWord(ico, static_cast<int>(images.size()));
    std::uint32_t offset = kHeaderBytes + kEntryBytes * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int byteSize = sizes[i] >= kLargestByteSize ? 0 : sizes[i];
        ico.append(static_cast<char>(byteSize));
        ico.append(static_cast<char>(byteSize));
        ico.append('\0'); // no palette
        ico.append('\0'); // reserved
        PutWord(ico, 1);  // colour planes
        PutWord(ico, kBitsPerPixel);
        PutLong(ico, static_cast<std::uint32_t>(images[i].size()));
        PutLong(ico, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images) {
        ico.append(image);
    }
    QFile file(QString::fromStdString(args[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        err << "microclient-pack: could not write " << args[1] << "\n";
        return kExitFailure;
    }
    return 0;
}
