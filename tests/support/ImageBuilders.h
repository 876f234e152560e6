// Small synthetic executable images for header tests.
#pragma once

#include <cstdint>
#include <vector>

struct ElfSection {
    std::uint32_t type; // 1 = PROGBITS, 8 = NOBITS
    std::uint64_t offset;
    std::uint64_t size;
};

struct ElfSegment {
    std::uint32_t type; // 1 = LOAD
    std::uint64_t offset;
    std::uint64_t fileSize;
};

struct ElfSpec {
    bool is64 = true;
    bool bigEndian = false;
    std::uint64_t fileSize = 0x400;
    std::uint64_t sectionTableOffset = 0; // 0: no section table
    std::vector<ElfSection> sections;
    // Count written into the header; by default the number of sections.
    int headerSectionCount = -1;
    int sectionEntrySize = -1; // by default the class's size
    std::uint64_t programTableOffset = 0;
    std::vector<ElfSegment> segments;
};

// Writes an ELF header, the section table (if any) and program headers into a zeroed image.
std::vector<std::uint8_t> BuildElf(const ElfSpec& spec);

struct PeSection {
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The optional header's size in a 32-bit image and in a 64-bit one.
inline constexpr std::uint16_t kPe32OptionalHeader = 224;
inline constexpr std::uint16_t kPe64OptionalHeader = 240;

// An MZ header pointing at a PE signature, followed by the file header and section table.
std::vector<std::uint8_t> BuildPe(const std::vector<PeSection>& sections, std::uint32_t fileSize,
                                  std::uint32_t signatureOffset = 0x80,
                                  std::uint16_t optionalHeader = kPe32OptionalHeader);

// Gives a PE image from BuildPe the optional header's magic and a data directory whose certificate
// table entry names offset and size, as a code signature does; entries says how many the
// directory counts.
void AddPeCertificateTable(std::vector<std::uint8_t>& image, std::uint32_t offset,
                           std::uint32_t size, std::uint32_t signatureOffset = 0x80,
                           std::uint32_t entries = 16);
