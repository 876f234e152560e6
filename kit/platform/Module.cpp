#include "kit/platform/Module.h"

#include <climits>
#include <unistd.h>
#include <vector>

namespace kit {

CDuiString GetModuleFileName() {
    // The link may be longer than PATH_MAX on some file systems: grow until it fits.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return CDuiString::FromUtf8({buffer.data(), static_cast<std::size_t>(length)});
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace kit
