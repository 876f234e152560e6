/*
 * Turns an encoded picture into the kit's packed, premultiplied 32-bit pixels, or nothing when it
 * is empty, too large or unreadable. PNG data goes to the posix decoder under the same pixel
 * limit, and the rest is read by Qt, converted and copied out.
 */
#include "platform/qt/QtPictureDecoder.h"

#include "platform/posix/PngDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace qtplatform {
namespace {

// Larger pictures than this are refused rather than allocated.
constexpr int kMaxPixels = 8192 * 8192;

} // namespace

std::optional<kit::TImageInfo> QtPictureDecoder::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    // PNG, the skin's format, goes the fast way; everything else through Qt's readers.
    if (posixplatform::IsPng(bytes)) {
        return posixplatform::DecodePng(bytes, kMaxPixels);
    }
    // Borrows the caller's bytes without a copy, which holds because reading ends within this
    // call.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Checked before the pixels are read. The product is widened because 65536 x 65536 would
    // overflow an int; a format that gives no size beforehand passes unchecked.
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxPixels) {
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // The row copy below counts on exactly four bytes a pixel.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    kit::TImageInfo info;
    info.nX = image.width();
    info.nY = image.height();
    info.pixels.resize(static_cast<std::size_t>(info.nX) * static_cast<std::size_t>(info.nY));
    for (int y = 0; y < info.nY; ++y) {
        std::memcpy(info.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(info.nX),
                    image.constScanLine(y), static_cast<std::size_t>(info.nX) * 4);
    }
    // A single pixel with alpha below 255 marks the picture as having alpha, and the search stops
    // there.
    for (const std::uint32_t pixel : info.pixels) {
        if ((pixel >> 24) != 0xFF) {
            info.bAlpha = true;
            break;
        }
    }
    return info;
}

} // namespace qtplatform
