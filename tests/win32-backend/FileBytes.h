// Files the Win32 backend's tests read, as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
