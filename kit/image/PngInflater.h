// The compressed image data of a PNG file, inflated row by row from its IDAT chunks in turn:
// never more than the picture needs is written, and a stream that holds more is refused.
#pragma once

#include "kit/core/ReadFailure.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kit {

class PngInflater {
public:
    // picture names what the data should hold in errors ("997 x 595 RGBA").
    PngInflater(std::vector<std::span<const std::uint8_t>> pieces, std::string picture);
    ~PngInflater();
    PngInflater(const PngInflater&) = delete;
    PngInflater& operator=(const PngInflater&) = delete;

    // Fills out completely with the next inflated bytes; false, with what failed, when the data
    // is corrupt or ends first.
    bool Read(std::span<std::uint8_t> out, ReadFailure& error);
    // After the last row: the stream ends here, its check value right, with nothing more in it.
    bool Finish(ReadFailure& error);

private:
    enum class Step { Progress, StreamEnd, OutOfData, Failed };
    // One call of inflate into the output the stream holds, onto the next IDAT when one is used up.
    Step Inflate(ReadFailure& error);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<std::span<const std::uint8_t>> m_pieces;
    std::size_t m_nextPiece = 0;
    std::string m_picture;
    bool m_ended = false;
};

} // namespace kit
