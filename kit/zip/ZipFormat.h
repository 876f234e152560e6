// The zip format as the skin archive uses it (PKWARE's APPNOTE): record signatures, the fixed
// sizes and field offsets of the records, flags, methods, and how member names are compared. One
// definition for the kit's reader, the build's writer and the tests that take archives apart.
// Portable, header only: the writer uses it without linking the kit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::zip {

// Record signatures ("PK" and two bytes), little-endian.
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

// Fixed parts of the records, before their names, extra fields and comments.
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kDirectoryEntrySize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kMaxCommentSize = 0xffff;

// Field offsets inside a local header.
namespace local {
inline constexpr std::size_t kVersionNeeded = 4;
inline constexpr std::size_t kFlags = 6;
inline constexpr std::size_t kMethod = 8;
inline constexpr std::size_t kTime = 10;
inline constexpr std::size_t kDate = 12;
inline constexpr std::size_t kCrc = 14;
inline constexpr std::size_t kCompressedSize = 18;
inline constexpr std::size_t kUncompressedSize = 22;
inline constexpr std::size_t kNameSize = 26;
inline constexpr std::size_t kExtraSize = 28;
inline constexpr std::size_t kName = kLocalHeaderSize;
} // namespace local

// Field offsets inside a central directory entry.
namespace entry {
inline constexpr std::size_t kVersionMadeBy = 4;
inline constexpr std::size_t kVersionNeeded = 6;
inline constexpr std::size_t kFlags = 8;
inline constexpr std::size_t kMethod = 10;
inline constexpr std::size_t kTime = 12;
inline constexpr std::size_t kDate = 14;
inline constexpr std::size_t kCrc = 16;
inline constexpr std::size_t kCompressedSize = 20;
inline constexpr std::size_t kUncompressedSize = 24;
inline constexpr std::size_t kNameSize = 28;
inline constexpr std::size_t kExtraSize = 30;
inline constexpr std::size_t kCommentSize = 32;
inline constexpr std::size_t kLocalHeaderOffset = 42;
inline constexpr std::size_t kName = kDirectoryEntrySize;
} // namespace entry

// Field offsets inside the end of central directory record.
namespace end_record {
inline constexpr std::size_t kDisk = 4;
inline constexpr std::size_t kDirectoryDisk = 6;
inline constexpr std::size_t kEntriesOnDisk = 8;
inline constexpr std::size_t kEntries = 10;
inline constexpr std::size_t kDirectorySize = 12;
inline constexpr std::size_t kDirectoryOffset = 16;
inline constexpr std::size_t kCommentSize = 20;
} // namespace end_record

// General purpose flags.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800;

// Compression methods.
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

// "Version needed to extract": 1.0 for stored members, 2.0 for deflated ones.
inline constexpr std::uint16_t kVersionStored = 10;
inline constexpr std::uint16_t kVersionDeflated = 20;

// A field at its largest says that the value lives in a zip64 record instead.
inline constexpr std::uint16_t kZip64Count = 0xffff;
inline constexpr std::uint32_t kZip64Value = 0xffffffff;

// Members are found without regard to ASCII letter case, and "\" stands for "/": a name folded
// this way is the key two names share when they are the same member.
inline std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '\\') {
            c = '/';
        }
    }
    return folded;
}

} // namespace kit::zip
