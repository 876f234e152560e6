/*
 * Replaces a file as a whole: the new content goes into a temporary file beside the target, which
 * is then renamed over it, so a failure before the rename leaves the old file intact. The calls go
 * Begin, Write as often as needed, then one Commit; ReplaceFile does all three.
 */
#include "resources/packer/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

// Cleans up after any failed or abandoned step.
FileReplacement::~FileReplacement() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (m_created && !m_committed) {
        unlink(m_temporary.c_str());
    }
}

mode_t FileReplacement::NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool FileReplacement::Begin(std::string& error) {
    m_temporary = m_path + ".XXXXXX";
    // mkstemp overwrites the six X characters in place, so m_temporary then holds the real name.
    m_fd = mkstemp(m_temporary.data());
    m_created = m_fd >= 0;
    if (!m_created) {
        error = m_path + ": cannot create a temporary file beside it: " + SystemError();
        return false;
    }
    return true;
}

bool FileReplacement::Write(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    // A write may take fewer bytes than asked: of 100, 60 may go first and 40 in the next round.
    while (size > 0) {
        const ssize_t written = write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = m_temporary + ": cannot write: " + SystemError();
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FileReplacement::Commit(mode_t mode, std::string& error) {
    return Finish(mode, nullptr, error);
}

bool FileReplacement::Commit(const struct stat& original, std::string& error) {
    return Finish(original.st_mode & 07777, &original, error);
}

// EPERM from fchown is accepted, as an ordinary user may not give files away. The data is synced
// before the rename, so the new name does not come to stand for unwritten content.
bool FileReplacement::Finish(mode_t mode, const struct stat* owner, std::string& error) {
    if (fchmod(m_fd, mode) != 0 ||
        (owner != nullptr && fchown(m_fd, owner->st_uid, owner->st_gid) != 0 && errno != EPERM) ||
        fsync(m_fd) != 0) {
        error = m_temporary + ": cannot write: " + SystemError();
        return false;
    }
    const int fd = m_fd;
    // Forgotten before closing, so the destructor cannot close it a second time.
    m_fd = -1;
    if (close(fd) != 0) {
        error = m_temporary + ": cannot write: " + SystemError();
        return false;
    }
    if (rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = m_path + ": cannot replace: " + SystemError();
        return false;
    }
    m_committed = true;
    return true;
}

bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    FileReplacement replacement(path);
    return replacement.Begin(error) && replacement.Write(bytes, error) &&
           replacement.Commit(FileReplacement::NewFileMode(), error);
}
