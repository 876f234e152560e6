#include "platform/win32/Win32ResourceModule.h"

#include "kit/platform/Diagnostics.h"
#include "kit/string/CDuiString.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace win32platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Resource ids are 16-bit numbers (MAKEINTRESOURCEW).
constexpr int kLargestId = 0xFFFF;

// An icon group (GRPICONDIR): reserved, type, count, then its entries (GRPICONDIRENTRY): width,
// height, colour count, reserved, planes, bits per pixel, image size, image id.
constexpr std::size_t kGroupHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::uint16_t kIconGroupType = 1;
// A width or height of 0 in an entry means 256 pixels.
constexpr int kLargestIconSide = 256;
// A .ico file (ICONDIR) has the group's header, then entries that give the image's file offset
// where a group's give its id.
constexpr std::size_t kIconFileEntrySize = 16;
// Width, height, colour count, reserved, planes and bits per pixel: alike in both entries.
constexpr std::size_t kEntryFieldsBeforeSize = 8;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// <windows.h> names resource types as pointers made from their numbers.
int TypeNumber(const wchar_t* type) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(type));
}

std::uint16_t GetU16(Bytes bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutU16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    PutU16(bytes, value);
    PutU16(bytes, value >> 16);
}

bool IsPng(Bytes bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::string Describe(const wchar_t* type, int id) {
    const std::string typeText = IS_INTRESOURCE(type) ? "type " + std::to_string(TypeNumber(type))
                                                      : "type \"" + ToUtf8(type) + "\"";
    return "resource " + std::to_string(id) + " of " + typeText;
}

struct GroupEntry {
    std::size_t offset; // in the group
    int pixels;
    std::uint16_t bitsPerPixel;
};

} // namespace

Win32ResourceModule::Win32ResourceModule(HMODULE module)
    : kit::ResourceModule(std::span<const kit::ResourceEntry>()), m_module(module) {}

std::optional<Bytes> Win32ResourceModule::Find(std::string_view typeName, int id) const {
    const kit::CDuiString wide = kit::CDuiString::FromUtf8(typeName);
    return Load(ToWide(wide), id);
}

std::optional<Bytes> Win32ResourceModule::Find(int typeNumber, int id) const {
    if (typeNumber == TypeNumber(RT_ICON)) {
        return FindIconPicture(id);
    }
    if (typeNumber < 1 || typeNumber > kLargestId) {
        return std::nullopt;
    }
    return Load(MAKEINTRESOURCEW(typeNumber), id);
}

std::optional<Bytes> Win32ResourceModule::Load(const wchar_t* type, int id) const {
    if (id < 0 || id > kLargestId) {
        return std::nullopt;
    }
    // A resource that is not there is no failure: callers have their defaults.
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) {
        return std::nullopt;
    }
    HGLOBAL loaded = LoadResource(m_module, found);
    if (loaded == nullptr) {
        kit::Warn(kWin32Diagnostics, "LoadResource failed for " + Describe(type, id) + ": " +
                                         DescribeError(GetLastError()));
        return std::nullopt;
    }
    const DWORD size = SizeofResource(m_module, found);
    if (size == 0) {
        return Bytes();
    }
    // Resources stay mapped with the module: nothing is unlocked or freed.
    const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
    if (data == nullptr) {
        kit::Warn(kWin32Diagnostics, "LockResource failed for " + Describe(type, id));
        return std::nullopt;
    }
    return Bytes(data, size);
}

std::optional<Bytes> Win32ResourceModule::FindIconPicture(int groupId) const {
    if (const auto made = m_iconFiles.find(groupId); made != m_iconFiles.end()) {
        return Bytes(made->second);
    }
    const auto group = Load(RT_GROUP_ICON, groupId);
    if (!group) {
        return std::nullopt;
    }
    const auto fail = [&](const std::string& what) {
        kit::Warn(kWin32Diagnostics, "icon group " + std::to_string(groupId) + ": " + what);
        return std::nullopt;
    };
    if (group->size() < kGroupHeaderSize || GetU16(*group, 2) != kIconGroupType) {
        return fail("not an icon group header");
    }
    const std::size_t count = GetU16(*group, 4);
    if (count == 0 || group->size() < kGroupHeaderSize + count * kGroupEntrySize) {
        return fail("holds " + std::to_string(count) + " images in " +
                    std::to_string(group->size()) + " bytes");
    }
    // The largest image, and of equal sizes the deepest, looks best wherever it is scaled to.
    std::optional<GroupEntry> best;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t offset = kGroupHeaderSize + index * kGroupEntrySize;
        const int width = (*group)[offset] == 0 ? kLargestIconSide : (*group)[offset];
        const int height = (*group)[offset + 1] == 0 ? kLargestIconSide : (*group)[offset + 1];
        const GroupEntry entry{offset, width * height, GetU16(*group, offset + 6)};
        if (!best || entry.pixels > best->pixels ||
            (entry.pixels == best->pixels && entry.bitsPerPixel > best->bitsPerPixel)) {
            best = entry;
        }
    }
    const int imageId = GetU16(*group, best->offset + 12);
    const auto image = Load(RT_ICON, imageId);
    if (!image || image->empty()) {
        return fail("its image " + std::to_string(imageId) + " is missing or empty");
    }
    if (IsPng(*image)) {
        return image;
    }
    // A bitmap image (a DIB with its mask) is no picture file by itself; behind an .ico file's
    // header with the group's entry for it, it is one.
    const auto entry = group->begin() + static_cast<std::ptrdiff_t>(best->offset);
    std::vector<std::uint8_t> file;
    PutU16(file, 0);
    PutU16(file, kIconGroupType);
    PutU16(file, 1);
    file.insert(file.end(), entry, entry + kEntryFieldsBeforeSize);
    PutU32(file, static_cast<std::uint32_t>(image->size()));
    PutU32(file, kGroupHeaderSize + kIconFileEntrySize);
    file.insert(file.end(), image->begin(), image->end());
    return Bytes(m_iconFiles.emplace(groupId, std::move(file)).first->second);
}

} // namespace win32platform
