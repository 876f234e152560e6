// The client as a build compiles it in, for runs of the login stage and the play window on
// windows that live in memory: the shipped skin, icon and tray menu, the site settings, and the
// ways in that such runs share.
#pragma once

#include "kit/resource/ResourceModule.h"
#include "kit/window/WindowImplBase.h"
#include "platform/headless/HeadlessWindowSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMircroClientWebFrame;

struct PackedSkin {
    std::vector<std::uint8_t> archive; // empty when the skin folder could not be packed
    std::string error;
};

// skin/ packed as the build packs it, once per process.
const PackedSkin& ShippedSkin();

// Icon 103 and menu 105 from resources/.
const kit::ResourceModule& ShippedResources();

// The window object behind a window of the in-memory system, or null.
template <typename T> T* WindowObject(const headless::HeadlessWindowSystem& windows, kit::HWND h) {
    const auto* window = windows.Get(h);
    return window == nullptr ? nullptr : dynamic_cast<T*>(window->receiver);
}

// The web frame's page heads for address, as its browser reports it; true when the frame cancels
// it. The frame's browser must be a recording one.
bool NavigateFrame(CMircroClientWebFrame& frame, std::u16string_view address);

// Clicks the named control at its centre through the window's messages, as the platform passes a
// person's click on: the pointer moves there, the press is hit-tested (a press on the caption or an
// edge would move or size the window instead), and the button goes down and up at that point.
// False, with nothing pressed, when no visible control of that name is the one found at its centre
// or the point is not in the client area.
bool ClickControl(kit::WindowImplBase& window, std::u16string_view name);
