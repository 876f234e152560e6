#include "resources/packer/ZipWriter.h"

#include "kit/zip/ZipFormat.h"

#include <algorithm>
#include <map>

#define ZLIB_CONST
#include <zlib.h>

using namespace kit::zip; // the format's signatures, versions and flags, as the reader reads them

namespace {

// 1980-01-01 00:00, the earliest DOS date: the archive does not depend on when it was built.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Larger sizes, offsets and counts need zip64, which the reader refuses.
constexpr std::uint64_t kMaxField = kZip64Value - 1;
constexpr std::size_t kMaxMembers = kZip64Count - 1;
constexpr std::size_t kMaxNameSize = 0xffff;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

bool IsAscii(const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::vector<std::uint8_t>> Deflate(const std::vector<std::uint8_t>& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

} // namespace

void ZipWriter::Add(std::string name, std::vector<std::uint8_t> data, ZipMethod method) {
    m_members.push_back({std::move(name), std::move(data), method});
}

std::optional<std::vector<std::uint8_t>> ZipWriter::Write(std::string& error) const {
    if (m_members.size() > kMaxMembers) {
        error = "archive: more than " + std::to_string(kMaxMembers) + " members";
        return std::nullopt;
    }
    std::vector<const Member*> sorted;
    for (const Member& member : m_members) {
        sorted.push_back(&member);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Member* a, const Member* b) { return a->name < b->name; });

    // The reader finds members without regard to case: two names that fold alike would hide one.
    std::map<std::string, const std::string*> folded;
    for (const Member* member : sorted) {
        const std::string& name = member->name;
        if (name.empty() || name.size() > kMaxNameSize) {
            error = "archive: member name '" + name + "' is empty or too long";
            return std::nullopt;
        }
        const auto [other, added] = folded.emplace(FoldName(name), &name);
        if (!added) {
            error = name + ": same name as " + *other->second + " without regard to case";
            return std::nullopt;
        }
        if (member->data.size() > kMaxField) {
            error = name + ": " + std::to_string(member->data.size()) +
                    " bytes is too large for a zip archive without zip64";
            return std::nullopt;
        }
    }

    std::vector<std::uint8_t> archive;
    std::vector<std::uint8_t> directory;
    for (const Member* member : sorted) {
        const std::string& name = member->name;
        const bool deflated = member->method == ZipMethod::Deflated;
        std::optional<std::vector<std::uint8_t>> packed;
        if (deflated) {
            packed = Deflate(member->data);
            if (!packed) {
                error = name + ": cannot deflate";
                return std::nullopt;
            }
        }
        const std::vector<std::uint8_t>& body = deflated ? *packed : member->data;
        if (archive.size() > kMaxField || body.size() > kMaxField - archive.size()) {
            error = name + ": archive grows too large for a zip archive without zip64";
            return std::nullopt;
        }
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto crc = crc32(crc32(0, nullptr, 0), member->data.data(),
                               static_cast<uInt>(member->data.size()));
        const std::uint16_t version = deflated ? kVersionDeflated : kVersionStored;
        const std::uint16_t flags = IsAscii(name) ? 0 : kFlagUtf8Name;

        // The fields the local header and the directory entry share, from "version needed" on.
        std::vector<std::uint8_t> common;
        PutU16(common, version);
        PutU16(common, flags);
        PutU16(common, static_cast<std::uint16_t>(member->method));
        PutU16(common, kDosTime);
        PutU16(common, kDosDate);
        PutU32(common, static_cast<std::uint32_t>(crc));
        PutU32(common, static_cast<std::uint32_t>(body.size()));
        PutU32(common, static_cast<std::uint32_t>(member->data.size()));
        PutU16(common, static_cast<std::uint16_t>(name.size()));
        PutU16(common, 0); // extra field

        PutU32(archive, kLocalHeaderSignature);
        archive.insert(archive.end(), common.begin(), common.end());
        archive.insert(archive.end(), name.begin(), name.end());
        archive.insert(archive.end(), body.begin(), body.end());

        PutU32(directory, kDirectoryEntrySignature);
        PutU16(directory, kVersionDeflated); // made by: MS-DOS attributes, format 2.0
        directory.insert(directory.end(), common.begin(), common.end());
        PutU16(directory, 0); // comment
        PutU16(directory, 0); // disk
        PutU16(directory, 0); // internal attributes
        PutU32(directory, 0); // external attributes
        PutU32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    if (archive.size() + directory.size() > kMaxField) {
        error = "archive: too large for a zip archive without zip64";
        return std::nullopt;
    }

    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    const auto count = static_cast<std::uint16_t>(sorted.size());
    PutU32(archive, kEndRecordSignature);
    PutU16(archive, 0); // this disk
    PutU16(archive, 0); // disk of the directory
    PutU16(archive, count);
    PutU16(archive, count);
    PutU32(archive, static_cast<std::uint32_t>(directory.size()));
    PutU32(archive, directoryOffset);
    PutU16(archive, 0); // comment
    return archive;
}
