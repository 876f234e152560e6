// The text of links appended behind the executable image, read afresh at each use.
#pragma once

#include "app/ExecutableImage.h"
#include "kit/string/CDuiString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// At most this many bytes of the trailer are ever read.
inline constexpr std::size_t kMaxLinkTrailerBytes = 256;

// Full path of the running executable.
void GetModulePath(kit::CDuiString& path);

// File offset where the running executable's image ends; nothing when its headers are unreadable,
// with why naming the file and what failed when asked.
std::optional<std::uint64_t> TrailerOffset(kit::ReadFailure* why = nullptr);

// Reads the trailer text of the file at path (at the running executable's trailer offset) into
// text, which the caller passes in empty. When the file cannot be opened, says so in a message box;
// when the running executable's image end cannot be found, says why in the diagnostics.
void ReadLinkTrailer(const kit::CDuiString& path, std::string& text);

// The trailer text at offset: at most 256 bytes, up to the first zero byte or a code signature.
std::string ReadTrailerText(const ByteSource& file, std::uint64_t offset);

// The non-empty pieces of text between separators, in order.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// The entries of a trailer text, as the launcher takes them: none when the text has no "|".
std::vector<std::string> LinkTrailerEntries(std::string_view text);

// The entry at position of a trailer text, as both of its users take it: nothing when the text
// has no "|" or too few entries.
std::optional<kit::CDuiString> LinkTrailerEntry(std::string_view text, std::size_t position);

// Reads the running executable's trailer and takes the entry at position from it.
std::optional<kit::CDuiString> GetLinkTrailerEntry(std::size_t position);
