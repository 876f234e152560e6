// The named instance lock as a shared advisory lock on a file in the user's runtime folder.
#include "kit/platform/Platform.h"
#include "kit/string/CDuiString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileLock final : public kit::NamedLock {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// Percent-encodes everything but letters, digits, '-' and '_', so that no name reaches outside
// the lock folder ("/", "..") and every name, the empty one too, is a valid file name; '.' never
// comes out of it, so what follows one cannot be mistaken for part of a name.
std::string LockFileName(std::string_view kind, std::u16string_view name) {
    const std::string utf8 = kit::CDuiString(name).ToUtf8();
    std::string file = std::string(kind) + "-";
    for (const unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_') {
            file += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    return file;
}

// The user's own folder for the locks: the session's runtime folder where there is one.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && runtime[0] == '/'
                             ? std::string(runtime) + "/microclient"
                             : "/tmp/microclient-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

int OpenLockFile(const std::string& file) {
    const std::string path = LockFolder() + "/" + file;
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

namespace kit {

std::unique_ptr<NamedLock> OpenNamedLock(std::u16string_view name) {
    const int fd = OpenLockFile(LockFileName("instance", name) + ".lock");
    if (fd < 0) {
        return nullptr;
    }
    // Shared and never waited on: a second copy takes it too and runs on.
    flock(fd, LOCK_SH | LOCK_NB);
    return std::make_unique<FileLock>(fd);
}

ProfileLockAttempt TryProfileLock(std::u16string_view name, int slot) {
    if (slot < 1) {
        return {};
    }
    const int fd =
        OpenLockFile(LockFileName("profile", name) + "." + std::to_string(slot) + ".lock");
    if (fd < 0) {
        return {};
    }
    // Released by the system when the process ends, however it ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return {nullptr, held};
    }
    return {std::make_unique<FileLock>(fd), false};
}

} // namespace kit
