// Reading the shipped skin's files in tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::uint8_t> ReadSkinFile(const std::string& name) {
    std::ifstream file(std::string(MICROCLIENT_SOURCE_DIR) + "/skin/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every PNG picture of the shipped skin, by file name, in name order.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ShippedPngPictures() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MICROCLIENT_SOURCE_DIR) + "/skin")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.ends_with(".png")) {
            pictures.emplace_back(name, ReadSkinFile(name));
        }
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}
