// The kit's resources read from a PE image's resource section (as a resource compiler wrote it)
// with FindResourceW.
#pragma once

#include <windows.h>

#include "kit/resource/ResourceModule.h"

#include <map>
#include <vector>

namespace win32platform {

// Named types match without regard to letter case, as FindResourceW matches them. The icon type
// answers with a picture file: the largest image of the icon group of that id, as the PNG file it
// is stored as, or, for an image stored as a bitmap, as a one-image .ico file, which the picture
// decoder reads alike. The menu type answers with the binary menu template as it is.
class Win32ResourceModule final : public kit::ResourceModule {
public:
    explicit Win32ResourceModule(HMODULE module);

    std::optional<std::span<const std::uint8_t>> Find(std::string_view typeName,
                                                      int id) const override;
    std::optional<std::span<const std::uint8_t>> Find(int typeNumber, int id) const override;

private:
    std::optional<std::span<const std::uint8_t>> Load(const wchar_t* type, int id) const;
    std::optional<std::span<const std::uint8_t>> FindIconPicture(int groupId) const;

    HMODULE m_module;
    // The .ico files made for bitmap images, by group id: kept, since Find hands out spans.
    mutable std::map<int, std::vector<std::uint8_t>> m_iconFiles;
};

} // namespace win32platform
