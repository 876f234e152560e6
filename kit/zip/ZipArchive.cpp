/*
 * Reads members out of a zip archive held in memory. Opening finds the end record by searching
 * from the back, checks its figures, then walks the central directory once to fill two parallel
 * lists and a map from folded name to their shared index. Reading looks a name up in that map,
 * turns down what the directory entry already rules out, finds the data through the member's local
 * header, then copies or inflates it and checks its CRC. A failed open leaves nothing to find, so
 * lookups only succeed after an open that returned true.
 */
#include "kit/zip/ZipArchive.h"

#include "kit/zip/ZipFormat.h"

#include <algorithm>
#include <cstring>

#define ZLIB_CONST
#include <zlib.h>

namespace kit {

using namespace zip; // the format's signatures, sizes and field offsets

namespace {

// The best deflate can do is 258 bytes from two bits; a member claiming more is lying, and
// refusing it early keeps a tiny archive from making us allocate the full member limit.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters: 0x50
// then 0x4b gives 0x4b50. There is no range check here; callers must already know that both bytes
// exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// The end record whose comment reaches exactly to the end of the bytes; failing that, the last
// one whose comment fits, for archives followed by padding. A comment can hold a fake record.
std::optional<std::size_t> FindEndRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kEndRecordSize) {
        return std::nullopt;
    }
    const std::size_t last = bytes.size() - kEndRecordSize;
    // A comment holds at most 65535 bytes, so no record can start earlier than this. For 100000
    // bytes, last is 99978 and first is 34443; for small archives the search goes back to 0.
    const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    std::optional<std::size_t> fitting;
    // The condition compares first and decrements after, so the body sees last down to first
    // inclusive, and the loop ends properly even when first is 0 and the index is unsigned.
    for (std::size_t pos = last + 1; pos-- > first;) {
        if (ReadU32(bytes, pos) != kEndRecordSignature) {
            continue;
        }
        const std::size_t comment = ReadU16(bytes, pos + end_record::kCommentSize);
        // The distance last - pos is the number of bytes after the record's fixed part: a record
        // starting 5 bytes before last needs a comment of exactly 5.
        if (comment == last - pos) {
            return pos;
        }
        // The search goes on after a looser fit, because an exact match nearer the front still
        // wins. Only the first such fit met from the back is remembered.
        if (comment < last - pos && !fitting) {
            fitting = pos;
        }
    }
    return fitting;
}

// Inflates raw deflate data into exactly size bytes, never writing past them.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input,
                                                 std::size_t size, const std::string& label,
                                                 ReadFailure& error) {
    // Allocated in full up front, so the caller must have bounded the size first, as Read does.
    std::vector<std::uint8_t> output(size);
    z_stream stream{};
    // Negative window bits select raw deflate: zip members carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        error = {label + ": cannot start inflating"};
        return std::nullopt;
    }
    // zlib refuses a null output pointer even when there is no room to write.
    std::uint8_t none = 0;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.empty() ? &none : output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    int result = Z_OK;
    // All input and all room are handed over at once, so running out of either ends the loop with
    // an error code instead of Z_OK.
    while (result == Z_OK) {
        result = inflate(&stream, Z_FINISH);
    }
    // The outcome is copied out before inflateEnd releases the stream's state; the null check is
    // needed because a string cannot be built from a null pointer.
    const std::string message = stream.msg != nullptr ? stream.msg : "";
    const bool full = stream.avail_out == 0;
    const bool drained = stream.avail_in == 0;
    const std::size_t produced = size - stream.avail_out;
    inflateEnd(&stream);

    const std::string declared = std::to_string(size);
    if (result == Z_STREAM_END) {
        // Catches streams that end short: 90 bytes produced for a declared 100 leave avail_out at
        // 10. Streams that are too long fill the buffer without reaching Z_STREAM_END and are
        // reported below.
        if (produced != size) {
            error = {label + ": inflates to " + std::to_string(produced) +
                     " bytes, not its declared " + declared};
            return std::nullopt;
        }
        return output;
    }
    if (result == Z_DATA_ERROR) {
        error = {label + ": corrupt compressed data (" + message + ")"};
    } else if (result == Z_MEM_ERROR) {
        error = {label + ": out of memory while inflating"};
    } else if (full) {
        error = {label + ": compressed data does not end within its declared size of " + declared +
                 " bytes"};
    } else if (drained) {
        error = {label + ": compressed data ends early"};
    } else {
        error = {label + ": cannot inflate (zlib error " + std::to_string(result) + ")"};
    }
    return std::nullopt;
}

} // namespace

bool ZipArchive::Open(std::span<const std::uint8_t> bytes, ReadFailure& error) {
    m_owned.reset();
    m_bytes = bytes;
    return ReadDirectory(error);
}

bool ZipArchive::Open(std::vector<std::uint8_t> bytes, ReadFailure& error) {
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // The span views the vector on the heap, so moving the shared pointer on the next line leaves
    // it valid. Copies of the archive share that buffer and keep it alive.
    m_bytes = *owned;
    m_owned = std::move(owned);
    return ReadDirectory(error);
}

bool ZipArchive::ReadDirectory(ReadFailure& error) {
    m_members.clear();
    m_locations.clear();
    m_files.clear();
    m_directoryOffset = 0;
    // Drops entries already listed, so a directory that breaks at its sixth entry does not leave
    // the first five readable.
    const auto fail = [&](std::string message) {
        m_members.clear();
        m_locations.clear();
        m_files.clear();
        m_bytes = {};
        m_owned.reset();
        error = {std::move(message)};
        return false;
    };

    const auto endRecord = FindEndRecord(m_bytes);
    if (!endRecord) {
        return fail("archive: end of central directory not found");
    }
    const std::size_t end = *endRecord;
    const std::uint16_t disk = ReadU16(m_bytes, end + end_record::kDisk);
    const std::uint16_t directoryDisk = ReadU16(m_bytes, end + end_record::kDirectoryDisk);
    const std::uint16_t entriesOnDisk = ReadU16(m_bytes, end + end_record::kEntriesOnDisk);
    const std::uint16_t entries = ReadU16(m_bytes, end + end_record::kEntries);
    const std::uint32_t directorySize = ReadU32(m_bytes, end + end_record::kDirectorySize);
    const std::uint32_t directoryOffset = ReadU32(m_bytes, end + end_record::kDirectoryOffset);
    // The zip64 locator sits directly before the end record; the size test keeps the subtraction
    // from wrapping.
    const bool hasZip64Locator =
        end >= kZip64LocatorSize &&
        ReadU32(m_bytes, end - kZip64LocatorSize) == kZip64LocatorSignature;
    if (hasZip64Locator || entries == kZip64Count || directorySize == kZip64Value ||
        directoryOffset == kZip64Value) {
        return fail("archive: zip64 archives are not supported");
    }
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries) {
        return fail("archive: archives split over several disks are not supported");
    }
    // Written as a subtraction after the first test, so nothing can wrap. With the end record at
    // 1000 and an offset of 900, a size of 100 passes and 101 fails.
    if (directoryOffset > end || directorySize > end - directoryOffset) {
        return fail("archive: central directory (offset " + std::to_string(directoryOffset) + ", " +
                    std::to_string(directorySize) +
                    " bytes) does not lie before its end record at offset " + std::to_string(end));
    }

    const std::size_t directoryEnd = std::size_t{directoryOffset} + directorySize;
    // The count is only a claim, so the reservation is also capped by what fits: 60000 entries
    // claimed in 460 bytes reserve 10.
    m_members.reserve(std::min<std::size_t>(entries, directorySize / kDirectoryEntrySize));
    std::size_t pos = directoryOffset;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string where = "archive: central directory entry " + std::to_string(i) +
                                  " at offset " + std::to_string(pos);
        // The position never passes directoryEnd, so the difference is the bytes left; it is
        // tested first so that the signature and fixed fields are read in range.
        if (directoryEnd - pos < kDirectoryEntrySize ||
            ReadU32(m_bytes, pos) != kDirectoryEntrySignature) {
            return fail(where + " is corrupt");
        }
        Location location;
        location.flags = ReadU16(m_bytes, pos + entry::kFlags);
        location.method = ReadU16(m_bytes, pos + entry::kMethod);
        location.crc = ReadU32(m_bytes, pos + entry::kCrc);
        location.localHeaderOffset = ReadU32(m_bytes, pos + entry::kLocalHeaderOffset);
        ZipMember member;
        member.compressedSize = ReadU32(m_bytes, pos + entry::kCompressedSize);
        member.uncompressedSize = ReadU32(m_bytes, pos + entry::kUncompressedSize);
        const std::size_t nameSize = ReadU16(m_bytes, pos + entry::kNameSize);
        const std::size_t entrySize = kDirectoryEntrySize + nameSize +
                                      ReadU16(m_bytes, pos + entry::kExtraSize) +
                                      ReadU16(m_bytes, pos + entry::kCommentSize);
        // Must come before the name is copied, since the name's length comes from the entry
        // itself.
        if (entrySize > directoryEnd - pos) {
            return fail(where + " runs past the central directory");
        }
        const auto* name = m_bytes.data() + pos + entry::kName;
        member.name.assign(reinterpret_cast<const char*>(name), nameSize);
        if (member.compressedSize == kZip64Value || member.uncompressedSize == kZip64Value ||
            location.localHeaderOffset == kZip64Value) {
            return fail("archive: member " + member.name + " needs zip64, which is not supported");
        }
        pos += entrySize;

        std::string key = FoldName(member.name);
        // The empty test guards back(). Folding has already turned "\" into "/", so a name ending
        // in either counts as a folder and stays out of the map.
        if (key.empty() || key.back() != '/') {
            // Two members with the same folded name: the first one in the directory is used.
            m_files.emplace(std::move(key), m_members.size());
        }
        // Folders are pushed too, keeping both lists in step with the indices stored in the map.
        m_members.push_back(std::move(member));
        m_locations.push_back(location);
    }
    m_directoryOffset = directoryOffset;
    return true;
}

// The pointer leads into the map, so it holds only until the archive is opened again.
const std::size_t* ZipArchive::FindIndex(std::string_view name) const {
    const auto found = m_files.find(FoldName(name));
    return found == m_files.end() ? nullptr : &found->second;
}

bool ZipArchive::Contains(std::string_view name) const {
    return FindIndex(name) != nullptr;
}

// Returns a view into the archive's bytes, not a copy. The index must be a valid one, as FindIndex
// supplies.
std::optional<std::span<const std::uint8_t>> ZipArchive::MemberData(std::size_t index,
                                                                    ReadFailure& error) const {
    const ZipMember& member = m_members[index];
    const std::size_t offset = m_locations[index].localHeaderOffset;
    const std::string at = " at offset " + std::to_string(offset);
    // Member data lies between the start of the archive and its central directory.
    if (offset > m_directoryOffset || m_directoryOffset - offset < kLocalHeaderSize) {
        error = {member.name + ": local header" + at + " lies outside the archive's data"};
        return std::nullopt;
    }
    if (ReadU32(m_bytes, offset) != kLocalHeaderSignature) {
        error = {member.name + ": no local header" + at};
        return std::nullopt;
    }
    // The lengths are taken from the local header because its extra field may differ in size from
    // the directory's.
    const std::size_t nameSize = ReadU16(m_bytes, offset + local::kNameSize);
    const std::size_t extraSize = ReadU16(m_bytes, offset + local::kExtraSize);
    const std::size_t start = offset + kLocalHeaderSize + nameSize + extraSize;
    // With a header at 0, an 8-byte name and no extra field, data starts at 38; a directory at 100
    // then leaves room for 62 bytes.
    if (start > m_directoryOffset || member.compressedSize > m_directoryOffset - start) {
        error = {member.name + ": data of the local header" + at + " (" +
                 std::to_string(member.compressedSize) + " bytes) runs past the archive's data"};
        return std::nullopt;
    }
    // Compares exact bytes, without folding. Equal lengths are required first, so memcmp stays
    // inside both names.
    if (nameSize != member.name.size() ||
        std::memcmp(m_bytes.data() + offset + local::kName, member.name.data(), nameSize) != 0) {
        error = {member.name + ": local header" + at + " names a different member"};
        return std::nullopt;
    }
    return m_bytes.subspan(start, member.compressedSize);
}

std::optional<std::vector<std::uint8_t>> ZipArchive::Read(std::string_view name,
                                                          ReadFailure& error) const {
    const std::size_t* index = FindIndex(name);
    if (index == nullptr) {
        error = {std::string(name) + ": not in the archive"};
        return std::nullopt;
    }
    const ZipMember& member = m_members[*index];
    const Location& location = m_locations[*index];
    const std::string& label = member.name;
    if ((location.flags & kFlagEncrypted) != 0) {
        error = {label + ": encrypted members are not supported"};
        return std::nullopt;
    }
    if (location.method != kMethodStored && location.method != kMethodDeflated) {
        error = {label + ": compression method " + std::to_string(location.method) +
                 " is not supported"};
        return std::nullopt;
    }
    if (member.uncompressedSize > kMaxMemberBytes) {
        error = {label + ": uncompressed size of " + std::to_string(member.uncompressedSize) +
                 " bytes is over the limit of " + std::to_string(kMaxMemberBytes)};
        return std::nullopt;
    }
    const auto data = MemberData(*index, error);
    if (!data) {
        return std::nullopt;
    }

    std::optional<std::vector<std::uint8_t>> content;
    if (location.method == kMethodStored) {
        if (member.compressedSize != member.uncompressedSize) {
            error = {label + ": stored member declares " + std::to_string(member.compressedSize) +
                     " bytes compressed but " + std::to_string(member.uncompressedSize) +
                     " uncompressed"};
            return std::nullopt;
        }
        content.emplace(data->begin(), data->end());
    } else {
        // The product is 64-bit and cannot overflow. 100 compressed bytes allow up to 103200, and
        // none allow only an empty member.
        if (member.uncompressedSize > member.compressedSize * kMaxDeflateRatio) {
            error = {label + ": declared size of " + std::to_string(member.uncompressedSize) +
                     " bytes cannot inflate from " + std::to_string(member.compressedSize)};
            return std::nullopt;
        }
        content = Inflate(*data, member.uncompressedSize, label, error);
        if (!content) {
            return std::nullopt;
        }
    }
    // The inner call yields zlib's starting value. Stored and inflated content both pass through
    // here, and are checked against the directory's CRC.
    const auto crc =
        crc32(crc32(0, nullptr, 0), content->data(), static_cast<uInt>(content->size()));
    if (crc != location.crc) {
        error = {label + ": CRC mismatch"};
        return std::nullopt;
    }
    return content;
}

} // namespace kit
