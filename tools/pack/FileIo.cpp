#include "tools/pack/FileIo.h"

#include "resources/packer/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t limit,
                                                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open: " + SystemError();
        return std::nullopt;
    }
    struct stat info = {};
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
        const std::size_t got = std::fread(buffer, 1, want, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < want) {
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = path + ": cannot read: " + SystemError();
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceFileTail(const std::string& path, std::uint64_t keep, const std::string& tail,
                     std::string& error) {
    const int source = open(path.c_str(), O_RDONLY);
    if (source < 0) {
        error = path + ": cannot open: " + SystemError();
        return false;
    }
    struct stat info = {};
    if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(source);
        error = path + ": not a regular file";
        return false;
    }

    FileReplacement replacement(path);
    if (!replacement.Begin(error)) {
        close(source);
        return false;
    }
    std::uint8_t buffer[65536];
    std::uint64_t remaining = keep;
    bool ok = true;
    while (ok && remaining > 0) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, remaining));
        const ssize_t got = read(source, buffer, want);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            error = path + ": cannot read: " +
                    (got == 0 ? std::string("file ended early") : SystemError());
            ok = false;
            break;
        }
        ok = replacement.Write({buffer, static_cast<std::size_t>(got)}, error);
        remaining -= static_cast<std::uint64_t>(got);
    }
    close(source);
    return ok &&
           replacement.Write({reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size()},
                             error) &&
           replacement.Commit(info, error);
}
