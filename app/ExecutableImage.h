// Where an executable's image ends as its own headers lay it out; the link trailer starts there.
// Each reader gives nothing for headers it cannot use, and then says why in *why when asked.
#pragma once

#include "kit/core/ReadFailure.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

// Random access to the bytes of a file or of a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // False when the range lies outside the bytes or cannot be read.
    virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// Reads through an open file; the caller keeps the file open while this is used.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(std::FILE* file);
    std::uint64_t Size() const override { return m_size; }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::FILE* m_file;
    std::uint64_t m_size = 0;
};

// ELF: the larger of the end of the section header table and the furthest end of a section that
// has file contents (program segments stand in when there is no section table).
std::optional<std::uint64_t> ElfImageEnd(const ByteSource& image, kit::ReadFailure* why = nullptr);

// PE: the raw data end of the last entry of the section table, after the optional header.
std::optional<std::uint64_t> PeImageEnd(const ByteSource& image, kit::ReadFailure* why = nullptr);

// PE: the furthest end of the headers and of any section's raw data, with the optional header's
// real size. Writers check the trailer offset against it before cutting a file.
std::optional<std::uint64_t> PeImageDataEnd(const ByteSource& image,
                                            kit::ReadFailure* why = nullptr);

// A span of a file's bytes.
struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// PE: the certificate table, where a code signature sits (behind the image and its trailer), as
// the optional header's data directory names it; nothing for an unsigned image (why then says
// "the image is not signed") or one that is no PE.
std::optional<FileRange> PeCertificateTable(const ByteSource& image,
                                            kit::ReadFailure* why = nullptr);

// Either of the above by the image's magic; nothing for unknown, corrupt or truncated headers.
std::optional<std::uint64_t> ImageEnd(const ByteSource& image, kit::ReadFailure* why = nullptr);
