/*
 * Supplies what the client needs to run inside a test: fixed site settings, the packed skin, and
 * the icon and menu as a resource module. The skin and the resources are made on first use and
 * kept for the process, so the references handed out stay valid. The last two functions drive the
 * client, one through its recorded browser and one through window messages.
 */
#include "support/InMemoryClient.h"

#include "app/BuildSettings.h"
#include "kit/window/HitTest.h"
#include "login/CMircroClientWebFrame.h"
#include "platform/headless/RecordingBrowserHost.h"
#include "resources/packer/SkinFolder.h"

#include <fstream>
#include <iterator>
#include <utility>

// The settings each client build compiles in.
const char16_t* SiteHomeUrl() {
    return u"http://h.test/";
}
const char16_t* SitePayUrl() {
    return u"http://h.test/pay.htm";
}
const char16_t* AllowedHostPatterns() {
    return u"*.partner.test";
}
const char* ClientIdentity() {
    return "microclient-test";
}
const char16_t* ClientTitle() {
    return u"";
}
const char* ClientVersion() {
    return "0";
}

namespace {

std::vector<std::uint8_t> ReadSourceFile(const std::string& path) {
    std::ifstream file(std::string(MICROCLIENT_SOURCE_DIR) + "/" + path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error.
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

const PackedSkin& ShippedSkin() {
    static const PackedSkin skin = [] {
        PackedSkin packed;
        // A failure is kept like a success: later calls return the same empty archive and error
        // text.
        auto bytes = PackSkinFolder(std::string(MICROCLIENT_SOURCE_DIR) + "/skin", packed.error);
        if (bytes) {
            packed.archive = std::move(*bytes);
        }
        return packed;
    }();
    return skin;
}

const kit::ResourceModule& ShippedResources() {
    static const std::vector<std::uint8_t> icon = ReadSourceFile("resources/icon103.png");
    static const std::vector<std::uint8_t> menu = ReadSourceFile("resources/menu105.menu");
    // The entries point into the two vectors above, which must therefore be static and initialised
    // first.
    static const kit::ResourceEntry entries[] = {
        {nullptr, kit::RT_ICON, 103, icon.data(), icon.data() + icon.size()},
        {nullptr, kit::RT_MENU, 105, menu.data(), menu.data() + menu.size()},
    };
    static const kit::ResourceModule module(entries);
    return module;
}

bool NavigateFrame(CMircroClientWebFrame& frame, std::u16string_view address) {
    // The browser answers whether the navigation goes ahead, hence the negation.
    return !headless::RecordedBrowser(frame.GetPaintManager()).RequestNavigation(address);
}

bool ClickControl(kit::WindowImplBase& window, std::u16string_view name) {
    kit::CPaintManagerUI& manager = window.GetPaintManager();
    // Brings the positions up to date before the centre is worked out from them.
    manager.UpdateLayout();
    kit::CControlUI* control = manager.FindControl(name);
    if (control == nullptr || !control->IsVisible()) {
        return false;
    }
    const kit::RECT& rc = control->GetPos();
    const kit::POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // Another control lying over the centre would receive the click instead.
    if (manager.FindControl(centre) != control) {
        return false;
    }
    const kit::RECT frame = kit::GetWindowSystem()->GetWindowRect(window.GetHWND());
    // The hit test takes screen coordinates, the mouse messages client ones: centre (30, 20) in a
    // window at (100, 50) is tested at (130, 70).
    const kit::LPARAM screen = kit::MAKELPARAM(frame.left + centre.x, frame.top + centre.y);
    const kit::LPARAM client = kit::MAKELPARAM(centre.x, centre.y);
    window.SendMessage(kit::WM_MOUSEMOVE, 0, client);
    if (window.SendMessage(kit::WM_NCHITTEST, 0, screen) != kit::HTCLIENT) {
        return false;
    }
    window.SendMessage(kit::WM_LBUTTONDOWN, 0, client);
    window.SendMessage(kit::WM_LBUTTONUP, 0, client);
    return true;
}
