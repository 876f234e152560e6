// Writes an ordinary zip archive in memory: members at the root, no comment, no encryption.
// The same members give the same bytes: a fixed date and time, members sorted by name.
#pragma once

#include "kit/zip/ZipFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ZipMethod : std::uint16_t {
    Stored = kit::zip::kMethodStored,
    Deflated = kit::zip::kMethodDeflated,
};

class ZipWriter {
public:
    // Adds a member; the archive is checked when it is written.
    void Add(std::string name, std::vector<std::uint8_t> data,
             ZipMethod method = ZipMethod::Deflated);

    // The archive, or nothing with the reason in error (a member too large, a name twice, ...).
    std::optional<std::vector<std::uint8_t>> Write(std::string& error) const;

private:
    struct Member {
        std::string name;
        std::vector<std::uint8_t> data;
        ZipMethod method;
    };

    std::vector<Member> m_members;
};
