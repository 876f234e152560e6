// Resources compiled into an executable: (type, id) -> bytes.
// A type is either a name, matched without regard to letter case, or a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kit {

// Resource type numbers, with their conventional values (where <windows.h> came first, its
// MAKEINTRESOURCE macros of the same numbers).
#ifndef RT_ICON
enum : int {
    RT_ICON = 3,
    RT_MENU = 4,
};
#endif

struct ResourceEntry {
    const char* typeName; // null for a numbered type
    int typeNumber;
    int id;
    const unsigned char* begin;
    const unsigned char* end;
};

// The table's lookups; a platform whose executables carry their resources in a format of their
// own (a PE image's resource section) answers them from there instead.
class ResourceModule {
public:
    explicit ResourceModule(std::span<const ResourceEntry> entries) : m_entries(entries) {}
    virtual ~ResourceModule() = default;
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    virtual std::optional<std::span<const std::uint8_t>> Find(std::string_view typeName,
                                                              int id) const;
    virtual std::optional<std::span<const std::uint8_t>> Find(int typeNumber, int id) const;

private:
    std::span<const ResourceEntry> m_entries;
};

} // namespace kit
