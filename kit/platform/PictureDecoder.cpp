#include "kit/platform/PictureDecoder.h"

namespace kit {
namespace {

IPictureDecoder* g_decoder = nullptr;

} // namespace

void SetPictureDecoder(IPictureDecoder* decoder) {
    g_decoder = decoder;
}

IPictureDecoder* GetPictureDecoder() {
    return g_decoder;
}

} // namespace kit
