/*
 * Turns a skin path into the kit's current archive and builds layouts from it. Open packs a folder
 * or reads a file, so both continue as archive bytes, and BuildWindow then reads a member through
 * that archive. The archive and decoder are registered with the kit rather than passed along, so
 * sessions must not overlap.
 */
#include "tools/pack/SkinSession.h"

#include "kit/builder/WindowLayout.h"
#include "resources/packer/SkinFolder.h"
#include "tools/pack/FileIo.h"

#include <charconv>
#include <filesystem>

namespace {

// A skin archive larger than this is not a skin.
constexpr std::size_t kMaxSkinBytes = 256 * 1024 * 1024;

} // namespace

// Registered before Open so that pictures can be decoded from the first layout on.
SkinSession::SkinSession() {
    kit::SetPictureDecoder(&m_decoder);
}

// Withdraws both registrations before the members are destroyed, so the kit keeps no pointer to a
// dead decoder.
SkinSession::~SkinSession() {
    kit::CPaintManagerUI::ReleaseResourceZip();
    kit::SetPictureDecoder(nullptr);
}

bool SkinSession::Open(const std::string& path, std::string& error) {
    m_path = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        auto packed = PackSkinFolder(path, error);
        if (!packed) {
            return false;
        }
        m_bytes = std::move(*packed);
    } else {
        auto bytes = ReadFileBytes(path, kMaxSkinBytes, error);
        if (!bytes) {
            return false;
        }
        m_bytes = std::move(*bytes);
    }
    kit::ReadFailure why;
    if (!kit::CPaintManagerUI::SetResourceZip(m_bytes, why)) {
        error = path + ": not a skin folder or zip archive: " + why.Describe();
        return false;
    }
    return true;
}

// Needs a successful Open first, since Archive() dereferences the kit's archive.
bool SkinSession::BuildWindow(const std::string& layout, kit::CPaintManagerUI& manager,
                              kit::CDialogBuilder& builder, std::string& error) const {
    kit::ReadFailure why;
    const auto xml = Archive().Read(layout, why);
    if (!xml) {
        error = m_path + ": layout " + layout + ": " + why.Describe();
        return false;
    }
    if (!kit::LoadLayout(manager, *xml, builder)) {
        error = kit::DescribeLayoutError(m_path + "/" + layout, builder);
        return false;
    }
    return true;
}

// Splits at the first 'x'; each side must be wholly digits from 1 to 16384, so "997x595" passes
// while "997x", "0x5" and "997x595x1" fail. A failure may leave size half written.
bool ParseClientSize(const std::string& text, kit::SIZE& size) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    auto number = [](std::string_view digits, int& value) {
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return ec == std::errc() && end == digits.data() + digits.size() && value > 0 &&
               value <= 16384;
    };
    return number(std::string_view(text).substr(0, x), size.cx) &&
           number(std::string_view(text).substr(x + 1), size.cy);
}
