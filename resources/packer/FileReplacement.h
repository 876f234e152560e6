// Replacing a file whole, so that nobody ever sees half of it: the new content goes to a temporary
// file beside the target ("<path>.XXXXXX"), which is then renamed over it. Until the rename the
// target is left as it was, and a replacement that does not get that far removes its temporary
// file. One implementation for the build's skin packer and the pack tool; POSIX only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

class FileReplacement {
public:
    explicit FileReplacement(std::string path) : m_path(std::move(path)) {}
    // Removes the temporary file unless it was renamed over the target.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file beside the target; false with the reason in error.
    bool Begin(std::string& error);
    // Appends to the temporary file.
    bool Write(std::span<const std::uint8_t> bytes, std::string& error);
    // Gives the temporary file these permission bits, flushes it to disk and renames it over the
    // target.
    bool Commit(mode_t mode, std::string& error);
    // As above, with the permission bits and owner of the file being replaced (an owner that
    // cannot be given, for want of the right, is left as the process's own).
    bool Commit(const struct stat& original, std::string& error);

    const std::string& TemporaryPath() const { return m_temporary; }

    // What a newly created file gets: 0666 less the process's umask.
    static mode_t NewFileMode();

private:
    bool Finish(mode_t mode, const struct stat* owner, std::string& error);

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    bool m_created = false;
    bool m_committed = false;
};

// Replaces path with bytes, as a newly created file (the mode of NewFileMode).
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
