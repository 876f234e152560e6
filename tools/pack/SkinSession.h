// A skin (folder or zip archive) opened the way the launcher opens its own, for the pack tool.
#pragma once

#include "kit/builder/CDialogBuilder.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/zip/ZipArchive.h"
#include "platform/qt/QtPictureDecoder.h"

#include <memory>
#include <string>
#include <vector>

class SkinSession {
public:
    SkinSession();
    ~SkinSession();
    SkinSession(const SkinSession&) = delete;
    SkinSession& operator=(const SkinSession&) = delete;

    // Reads a folder or a zip archive and makes it the kit's archive; false with a message.
    bool Open(const std::string& path, std::string& error);
    const kit::ZipArchive& Archive() const { return *kit::CPaintManagerUI::GetResourceZip(); }
    const std::string& Path() const { return m_path; }

    // Builds a layout member into a window's paint manager; false with a message naming it.
    bool BuildWindow(const std::string& layout, kit::CPaintManagerUI& manager,
                     kit::CDialogBuilder& builder, std::string& error) const;

private:
    std::string m_path;
    std::vector<std::uint8_t> m_bytes;
    qtplatform::QtPictureDecoder m_decoder;
};

// "WxH" into a size; false when the text is not two positive numbers.
bool ParseClientSize(const std::string& text, kit::SIZE& size);
