/*
 * Reads the text appended to the running executable and splits it at '|' into entries picked by
 * position. GetLinkTrailerEntry runs the whole path: TrailerOffset finds where the image ends,
 * ReadTrailerText takes the bytes from there, and LinkTrailerEntry selects one piece. Nothing is
 * cached, so each call opens and reads the file again.
 */
#include "app/LinkTrailer.h"

#include "kit/platform/Diagnostics.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/Module.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

using kit::CDuiString;

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const CDuiString& path) {
#ifdef _WIN32
    // Windows names files in UTF-16: a player's folder in Chinese would not open by its UTF-8 name.
    const std::wstring wide(path.View().begin(), path.View().end());
    return File(_wfopen(wide.c_str(), L"rb"));
#else
    return File(std::fopen(path.ToUtf8().c_str(), "rb"));
#endif
}

} // namespace

void GetModulePath(CDuiString& path) {
    path = kit::GetModuleFileName();
}

std::optional<std::uint64_t> TrailerOffset(kit::ReadFailure* why) {
    const auto refuse = [why](std::string what) {
        if (why != nullptr) {
            *why = {std::move(what)};
        }
        return std::nullopt;
    };
    const CDuiString image = kit::GetRunningImagePath();
    if (image.IsEmpty()) {
        return refuse("the running executable's path is not known");
    }
    const File self = OpenForReading(image);
    if (!self) {
        return refuse(image.ToUtf8() + ": cannot open");
    }
    kit::ReadFailure failure;
    const auto end = ImageEnd(FileBytes(self.get()), &failure);
    if (!end) {
        return refuse(image.ToUtf8() + ": " + failure.Describe());
    }
    return end;
}

std::string ReadTrailerText(const ByteSource& file, std::uint64_t offset) {
    if (offset >= file.Size()) {
        return {};
    }
    std::array<std::uint8_t, kMaxLinkTrailerBytes> buffer{};
    std::uint64_t available = file.Size() - offset;
    // A signature behind the trailer is never read as links.
    if (const auto signature = PeCertificateTable(file); signature && signature->offset >= offset) {
        // Only a signature at or behind offset gets here, so the subtraction cannot wrap. With the
        // trailer at 9000 and the signature at 9600, at most 600 bytes are read.
        available = std::min(available, signature->offset - offset);
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), available));
    if (!file.Read(offset, std::span(buffer).first(count))) {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(buffer.data()), count);
    // The text ends at the first zero byte, so zero padding behind it does not become part of the
    // last entry.
    const auto zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

// Both failures leave text as it was. The offset comes from the running image, not from path, so
// path must name a file with that same image.
void ReadLinkTrailer(const CDuiString& path, std::string& text) {
    const File file = OpenForReading(path);
    if (!file) {
        kit::MessageBoxW(nullptr, u"资源文件不存在，打开错误" + path, u"提示", kit::MB_OK);
        return;
    }
    kit::ReadFailure why;
    const auto offset = TrailerOffset(&why);
    if (!offset) {
        kit::Warn(kit::kLinksDiagnostics, "the link trailer is not read: " + why.Describe());
        return;
    }
    text = ReadTrailerText(FileBytes(file.get()), *offset);
}

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at start again and again without moving it on, so the loop
    // would never end.
    if (separator.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (auto found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        // Empty pieces are dropped, so a||b| gives a and b.
        if (found != start) {
            pieces.emplace_back(text.substr(start, found - start));
        }
        start = found + separator.size();
    }
    if (start < text.size()) {
        pieces.emplace_back(text.substr(start));
    }
    return pieces;
}

std::vector<std::string> LinkTrailerEntries(std::string_view text) {
    // A lone link without any separator is deliberately not used.
    if (text.find('|') == std::string_view::npos) {
        return {};
    }
    return SplitString(text, "|");
}

// position counts from 0 over the non-empty entries: in |a||b, position 1 is b.
std::optional<CDuiString> LinkTrailerEntry(std::string_view text, std::size_t position) {
    const auto entries = LinkTrailerEntries(text);
    if (position >= entries.size()) {
        return std::nullopt;
    }
    return CDuiString::FromUtf8(entries[position]);
}

std::optional<CDuiString> GetLinkTrailerEntry(std::size_t position) {
    CDuiString path;
    GetModulePath(path);
    std::string text;
    ReadLinkTrailer(path, text);
    return LinkTrailerEntry(text, position);
}
