// Read-only zip archive over a byte buffer: the skin archive compiled into the executable.
// Stored and deflated members; no zip64, no encryption, no archives split over disks.
#pragma once

#include "kit/core/ReadFailure.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

// One entry of the central directory, as listed for inspection. Folder names end in "/".
struct ZipMember {
    std::string name;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

class ZipArchive {
public:
    // The most one member may inflate to; larger members are refused before anything is inflated.
    static constexpr std::size_t kMaxMemberBytes = 64 * 1024 * 1024;

    // Opens an archive over bytes the caller keeps alive and unchanged while this object is used.
    // On failure the archive is empty and error says why.
    bool Open(std::span<const std::uint8_t> bytes, ReadFailure& error);
    // Opens an archive over its own copy of the bytes.
    bool Open(std::vector<std::uint8_t> bytes, ReadFailure& error);

    // Names match without regard to ASCII letter case, and "\" matches "/". Folders never match.
    bool Contains(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name, ReadFailure& error) const;

    // Every entry in central directory order, folders included.
    const std::vector<ZipMember>& Members() const { return m_members; }

private:
    struct Location {
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint32_t localHeaderOffset = 0;
    };

    const std::size_t* FindIndex(std::string_view name) const;
    bool ReadDirectory(ReadFailure& error);
    std::optional<std::span<const std::uint8_t>> MemberData(std::size_t index,
                                                            ReadFailure& error) const;

    std::shared_ptr<const std::vector<std::uint8_t>> m_owned;
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_directoryOffset = 0;
    std::vector<ZipMember> m_members;
    std::vector<Location> m_locations;                    // parallel to m_members
    std::unordered_map<std::string, std::size_t> m_files; // folded name -> index
};

} // namespace kit
