// File reading and safe replacement for the pack tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads at most limit bytes of a file; nothing, with the reason in error, when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t limit,
                                                       std::string& error);

// Replaces path with its first keep bytes followed by tail. Written to a temporary file beside it
// and renamed over it, with the original's mode, so a failure leaves the file as it was.
bool ReplaceFileTail(const std::string& path, std::uint64_t keep, const std::string& tail,
                     std::string& error);
