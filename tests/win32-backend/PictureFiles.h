// Files the Win32 backend's tests read and write: whole files as bytes, and pixels as PNG files
// (through WIC's encoder) for a person to look at when a picture test fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The file's bytes; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

// Writes premultiplied 0xAARRGGBB pixels, width × height, rows without padding, as a PNG file.
// False with what failed in error. COM must be initialised on the calling thread.
bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> pixels, std::string& error);
