#include "platform/win32/Win32WindowSurface.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Frame.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32Units.h"

#include <algorithm>
#include <string>

namespace win32platform {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// Changed areas kept apart before a repaint; beyond that they are drawn as the one area around
// them all.
constexpr std::size_t kMostChangedAreas = 8;

::RECT ClientRect(::HWND window) {
    ::RECT client{};
    ::GetClientRect(window, &client);
    return client;
}

bool Touch(const kit::RECT& a, const kit::RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

kit::RECT Around(const kit::RECT& a, const kit::RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Adds an area to the changed ones: areas that touch become one, and too many become one.
void AddChanged(std::vector<kit::RECT>& changed, kit::RECT area) {
    for (auto it = changed.begin(); it != changed.end();) {
        if (Touch(*it, area)) {
            area = Around(*it, area);
            changed.erase(it);
            it = changed.begin(); // the larger area may touch one passed before
        } else {
            ++it;
        }
    }
    changed.push_back(area);
    if (changed.size() > kMostChangedAreas) {
        kit::RECT all = changed.front();
        for (const kit::RECT& rc : changed) {
            all = Around(all, rc);
        }
        changed.assign(1, all);
    }
}

} // namespace

UINT Win32WindowSurface::RepaintMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"microclient.win32.LayeredRepaint");
    return message;
}

void Win32WindowSurface::SetExStyleLayered(bool layered) {
    const LONG_PTR exStyle = ::GetWindowLongPtrW(m_window, GWL_EXSTYLE);
    const LONG_PTR wanted = layered ? (exStyle | WS_EX_LAYERED) : (exStyle & ~WS_EX_LAYERED);
    if (wanted != exStyle) {
        ::SetWindowLongPtrW(m_window, GWL_EXSTYLE, wanted);
    }
}

void Win32WindowSurface::SetLayered(bool layered) {
    if (layered == m_layered) {
        return;
    }
    m_layered = layered;
    // A window that SetLayeredWindowAttributes has drawn takes UpdateLayeredWindow only after
    // WS_EX_LAYERED has been taken off and put on again, and the other way round.
    SetExStyleLayered(false);
    if (layered) {
        SetExStyleLayered(true);
        RequestRepaint();
        return;
    }
    if (m_hasColorKey) {
        ApplyColorKey();
    }
    ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win32WindowSurface::SetColorKey(std::uint32_t rgb) {
    m_hasColorKey = true;
    m_colorKey = rgb & 0xFFFFFFu;
    if (!m_layered) {
        ApplyColorKey();
        // What was painted in the key's place before is painted again in the key.
        ::InvalidateRect(m_window, nullptr, FALSE);
    }
}

void Win32WindowSurface::KeyByRegion() {
    if (m_keyByRegion) {
        return;
    }
    m_keyByRegion = true;
    if (!m_layered) {
        SetExStyleLayered(false);
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void Win32WindowSurface::ApplyColorKey() {
    if (m_keyByRegion) {
        return;
    }
    SetExStyleLayered(true);
    // The kit's 0xRRGGBB as a COLORREF, 0x00BBGGRR.
    const COLORREF key =
        RGB((m_colorKey >> 16) & 0xFF, (m_colorKey >> 8) & 0xFF, m_colorKey & 0xFF);
    if (!::SetLayeredWindowAttributes(m_window, key, 0, LWA_COLORKEY)) {
        ReportCallFailure("SetLayeredWindowAttributes", "a window's colour key");
    }
}

void Win32WindowSurface::SetRegion(std::vector<kit::RECT> bands) {
    m_bands = std::move(bands);
    ApplyRegion();
}

void Win32WindowSurface::ApplyRegion() {
    if (m_bands.empty()) {
        ::SetWindowRgn(m_window, nullptr, TRUE);
        return;
    }
    const double scale = WindowScale(m_window);
    // RGNDATA: a header, then the rectangles.
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + m_bands.size() * sizeof(::RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    auto* rects = reinterpret_cast<::RECT*>(data.data() + sizeof(RGNDATAHEADER));
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(m_bands.size());
    header->nRgnSize = static_cast<DWORD>(m_bands.size() * sizeof(::RECT));
    ::RECT bounds{0, 0, 0, 0};
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        rects[i] = ToDeviceRect(m_bands[i], scale);
        ::UnionRect(&bounds, &bounds, &rects[i]);
    }
    header->rcBound = bounds;
    const HRGN region = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                          reinterpret_cast<const RGNDATA*>(data.data()));
    if (region == nullptr) {
        ReportCallFailure("ExtCreateRegion",
                          "a window region of " + std::to_string(m_bands.size()) + " bands");
        return;
    }
    // The system owns the region once it is the window's.
    if (::SetWindowRgn(m_window, region, TRUE) == 0) {
        ReportCallFailure("SetWindowRgn", "a window region");
        ::DeleteObject(region);
    }
}

void Win32WindowSurface::Invalidate(const kit::RECT& units) {
    if (m_layered) {
        if (units.right > units.left && units.bottom > units.top) {
            AddChanged(m_changed, units);
        }
        RequestRepaint(false);
        return;
    }
    const ::RECT device = ToDeviceRect(units, WindowScale(m_window));
    ::InvalidateRect(m_window, &device, FALSE);
}

// Requests close together share one repaint: the message is posted once until it comes.
void Win32WindowSurface::RequestRepaint(bool whole) {
    m_wholeChanged = m_wholeChanged || whole;
    if (m_repaintPosted) {
        return;
    }
    m_repaintPosted = ::PostMessageW(m_window, RepaintMessage(), 0, 0) != 0;
}

void Win32WindowSurface::OnRepaintMessage(kit::IWindowReceiver& receiver) {
    m_repaintPosted = false;
    if (m_layered) {
        PaintLayered(receiver, false);
    }
}

void Win32WindowSurface::OnSized(kit::IWindowReceiver& receiver) {
    if (!m_layered) {
        return;
    }
    if (::IsWindowVisible(m_window)) {
        PaintLayered(receiver, true);
    } else {
        RequestRepaint(true);
    }
}

// A hidden window shows nothing: a layered window drawn meanwhile shows its picture once shown.
void Win32WindowSurface::OnShown() {
    m_frameShown = m_frameShown || (m_pictureGiven && ::IsWindowVisible(m_window));
}

void Win32WindowSurface::OnScaleChanged(kit::IWindowReceiver& receiver) {
    ApplyRegion();
    if (m_layered) {
        PaintLayered(receiver, true);
    } else {
        ::InvalidateRect(m_window, nullptr, FALSE);
    }
}

void Win32WindowSurface::PaintInto(Win32Frame& frame, ::POINT origin, const kit::RECT& units,
                                   kit::IWindowReceiver& receiver, const ::RECT* clear) {
    Win32Painter painter(frame, origin, WindowScale(m_window), &m_pictures);
    if (clear != nullptr) {
        painter.AssumeClear(*clear);
    }
    painter.PushClip(units);
    receiver.OnNativePaint(painter, units);
    painter.PopClip();
}

void Win32WindowSurface::Paint(kit::IWindowReceiver& receiver) {
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(m_window, &paint);
    if (dc == nullptr) {
        return;
    }
    const ::RECT dirty = paint.rcPaint;
    if (m_layered) {
        RequestRepaint(); // no WM_PAINT is expected here; the picture is drawn whole instead
    } else if (!::IsRectEmpty(&dirty)) {
        Win32Frame frame(dirty.right - dirty.left, dirty.bottom - dirty.top);
        if (!frame.IsEmpty()) {
            // A colour-keyed window is see-through wherever nothing is drawn over it.
            frame.Fill({0, 0, frame.Width(), frame.Height()},
                       m_hasColorKey ? (kOpaque | m_colorKey) : kOpaque);
            PaintInto(frame, {dirty.left, dirty.top}, CoveringUnits(dirty, WindowScale(m_window)),
                      receiver);
            if (::BitBlt(dc, dirty.left, dirty.top, frame.Width(), frame.Height(), frame.Dc(), 0, 0,
                         SRCCOPY)) {
                m_frameShown = true;
            } else {
                ReportCallFailure("BitBlt", "a window's paint");
            }
        }
    }
    ::EndPaint(m_window, &paint);
}

void Win32WindowSurface::PaintLayered(kit::IWindowReceiver& receiver, bool whole) {
    const ::RECT client = ClientRect(m_window);
    if (::IsRectEmpty(&client)) {
        return;
    }
    const double scale = WindowScale(m_window);
    if (m_picture == nullptr || m_picture->Width() != client.right ||
        m_picture->Height() != client.bottom || m_pictureScale != scale) {
        m_picture.reset(); // the old one goes before the new one is made
        m_picture = std::make_unique<Win32Frame>(client.right, client.bottom);
        m_pictureScale = scale;
        whole = true;
    }
    if (m_picture->IsEmpty()) {
        m_picture.reset();
        return;
    }
    std::vector<kit::RECT> areas;
    if (whole || m_wholeChanged) {
        areas.push_back(CoveringUnits(client, scale));
    } else {
        areas.swap(m_changed);
    }
    m_changed.clear();
    m_wholeChanged = false;
    ::RECT dirty{0, 0, 0, 0};
    for (const kit::RECT& units : areas) {
        ::RECT device = ToDeviceRect(units, scale);
        if (!::IntersectRect(&device, &device, &client)) {
            continue;
        }
        m_picture->Fill(device, 0); // transparent where nothing is drawn
        PaintInto(*m_picture, {0, 0}, units, receiver, &device);
        ::UnionRect(&dirty, &dirty, &device);
    }
    if (::IsRectEmpty(&dirty)) {
        return;
    }
    ::GdiFlush();
    SIZE size{client.right, client.bottom};
    ::POINT from{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO update{};
    update.cbSize = sizeof(update);
    update.psize = &size;
    update.hdcSrc = m_picture->Dc();
    update.pptSrc = &from;
    update.pblend = &blend;
    update.dwFlags = ULW_ALPHA;
    update.prcDirty = &dirty;
    if (::UpdateLayeredWindowIndirect(m_window, &update)) {
        m_pictureGiven = true;
        OnShown();
    } else {
        ReportCallFailure("UpdateLayeredWindowIndirect", "a layered window's picture");
    }
}

} // namespace win32platform
