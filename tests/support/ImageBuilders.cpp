/*
 * Builds ELF and PE images in memory by filling a zeroed buffer with the few header and table
 * fields a header parser reads; section contents stay zero. Multi-byte numbers go through Writer,
 * which applies the byte order and throws when a field would end beyond the image.
 * AddPeCertificateTable runs on a finished PE image and must get the signature offset that the
 * image was built with.
 */
#include "support/ImageBuilders.h"

#include <cstring>
#include <stdexcept>

namespace {

class Writer {
public:
    Writer(std::vector<std::uint8_t>& bytes, bool bigEndian) : m_bytes(bytes), m_big(bigEndian) {}

    void Put(std::uint64_t offset, std::uint64_t value, std::size_t width) {
        if (offset + width > m_bytes.size()) {
            throw std::out_of_range("synthetic image too small for its headers");
        }
        for (std::size_t i = 0; i < width; ++i) {
            // Picks the byte for place i: 0x1234 in two bytes becomes 12 34 in big-endian order
            // and 34 12 in little-endian order.
            const std::size_t shift = 8 * (m_big ? width - 1 - i : i);
            m_bytes[offset + i] = static_cast<std::uint8_t>(value >> shift);
        }
    }

private:
    // Refers to the caller's vector, which must outlive the Writer and keep its size.
    std::vector<std::uint8_t>& m_bytes;
    bool m_big;
};

} // namespace

std::vector<std::uint8_t> BuildElf(const ElfSpec& spec) {
    std::vector<std::uint8_t> bytes(spec.fileSize, 0);
    std::memcpy(bytes.data(),
                "\x7F"
                "ELF",
                4);
    // The identification bytes: class, byte order and version. They tell a reader how wide the
    // later fields are and how to read them.
    bytes[4] = spec.is64 ? 2 : 1;
    bytes[5] = spec.bigEndian ? 2 : 1;
    bytes[6] = 1;
    Writer w(bytes, spec.bigEndian);
    const std::size_t word = spec.is64 ? 8 : 4;
    // A given size goes into the header and also spaces the entries below, so the table stays
    // consistent with its header. Zero counts as given; only a negative value selects the default.
    const int shentsize =
        spec.sectionEntrySize >= 0 ? spec.sectionEntrySize : (spec.is64 ? 64 : 40);
    const int phentsize = spec.is64 ? 56 : 32;
    // Only the header's count changes; the loop below still writes the sections in the list, so
    // the two can disagree on purpose.
    const int shnum = spec.headerSectionCount >= 0 ? spec.headerSectionCount
                                                   : static_cast<int>(spec.sections.size());
    w.Put(spec.is64 ? 0x20 : 0x1C, spec.programTableOffset, word);
    w.Put(spec.is64 ? 0x28 : 0x20, spec.sectionTableOffset, word);
    w.Put(spec.is64 ? 0x36 : 0x2A, static_cast<std::uint64_t>(phentsize), 2);
    w.Put(spec.is64 ? 0x38 : 0x2C, spec.segments.size(), 2);
    w.Put(spec.is64 ? 0x3A : 0x2E, static_cast<std::uint64_t>(shentsize), 2);
    w.Put(spec.is64 ? 0x3C : 0x30, static_cast<std::uint64_t>(shnum), 2);

    if (spec.sectionTableOffset != 0) {
        for (std::size_t i = 0; i < spec.sections.size(); ++i) {
            const std::uint64_t base =
                spec.sectionTableOffset + i * static_cast<std::uint64_t>(shentsize);
            const auto& s = spec.sections[i];
            // The name field at the start of the entry stays zero.
            w.Put(base + 4, s.type, 4);
            w.Put(base + (spec.is64 ? 24 : 16), s.offset, word);
            w.Put(base + (spec.is64 ? 32 : 20), s.size, word);
        }
    }
    for (std::size_t i = 0; i < spec.segments.size(); ++i) {
        const std::uint64_t base =
            spec.programTableOffset + i * static_cast<std::uint64_t>(phentsize);
        const auto& s = spec.segments[i];
        w.Put(base, s.type, 4);
        w.Put(base + (spec.is64 ? 8 : 4), s.offset, word);
        w.Put(base + (spec.is64 ? 32 : 16), s.fileSize, word);
    }
    return bytes;
}

std::vector<std::uint8_t> BuildPe(const std::vector<PeSection>& sections, std::uint32_t fileSize,
                                  std::uint32_t signatureOffset, std::uint16_t optionalHeader) {
    std::vector<std::uint8_t> bytes(fileSize, 0);
    Writer w(bytes, false);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    w.Put(0x3C, signatureOffset, 4);
    std::memcpy(bytes.data() + signatureOffset, "PE\0\0", 4);
    w.Put(signatureOffset + 6, sections.size(), 2);
    w.Put(signatureOffset + 20, optionalHeader, 2);
    // The table follows the 4-byte signature, the 20-byte file header and the optional header:
    // with the defaults, 128 + 24 + 224 = 376.
    const std::uint64_t table = signatureOffset + 24 + optionalHeader;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        w.Put(table + 40 * i + 16, sections[i].rawSize, 4);
        w.Put(table + 40 * i + 20, sections[i].rawOffset, 4);
    }
    return bytes;
}

void AddPeCertificateTable(std::vector<std::uint8_t>& image, std::uint32_t offset,
                           std::uint32_t size, std::uint32_t signatureOffset,
                           std::uint32_t entries) {
    Writer w(image, false);
    const std::uint64_t optional = signatureOffset + 24;
    // The header size written by BuildPe decides the format; 240 fits in the low byte, so one byte
    // is enough to compare.
    const bool is64 = image[signatureOffset + 20] == kPe64OptionalHeader;
    w.Put(optional, is64 ? 0x20B : 0x10B, 2);
    const std::uint64_t directories = optional + (is64 ? 112 : 96);
    w.Put(directories - 4, entries, 4);
    // The certificate table is entry 4 of the directory, and each entry takes 8 bytes: offset
    // first, then size.
    w.Put(directories + 4 * 8, offset, 4);
    w.Put(directories + 4 * 8 + 4, size, 4);
}
