#include "kit/resource/ResourceModule.h"

#include <algorithm>

namespace kit {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    auto fold = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

std::span<const std::uint8_t> Bytes(const ResourceEntry& entry) {
    return {entry.begin, static_cast<std::size_t>(entry.end - entry.begin)};
}

} // namespace

std::optional<std::span<const std::uint8_t>> ResourceModule::Find(std::string_view typeName,
                                                                  int id) const {
    for (const auto& entry : m_entries) {
        if (entry.typeName != nullptr && entry.id == id && EqualNoCase(entry.typeName, typeName)) {
            return Bytes(entry);
        }
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> ResourceModule::Find(int typeNumber, int id) const {
    for (const auto& entry : m_entries) {
        if (entry.typeName == nullptr && entry.typeNumber == typeNumber && entry.id == id) {
            return Bytes(entry);
        }
    }
    return std::nullopt;
}

} // namespace kit
