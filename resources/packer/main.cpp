// microclient-skinpack: packs a skin folder into the zip archive compiled into a launcher.
#include "resources/packer/SkinFolder.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

std::string SystemError() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Written beside the target and renamed over it, so an interrupted build leaves no half archive.
bool ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                 std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = path + ": cannot create a temporary file beside it: " + SystemError();
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = WriteAll(fd, bytes) && fchmod(fd, 0666 & ~mask) == 0;
    if (!ok) {
        error = temporary + ": cannot write: " + SystemError();
    }
    if (close(fd) != 0 && ok) {
        error = temporary + ": cannot write: " + SystemError();
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace: " + SystemError();
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: microclient-skinpack OUT.zip FOLDER\n"
                     "  packs every file directly in FOLDER, except *.png_bak, into OUT.zip\n";
        return kExitUsage;
    }
    std::string error;
    const auto archive = PackSkinFolder(argv[2], error);
    if (!archive || !ReplaceFile(argv[1], *archive, error)) {
        std::cerr << "microclient-skinpack: " << error << '\n';
        return kExitFailure;
    }
    return 0;
}
