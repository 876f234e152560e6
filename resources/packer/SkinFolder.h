// Packs a skin folder: every regular file directly in it, except *.png_bak leftovers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The archive's bytes, or nothing with the reason (naming the file or folder) in error.
std::optional<std::vector<std::uint8_t>> PackSkinFolder(const std::filesystem::path& folder,
                                                        std::string& error);
