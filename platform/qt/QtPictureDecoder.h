// Decodes pictures with Qt's image readers.
#pragma once

#include "kit/platform/PictureDecoder.h"

namespace qtplatform {

class QtPictureDecoder final : public kit::IPictureDecoder {
public:
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override;
};

} // namespace qtplatform
