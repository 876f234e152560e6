#include "platform/posix/PosixModule.h"

#include <climits>
#include <unistd.h>
#include <vector>

namespace posixplatform {
namespace {

// The kernel's name for the image this process runs from.
constexpr char kRunningImage[] = "/proc/self/exe";

} // namespace

kit::CDuiString PosixModule::GetFileName() const {
    // The link may be longer than PATH_MAX on some file systems: grow until it fits.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink(kRunningImage, buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return kit::CDuiString::FromUtf8({buffer.data(), static_cast<std::size_t>(length)});
        }
        buffer.resize(buffer.size() * 2);
    }
}

kit::CDuiString PosixModule::GetImagePath() const {
    return kit::CDuiString::FromUtf8(kRunningImage);
}

} // namespace posixplatform
