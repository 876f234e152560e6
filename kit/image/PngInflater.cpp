/*
 * Inflates a zlib stream that is split over several pieces, as much at a time as the caller's
 * buffer holds. Read and Finish set the output room in the shared z_stream and loop over Inflate,
 * which supplies input and turns zlib's result into a Step. The place in the pieces, zlib's state
 * and m_ended carry over between calls, so rows come out in order and Finish follows the last
 * Read. The pieces are only views: their bytes must outlive this object.
 */
#include "kit/image/PngInflater.h"

#define ZLIB_CONST
#include <zlib.h>

namespace kit {

struct PngInflater::Stream {
    Stream() : started(inflateInit(&z) == Z_OK) {}
    ~Stream() {
        if (started) {
            inflateEnd(&z);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Declared before started, whose initialiser passes it to inflateInit. Zeroed, it selects
    // zlib's own allocator and has no input yet.
    z_stream z{};
    bool started;
};

PngInflater::PngInflater(std::vector<std::span<const std::uint8_t>> pieces, std::string picture)
    : m_stream(std::make_unique<Stream>()), m_pieces(std::move(pieces)),
      m_picture(std::move(picture)) {}

PngInflater::~PngInflater() = default;

PngInflater::Step PngInflater::Inflate(ReadFailure& error) {
    z_stream& z = m_stream->z;
    // A loop, not an if, so that empty pieces are skipped.
    while (z.avail_in == 0) {
        if (m_nextPiece == m_pieces.size()) {
            return Step::OutOfData;
        }
        const auto piece = m_pieces[m_nextPiece++];
        z.next_in = piece.data();
        z.avail_in = static_cast<uInt>(piece.size());
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    switch (result) {
    case Z_OK:
        // Input may have been used up without a byte written, so callers check avail_out and call
        // again.
        return Step::Progress;
    case Z_STREAM_END:
        m_ended = true;
        return Step::StreamEnd;
    case Z_NEED_DICT:
        error = {
            "PNG: the IDAT data asks for a preset dictionary, which the format does not allow"};
        return Step::Failed;
    case Z_DATA_ERROR:
        error = {"PNG: corrupt IDAT data (" + std::string(z.msg != nullptr ? z.msg : "") + ")"};
        return Step::Failed;
    case Z_MEM_ERROR:
        error = {"PNG: out of memory while inflating the IDAT data"};
        return Step::Failed;
    default:
        // With input and room for output zlib always moves on; anything else would loop.
        error = {"PNG: cannot inflate the IDAT data (zlib error " + std::to_string(result) + ")"};
        return Step::Failed;
    }
}

bool PngInflater::Read(std::span<std::uint8_t> out, ReadFailure& error) {
    if (!m_stream->started) {
        error = {"PNG: cannot start inflating the IDAT data"};
        return false;
    }
    z_stream& z = m_stream->z;
    z.next_out = out.data();
    // Counts down across calls, so a row may span pieces: 997 RGBA pixels at 8 bits take 1 + 3988
    // bytes.
    z.avail_out = static_cast<uInt>(out.size());
    while (z.avail_out > 0) {
        if (m_ended) {
            error = {"PNG: IDAT inflates to fewer bytes than " + m_picture + " needs"};
            return false;
        }
        switch (Inflate(error)) {
        case Step::Progress:
        // No error yet: the stream may end exactly on the last byte wanted. If room is left, the
        // m_ended check above reports it.
        case Step::StreamEnd:
            break;
        case Step::OutOfData:
            error = {"PNG: the IDAT data ends before " + m_picture + " is complete"};
            return false;
        case Step::Failed:
            return false;
        }
    }
    return true;
}

bool PngInflater::Finish(ReadFailure& error) {
    if (!m_stream->started) {
        error = {"PNG: cannot start inflating the IDAT data"};
        return false;
    }
    // The last rows may leave the end of the last block and the check value unread: read on
    // into a byte that must stay empty. Bytes after the stream's end are ignored, as libraries do.
    z_stream& z = m_stream->z;
    std::uint8_t extra = 0;
    while (!m_ended) {
        // Set anew each time, as Read left next_out at the end of the caller's row.
        z.next_out = &extra;
        z.avail_out = 1;
        switch (Inflate(error)) {
        case Step::Progress:
        case Step::StreamEnd:
            if (z.avail_out == 0) {
                error = {"PNG: IDAT inflates to more bytes than " + m_picture + " needs"};
                return false;
            }
            break;
        case Step::OutOfData:
            error = {"PNG: the IDAT data ends before its compressed stream does"};
            return false;
        case Step::Failed:
            return false;
        }
    }
    return true;
}

} // namespace kit
