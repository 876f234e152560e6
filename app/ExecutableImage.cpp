/*
 * Works out from an executable's own headers where its image ends in the file, so that data
 * appended behind it can be found. ImageEnd picks the ELF or PE reader by the first two bytes;
 * each reader pulls header bytes through a ByteSource and decodes them with Fields. Offsets and
 * sizes come from the file itself, so ranges are checked before bytes are taken from them. A
 * refusal travels back as an empty optional, with the reason left in the caller's ReadFailure if
 * one was passed.
 */
#include "app/ExecutableImage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

bool MemoryBytes::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Subtracting only after offset is known to be within the size keeps the test from wrapping,
    // which offset + out.size() could do for a huge offset. With 100 bytes, offset 90 and a length
    // of 20 fail because 20 > 10, while offset 100 with length 0 passes.
    if (offset > m_bytes.size() || out.size() > m_bytes.size() - offset) {
        return false;
    }
    // An empty range may carry a null pointer, which memcpy must never be given.
    if (!out.empty()) {
        std::memcpy(out.data(), m_bytes.data() + offset, out.size());
    }
    return true;
}

FileBytes::FileBytes(std::FILE* file) : m_file(file) {
    // The size is measured once, here; if seeking or ftell fails it stays 0, so a later Read of
    // one byte or more is refused.
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        const long end = std::ftell(m_file);
        m_size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
}

bool FileBytes::Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > m_size || out.size() > m_size - offset) {
        return false;
    }
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    return std::fread(out.data(), 1, out.size(), m_file) == out.size();
}

namespace {

// Reads little- or big-endian unsigned fields out of a header buffer.
class Fields {
public:
    Fields(std::span<const std::uint8_t> bytes, bool bigEndian)
        : m_bytes(bytes), m_big(bigEndian) {}

    // Builds the value from its most significant byte down, whichever end of the field that is.
    // Little-endian bytes 34 12 are taken at index 1, then 0, giving 0x1234. Nothing checks the
    // range here: offset + width must lie within the buffer, and width must be at most 8.
    std::uint64_t Get(std::size_t offset, std::size_t width) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t index = m_big ? offset + i : offset + width - 1 - i;
            value = (value << 8) | m_bytes[index];
        }
        return value;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_big;
};

// Gives no image end, saying why to a caller that asked.
std::nullopt_t Refuse(kit::ReadFailure* why, std::string what) {
    if (why != nullptr) {
        *why = {std::move(what)};
    }
    return std::nullopt;
}

// Magic numbers as the formats' documents write them.
std::string Hex(std::uint64_t value) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), value, 16).ptr;
    return "0x" + std::string(digits.begin(), end);
}

bool EndWithin(std::uint64_t offset, std::uint64_t length, std::uint64_t size, std::uint64_t& end) {
    if (offset > size || length > size - offset) {
        return false;
    }
    end = offset + length;
    return true;
}

// One set of field positions per ELF class lets ElfImageEnd run the same code for 32-bit and
// 64-bit images. The initialisers below are positional, so a new or moved member must be matched
// in both.
struct ElfLayout {
    bool is64;
    std::size_t headerSize;
    // Offsets and widths of the header fields that differ between the two classes.
    std::size_t phoff, shoff, offWidth, phentsize, phnum, shentsize, shnum;
    // Section header: type, offset, size; program header: type, offset, file size.
    std::size_t shType, shOffset, shSize, phType, phOffset, phFilesz;
    std::size_t minShentsize, minPhentsize;
};

constexpr ElfLayout kElf32{false, 52, 0x1C, 0x20, 4, 0x2A, 0x2C, 0x2E, 0x30,
                           4,     16, 20,   0,    4, 16,   40,   32};
constexpr ElfLayout kElf64{true, 64, 0x20, 0x28, 8, 0x36, 0x38, 0x3A, 0x3C,
                           4,    24, 32,   0,    8, 32,   64,   56};

// Split in two because a hex escape takes every hex digit that follows: in a single literal the E
// would be read as part of the number.
constexpr std::string_view kElfMagic = "\x7F"
                                       "ELF";
constexpr std::uint32_t kShtNull = 0;
constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint32_t kPtLoad = 1;
// The largest table we accept: 65535 entries as the header can count them, plus the extension.
constexpr std::uint64_t kMaxTableEntries = 1u << 20;

// A table of count entries at offset; a refusal calls it name ("section header table").
std::optional<std::vector<std::uint8_t>> ReadTable(const ByteSource& image, std::uint64_t offset,
                                                   std::uint64_t count, std::uint64_t entrySize,
                                                   const std::string& name, kit::ReadFailure* why) {
    // This check comes before the multiplication: at most 2^20 entries of a 16-bit size stay below
    // 2^36, so count * entrySize cannot overflow.
    if (count > kMaxTableEntries) {
        return Refuse(why, name + " has " + std::to_string(count) + " entries, more than " +
                               std::to_string(kMaxTableEntries));
    }
    std::uint64_t end = 0;
    // Checked against the file before the vector is sized, so a corrupt count cannot ask for more
    // memory than the file has bytes.
    if (!EndWithin(offset, count * entrySize, image.Size(), end)) {
        return Refuse(why, name + " past the end of the file");
    }
    std::vector<std::uint8_t> table(static_cast<std::size_t>(count * entrySize));
    if (!image.Read(offset, table)) {
        return Refuse(why, name + " cannot be read");
    }
    return table;
}

} // namespace

std::optional<std::uint64_t> ElfImageEnd(const ByteSource& image, kit::ReadFailure* why) {
    std::array<std::uint8_t, 64> header{};
    // The header is read in growing steps, 4 bytes, 16, then all of it, so that a file of another
    // kind and a truncated ELF file get different reasons.
    if (!image.Read(0, std::span(header).first(kElfMagic.size())) ||
        std::memcmp(header.data(), kElfMagic.data(), kElfMagic.size()) != 0) {
        return Refuse(why, "no ELF header");
    }
    if (!image.Read(0, std::span(header).first(16))) {
        return Refuse(why, "ELF header cut short");
    }
    const std::uint8_t elfClass = header[4];
    const std::uint8_t data = header[5];
    if (elfClass != 1 && elfClass != 2) {
        return Refuse(why, "unknown ELF class " + std::to_string(elfClass));
    }
    if (data != 1 && data != 2) {
        return Refuse(why, "unknown ELF byte order " + std::to_string(data));
    }
    const ElfLayout& layout = elfClass == 2 ? kElf64 : kElf32;
    if (!image.Read(0, std::span(header).first(layout.headerSize))) {
        return Refuse(why, "ELF header cut short");
    }
    const Fields fields(header, data == 2);
    const std::uint64_t size = image.Size();
    const std::uint64_t shoff = fields.Get(layout.shoff, layout.offWidth);
    const std::uint64_t shentsize = fields.Get(layout.shentsize, 2);
    std::uint64_t shnum = fields.Get(layout.shnum, 2);

    // The lower bound: a file with neither table ends right after its header, at 52 or 64.
    std::uint64_t end = layout.headerSize;
    if (shoff != 0) {
        if (shentsize < layout.minShentsize) {
            return Refuse(why, "section header entries of " + std::to_string(shentsize) +
                                   " bytes, too small");
        }
        // With 0 in the header, the real count sits in the first section's size field.
        if (shnum == 0) {
            const auto first = ReadTable(image, shoff, 1, shentsize, "section header table", why);
            if (!first) {
                return std::nullopt;
            }
            // The first entry, which holds the count, is part of the table whatever it says.
            shnum = std::max<std::uint64_t>(
                1, Fields(*first, data == 2).Get(layout.shSize, layout.offWidth));
        }
        const auto table = ReadTable(image, shoff, shnum, shentsize, "section header table", why);
        if (!table) {
            return std::nullopt;
        }
        // ReadTable has already shown that this sum stays within the file. The table may lie
        // behind all section contents and then decides the result: 30 entries of 64 bytes at 8000
        // end at 9920.
        end = std::max(end, shoff + shnum * shentsize);
        const Fields sections(*table, data == 2);
        for (std::uint64_t i = 0; i < shnum; ++i) {
            const std::size_t base = static_cast<std::size_t>(i * shentsize);
            const auto type = static_cast<std::uint32_t>(sections.Get(base + layout.shType, 4));
            // These types occupy no file bytes. A NOBITS section such as .bss still records its
            // size in memory, which could push the end too far, or past the file and so refuse a
            // good image.
            if (type == kShtNull || type == kShtNobits) {
                continue;
            }
            std::uint64_t sectionEnd = 0;
            if (!EndWithin(sections.Get(base + layout.shOffset, layout.offWidth),
                           sections.Get(base + layout.shSize, layout.offWidth), size, sectionEnd)) {
                return Refuse(why, "section " + std::to_string(i) + " past the end of the file");
            }
            end = std::max(end, sectionEnd);
        }
        return end;
    }

    // No section table: the program segments tell where the file's contents end.
    const std::uint64_t phoff = fields.Get(layout.phoff, layout.offWidth);
    const std::uint64_t phentsize = fields.Get(layout.phentsize, 2);
    const std::uint64_t phnum = fields.Get(layout.phnum, 2);
    if (phoff == 0 || phnum == 0) {
        return end;
    }
    if (phentsize < layout.minPhentsize) {
        return Refuse(why, "program header entries of " + std::to_string(phentsize) +
                               " bytes, too small");
    }
    const auto table = ReadTable(image, phoff, phnum, phentsize, "program header table", why);
    if (!table) {
        return std::nullopt;
    }
    end = std::max(end, phoff + phnum * phentsize);
    const Fields segments(*table, data == 2);
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::size_t base = static_cast<std::size_t>(i * phentsize);
        // Other segment types are passed over without a range check. The size in the file is used
        // below, not the size in memory, since the latter also counts zero-filled data.
        if (segments.Get(base + layout.phType, 4) != kPtLoad) {
            continue;
        }
        std::uint64_t segmentEnd = 0;
        if (!EndWithin(segments.Get(base + layout.phOffset, layout.offWidth),
                       segments.Get(base + layout.phFilesz, layout.offWidth), size, segmentEnd)) {
            return Refuse(why, "segment " + std::to_string(i) + " past the end of the file");
        }
        end = std::max(end, segmentEnd);
    }
    return end;
}

namespace {

// The "PE" signature's offset and the file header behind it, when the image has them.
struct PeHeader {
    std::uint64_t signature = 0;
    // Starts with the signature's own 4 bytes, so fields sit 4 further on than in the file header
    // proper: the section count at 6 and the optional header's size at 20.
    std::array<std::uint8_t, 24> fileHeader{};
};

std::optional<PeHeader> ReadPeHeader(const ByteSource& image, kit::ReadFailure* why) {
    std::array<std::uint8_t, 0x40> dos{};
    if (!image.Read(0, std::span(dos).first(2)) || dos[0] != 'M' || dos[1] != 'Z') {
        return Refuse(why, "no DOS header");
    }
    if (!image.Read(0, dos)) {
        return Refuse(why, "DOS header cut short");
    }
    PeHeader header;
    header.signature = Fields(dos, false).Get(0x3C, 4);
    const std::string at = " at offset " + std::to_string(header.signature);
    if (!image.Read(header.signature, header.fileHeader)) {
        return Refuse(why, "PE header" + at + " past the end of the file");
    }
    if (std::memcmp(header.fileHeader.data(), "PE\0\0", 4) != 0) {
        return Refuse(why, "no PE signature" + at);
    }
    return header;
}

} // namespace

std::optional<std::uint64_t> PeImageEnd(const ByteSource& image, kit::ReadFailure* why) {
    const auto header = ReadPeHeader(image, why);
    if (!header) {
        return std::nullopt;
    }
    const std::uint64_t signature = header->signature;
    const std::uint64_t sections = Fields(header->fileHeader, false).Get(6, 2);
    // Must come before the read below, where sections - 1 would wrap for 0.
    if (sections == 0) {
        return Refuse(why, "no sections in the section table");
    }
    // The section table follows the signature, the file header and the optional header, whose
    // size the file header gives: 224 bytes in a 32-bit image, 240 in a 64-bit one.
    constexpr std::uint64_t kSignatureAndFileHeader = 4 + 20;
    constexpr std::uint64_t kSectionEntry = 40;
    const std::uint64_t optionalHeader = Fields(header->fileHeader, false).Get(20, 2);
    std::array<std::uint8_t, kSectionEntry> last{};
    // Only the last entry is read. With the signature at 128, an optional header of 240 bytes and
    // 5 sections, it starts at 128 + 24 + 240 + 160 = 552.
    if (!image.Read(signature + kSignatureAndFileHeader + optionalHeader +
                        (sections - 1) * kSectionEntry,
                    last)) {
        return Refuse(why, "section table past the end of the file");
    }
    const Fields entry(last, false);
    // Raw data pointer plus raw data size. Both are 32-bit and added in 64 bits, so the sum cannot
    // wrap; it is not compared with the file's size, which is left to the caller.
    return entry.Get(20, 4) + entry.Get(16, 4);
}

std::optional<std::uint64_t> PeImageDataEnd(const ByteSource& image, kit::ReadFailure* why) {
    const auto pe = ReadPeHeader(image, why);
    if (!pe) {
        return std::nullopt;
    }
    const std::uint64_t signature = pe->signature;
    const Fields header(pe->fileHeader, false);
    const std::uint64_t sections = header.Get(6, 2);
    const std::uint64_t table = signature + 24 + header.Get(20, 2);
    // Unlike in PeImageEnd, a count of 0 is not refused: the table is then empty and the result is
    // where it would start.
    const auto entries = ReadTable(image, table, sections, 40, "section table", why);
    if (!entries) {
        return std::nullopt;
    }
    std::uint64_t end = table + sections * 40;
    const Fields fields(*entries, false);
    for (std::uint64_t i = 0; i < sections; ++i) {
        const std::size_t base = static_cast<std::size_t>(i * 40);
        // Takes the maximum over all sections, since their raw data need not lie in table order:
        // ends of 4096, 9216 and 8192 give 9216.
        end = std::max(end, fields.Get(base + 20, 4) + fields.Get(base + 16, 4));
    }
    return end;
}

std::optional<FileRange> PeCertificateTable(const ByteSource& image, kit::ReadFailure* why) {
    const auto pe = ReadPeHeader(image, why);
    if (!pe) {
        return std::nullopt;
    }
    // The data directory follows the optional header's fixed fields, whose length depends on its
    // magic; the certificate table is its fifth entry, and the entry holds a file offset.
    constexpr std::uint16_t kPe32Magic = 0x10B;
    constexpr std::uint16_t kPe32PlusMagic = 0x20B;
    constexpr std::uint64_t kPe32Directories = 96;
    constexpr std::uint64_t kPe32PlusDirectories = 112;
    constexpr std::uint64_t kCertificateEntry = 4;
    constexpr std::uint64_t kDirectoryEntry = 8;
    const std::uint64_t optional = pe->signature + 24;
    const std::uint64_t optionalSize = Fields(pe->fileHeader, false).Get(20, 2);
    std::array<std::uint8_t, 2> magic{};
    if (!image.Read(optional, magic)) {
        return Refuse(why, "optional header past the end of the file");
    }
    const auto kind = static_cast<std::uint16_t>(Fields(magic, false).Get(0, 2));
    if (kind != kPe32Magic && kind != kPe32PlusMagic) {
        return Refuse(why, "unknown optional header magic " + Hex(kind));
    }
    const std::uint64_t directories = kind == kPe32Magic ? kPe32Directories : kPe32PlusDirectories;
    // Entry 4 starts at 96 + 32 = 128 in a 32-bit optional header and at 112 + 32 = 144 in a
    // 64-bit one, so the header must have at least 136 or 152 bytes.
    const std::uint64_t entry = directories + kCertificateEntry * kDirectoryEntry;
    std::array<std::uint8_t, 4> count{};
    std::array<std::uint8_t, kDirectoryEntry> fields{};
    if (optionalSize < entry + kDirectoryEntry) {
        return Refuse(why, "optional header of " + std::to_string(optionalSize) +
                               " bytes, too small for the certificate table entry");
    }
    // The four bytes just before the directory hold its number of entries. The certificate entry
    // has index 4, so a count of 4 or less means it does not exist, even if the bytes there could
    // be read.
    if (!image.Read(optional + directories - 4, count)) {
        return Refuse(why, "data directory past the end of the file");
    }
    if (Fields(count, false).Get(0, 4) <= kCertificateEntry) {
        return Refuse(why, "data directory without a certificate table entry");
    }
    if (!image.Read(optional + entry, fields)) {
        return Refuse(why, "data directory past the end of the file");
    }
    const Fields table(fields, false);
    const FileRange range{table.Get(0, 4), table.Get(4, 4)};
    if (range.offset == 0 || range.size == 0) {
        return Refuse(why, "the image is not signed");
    }
    return range;
}

std::optional<std::uint64_t> ImageEnd(const ByteSource& image, kit::ReadFailure* why) {
    std::array<std::uint8_t, 2> magic{};
    if (!image.Read(0, magic)) {
        return Refuse(why, "the file is too short for an ELF or PE header");
    }
    // The choice is final: an MZ file that PeImageEnd refuses is not tried as ELF. Two bytes
    // suffice here because each reader checks its full signature itself.
    if (magic[0] == 'M' && magic[1] == 'Z') {
        return PeImageEnd(image, why);
    }
    if (static_cast<char>(magic[0]) != kElfMagic[0] ||
        static_cast<char>(magic[1]) != kElfMagic[1]) {
        return Refuse(why, "no ELF or PE header");
    }
    return ElfImageEnd(image, why);
}
