// microclient-pack links show|set|clear EXE [TEXT [--allow-no-login]]
#include "app/LinkTrailer.h"
#include "kit/control/ContentPolicy.h"
#include "kit/string/Utf.h"
#include "tools/pack/AddressCheck.h"
#include "tools/pack/Commands.h"
#include "tools/pack/FileIo.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Bytes that are not UTF-8 are shown as U+FFFD, as the launcher would convert them.
std::string Printable(std::string_view bytes) {
    return kit::Utf16ToUtf8(kit::Utf8ToUtf16(bytes));
}

// The image end and trailer text of an executable; false with a message when it has no usable
// headers.
bool ReadTrailer(const std::string& path, std::uint64_t& offset, std::string& text,
                 std::ostream& err) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        err << "microclient-pack: " << path << ": cannot open: " << std::strerror(errno) << "\n";
        return false;
    }
    const FileBytes bytes(file.get());
    kit::ReadFailure why;
    const auto end = ImageEnd(bytes, &why);
    if (!end) {
        err << "microclient-pack: " << path
            << ": not an ELF or PE executable, or its headers are damaged: " << why.Describe()
            << "\n";
        return false;
    }
    offset = *end;
    text = ReadTrailerText(bytes, offset);
    return true;
}

int Show(const std::string& path, std::ostream& out, std::ostream& err) {
    std::uint64_t offset = 0;
    std::string text;
    if (!ReadTrailer(path, offset, text, err)) {
        return kExitFailure;
    }
    nlohmann::ordered_json json;
    json["offset"] = offset;
    json["text"] = Printable(text);
    json["entries"] = nlohmann::ordered_json::array();
    for (const auto& entry : LinkTrailerEntries(text)) {
        json["entries"].push_back(Printable(entry));
    }
    out << json.dump(2) << "\n";
    return 0;
}

// Whether the file may be cut at offset. Cutting a PE image whose last table entry is not its end
// would lose section data; a signature covers the bytes behind the image too, so new links would
// break it and the cut would drop it.
bool ImageMayBeCut(const std::string& path, std::uint64_t offset, std::ostream& err) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        err << "microclient-pack: " << path << ": cannot open: " << std::strerror(errno) << "\n";
        return false;
    }
    const FileBytes bytes(file.get());
    const auto dataEnd = PeImageDataEnd(bytes);
    if (dataEnd && *dataEnd > offset) {
        err << "microclient-pack: " << path << ": its image data runs to offset " << *dataEnd
            << ", past where its trailer would start (" << offset << "); refusing to cut it\n";
        return false;
    }
    if (PeCertificateTable(bytes)) {
        err << "microclient-pack: " << path
            << " is signed, and changing its links would break the signature: set the links on "
               "the unsigned client and sign it again (osslsigncode remove-signature -in SIGNED "
               "-out UNSIGNED gives back the unsigned file)\n";
        return false;
    }
    return true;
}

// Replaces what follows the image with tail.
int Replace(const std::string& path, const std::string& tail, std::ostream& err) {
    // A link is followed to the executable it names, which is what gets rewritten.
    std::error_code ec;
    const std::string target = std::filesystem::canonical(path, ec).string();
    if (ec) {
        err << "microclient-pack: " << path << ": " << ec.message() << "\n";
        return kExitFailure;
    }
    std::uint64_t offset = 0;
    std::string existing;
    if (!ReadTrailer(target, offset, existing, err)) {
        return kExitFailure;
    }
    if (!ImageMayBeCut(target, offset, err)) {
        return kExitFailure;
    }
    std::string error;
    if (!ReplaceFileTail(target, offset, tail, error)) {
        err << "microclient-pack: " << error << "\n";
        return kExitFailure;
    }
    return 0;
}

bool IsLoopback(std::u16string_view host) {
    return host == u"localhost" || host == u"[::1]" || host.starts_with(u"127.");
}

// Entries the launcher would load without encryption: logins and pages anyone on the way could
// read or change. Loopback addresses are the publisher's own tests.
void WarnOfUnencryptedEntries(const std::string& text, std::ostream& err) {
    int position = 0;
    for (const auto& entry : LinkTrailerEntries(text)) {
        const auto address = kit::ParseWebAddress(kit::Utf8ToUtf16(entry));
        if (!address || address->scheme != u"https") {
            if (!(address && address->scheme == u"http" && IsLoopback(address->host))) {
                err << "microclient-pack: warning: entry " << position << " \"" << Printable(entry)
                    << "\" is not an https address: what it loads can be read and changed on "
                       "the way\n";
            }
        }
        ++position;
    }
}

} // namespace

int RunLinksCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "show") {
        return Show(args[1], out, err);
    }
    const bool allowNoLogin = args.size() == 4 && args[3] == "--allow-no-login";
    if ((args.size() == 3 || allowNoLogin) && args[0] == "set") {
        if (args[2].size() > kMaxLinkTrailerBytes) {
            err << "microclient-pack: the link text is " << args[2].size()
                << " bytes; a trailer holds at most " << kMaxLinkTrailerBytes << "\n";
            return kExitFailure;
        }
        // Without an entry the login window shows an empty page: only on purpose.
        if (!allowNoLogin && !LinkTrailerEntry(args[2], 0)) {
            err << "microclient-pack: \"" << Printable(args[2])
                << "\" gives no login entry (entries are separated by '|', as in "
                   "\"https://example.com/login|https://example.com/service\"); add "
                   "--allow-no-login to write it anyway\n";
            return kExitFailure;
        }
        // The launcher loads these itself: each reader on the way must read the same host.
        int position = 0;
        for (const std::string& entry : LinkTrailerEntries(args[2])) {
            if (const auto why = AmbiguousWebAddress(entry)) {
                err << "microclient-pack: entry " << position << " \"" << Printable(entry)
                    << "\" is refused: " << *why << "\n";
                return kExitFailure;
            }
            ++position;
        }
        // Ended by a zero byte, so that nothing written behind it later (a signature) is read as
        // links.
        const int result = Replace(args[1], args[2] + '\0', err);
        if (result == 0) {
            WarnOfUnencryptedEntries(args[2], err);
        }
        return result;
    }
    if (args.size() == 2 && args[0] == "clear") {
        return Replace(args[1], {}, err);
    }
    err << "usage: microclient-pack links show EXE | links set EXE TEXT [--allow-no-login] | "
           "links clear EXE\n";
    return kExitUsage;
}
