#include "tools/pack/FileIo.h"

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

// Closes a descriptor and removes the temporary file unless it was committed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) {
        m_fd = mkstemp(m_path.data());
        m_created = m_fd >= 0;
    }
    ~TemporaryFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (m_created && !m_committed) {
            unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    bool CloseForRename() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }
    void Commit() { m_committed = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_created = false;
    bool m_committed = false;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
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

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t limit,
                                                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open: " + SystemError();
        return std::nullopt;
    }
    struct stat info {};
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
    struct stat info {};
    if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(source);
        error = path + ": not a regular file";
        return false;
    }

    TemporaryFile temporary(path + ".XXXXXX");
    if (!temporary.IsOpen()) {
        close(source);
        error = path + ": cannot create a temporary file beside it: " + SystemError();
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
        ok = WriteAll(temporary.Descriptor(), buffer, static_cast<std::size_t>(got));
        if (!ok) {
            error = temporary.Path() + ": cannot write: " + SystemError();
        }
        remaining -= static_cast<std::uint64_t>(got);
    }
    close(source);
    if (!ok) {
        return false;
    }
    if (!WriteAll(temporary.Descriptor(), reinterpret_cast<const std::uint8_t*>(tail.data()),
                  tail.size()) ||
        fchmod(temporary.Descriptor(), info.st_mode & 07777) != 0 ||
        (fchown(temporary.Descriptor(), info.st_uid, info.st_gid) != 0 && errno != EPERM) ||
        fsync(temporary.Descriptor()) != 0) {
        error = temporary.Path() + ": cannot write: " + SystemError();
        return false;
    }
    if (!temporary.CloseForRename()) {
        error = temporary.Path() + ": cannot write: " + SystemError();
        return false;
    }
    if (rename(temporary.Path().c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace: " + SystemError();
        return false;
    }
    temporary.Commit();
    return true;
}
