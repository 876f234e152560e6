#include "resources/packer/SkinFolder.h"

#include "kit/zip/ZipArchive.h"
#include "resources/packer/ZipWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kSkippedSuffix = ".png_bak";

// Windows names files in UTF-16: its narrow open would lose what the code page lacks.
std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// A member larger than the reader accepts would only fail when the launcher starts.
std::optional<std::vector<std::uint8_t>> ReadMember(const std::filesystem::path& path,
                                                    std::string& error) {
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) {
        error = path.string() + ": cannot open: " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > kit::ZipArchive::kMaxMemberBytes) {
            std::fclose(file);
            error = path.string() + ": larger than the launcher accepts (" +
                    std::to_string(kit::ZipArchive::kMaxMemberBytes) + " bytes)";
            return std::nullopt;
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = path.string() + ": cannot read: " + std::strerror(readErrno);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::vector<std::uint8_t>> PackSkinFolder(const std::filesystem::path& folder,
                                                        std::string& error) {
    ZipWriter writer;
    std::error_code failure;
    std::filesystem::directory_iterator entry(folder, failure);
    for (; !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
        const std::string name = entry->path().filename().string();
        // Sub-folders are not part of a skin; they are left out silently, like broken links.
        std::error_code statFailure;
        if (!entry->is_regular_file(statFailure) || name.ends_with(kSkippedSuffix)) {
            continue;
        }
        auto bytes = ReadMember(entry->path(), error);
        if (!bytes) {
            return std::nullopt;
        }
        writer.Add(name, std::move(*bytes));
    }
    if (failure) {
        error = folder.string() + ": cannot list: " + failure.message();
        return std::nullopt;
    }
    auto archive = writer.Write(error);
    if (!archive) {
        error = folder.string() + ": " + error;
    }
    return archive;
}
