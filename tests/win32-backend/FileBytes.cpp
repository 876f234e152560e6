// Reading test files.
#include "tests/win32-backend/FileBytes.h"

#include <fstream>
#include <iterator>

// An empty file gives an empty vector; nullopt is only for a file that cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}
