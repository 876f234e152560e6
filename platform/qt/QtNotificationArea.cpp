/*
 * Keeps one tray icon for each pair of owner window and id, and turns what the user does with it
 * into messages posted to that owner. AddIcon builds the icon and wires its clicks, SetIconMenu
 * gives a menu to an icon already added, and DeleteIcon drops both. Clicks and menu choices go out
 * through the window system, which the handlers hold by reference, so it must outlive the icons
 * and menus.
 */
#include "platform/qt/QtNotificationArea.h"

#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPixmap>

#include <algorithm>

namespace qtplatform {

namespace {

// Zero stands for a reason with no mouse message here; the click handler in AddIcon then posts
// nothing.
kit::UINT MouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return kit::WM_LBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return kit::WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return kit::WM_RBUTTONDOWN;
    case QSystemTrayIcon::MiddleClick:
        return kit::WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

// Qt speaks StatusNotifierItem exactly when a watcher is registered on the session bus; such
// hosts show the icon's menu themselves, and some of them pass no clicks on.
bool HostShowsMenus() {
    // The bus is asked afresh on each call, so a watcher that registers later is noticed only by
    // the next SetIconMenu.
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

} // namespace

std::unique_ptr<QMenu> MakeCommandMenu(QtWindowSystem& windows, const kit::MenuResource& menu,
                                       kit::HWND owner) {
    auto popup = std::make_unique<QMenu>();
    for (const kit::MenuItem& item : menu.items) {
        if (item.IsSeparator()) {
            popup->addSeparator();
            continue;
        }
        // Copied out because the handler runs long after the loop's item reference is gone.
        const int command = item.commandId;
        QObject::connect(popup->addAction(ToQString(item.text)), &QAction::triggered,
                         [&windows, owner, command] {
                             windows.PostMessage(owner, kit::WM_COMMAND,
                                                 static_cast<kit::WPARAM>(command), 0);
                         });
    }
    return popup;
}

QtNotificationArea::~QtNotificationArea() = default;

// The iterator is good only until m_icons next grows or shrinks.
std::vector<QtNotificationArea::Icon>::iterator QtNotificationArea::Find(kit::HWND owner,
                                                                         kit::UINT id) {
    return std::find_if(m_icons.begin(), m_icons.end(),
                        [&](const Icon& icon) { return icon.owner == owner && icon.id == id; });
}

bool QtNotificationArea::AddIcon(const kit::NOTIFYICONDATAW& data) {
    // The pair must be new: two owners may both use id 1, but one owner may not use it twice.
    if (!m_windows.IsWindow(data.hWnd) || Find(data.hWnd, data.uID) != m_icons.end()) {
        return false;
    }
    auto tray = std::make_unique<QSystemTrayIcon>();
    if ((data.uFlags & kit::NIF_ICON) != 0 && data.hIcon != nullptr) {
        QPixmap picture;
        const auto& bytes = data.hIcon->encoded;
        if (picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()))) {
            tray->setIcon(QIcon(picture));
        }
    }
    if ((data.uFlags & kit::NIF_TIP) != 0) {
        tray->setToolTip(QString::fromUtf16(data.szTip.data()));
    }
    if ((data.uFlags & kit::NIF_MESSAGE) != 0) {
        // Taken by value, since the click comes after the caller's data may be gone.
        const kit::HWND owner = data.hWnd;
        const kit::UINT id = data.uID;
        const kit::UINT message = data.uCallbackMessage;
        QObject::connect(tray.get(), &QSystemTrayIcon::activated,
                         [this, owner, id, message](QSystemTrayIcon::ActivationReason reason) {
                             // The id travels as wParam and the mouse message as lParam: a context
                             // click on icon 3 posts (message, 3, WM_RBUTTONDOWN).
                             if (const kit::UINT mouse = MouseMessage(reason)) {
                                 m_windows.PostMessage(owner, message, id, mouse);
                             }
                         });
    }
    // Qt docks the icon again whenever a tray appears, also one that starts later.
    tray->show();
    // False means only that no tray is there now. The icon is kept all the same, so adding the
    // pair again fails until DeleteIcon removes it.
    const bool shown = QSystemTrayIcon::isSystemTrayAvailable();
    m_icons.push_back({data.hWnd, data.uID, nullptr, std::move(tray)});
    return shown;
}

bool QtNotificationArea::DeleteIcon(const kit::NOTIFYICONDATAW& data) {
    const auto it = Find(data.hWnd, data.uID);
    if (it == m_icons.end()) {
        return false;
    }
    it->tray->hide();
    m_icons.erase(it);
    return true;
}

void QtNotificationArea::SetIconMenu(kit::HWND owner, kit::UINT id, const kit::MenuResource& menu) {
    const auto it = Find(owner, id);
    // Where Qt shows the menu itself (XEmbed), a right click reaches the owner instead, which
    // shows the same menu at the cursor.
    if (it == m_icons.end() || !HostShowsMenus()) {
        return;
    }
    it->menu = MakeCommandMenu(m_windows, menu, owner);
    // Qt's tray icon does not take ownership of its context menu, so the entry in m_icons keeps it
    // alive.
    it->tray->setContextMenu(it->menu.get());
}

} // namespace qtplatform
