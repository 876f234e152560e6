// Turning picture files (PNG and the like) into pixels, as the platform does it.
#pragma once

#include "kit/platform/Painter.h"

#include <optional>
#include <span>

namespace kit {

class IPictureDecoder {
public:
    virtual ~IPictureDecoder() = default;
    // Premultiplied pixels, or nothing when the bytes are no picture the platform can read.
    virtual std::optional<TImageInfo> Decode(std::span<const std::uint8_t> bytes) = 0;
};

// The platform installs its decoder at start-up; without one, no picture is ever drawn.
void SetPictureDecoder(IPictureDecoder* decoder);
IPictureDecoder* GetPictureDecoder();

} // namespace kit
