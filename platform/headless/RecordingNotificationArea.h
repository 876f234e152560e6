// A notification area that shows nothing: it keeps the icons it is given.
#pragma once

#include "kit/platform/NotificationArea.h"

#include <algorithm>
#include <string>
#include <vector>

namespace headless {

// Takes the place of the kit's notification area from construction to destruction, so nested
// instances must end in reverse order. Adding and deleting change the list of icons and leave a
// line in the log, while a menu only replaces the one stored before, whichever icon it was for.
class RecordingNotificationArea final : public kit::INotificationArea {
public:
    RecordingNotificationArea() : m_previous(kit::GetNotificationArea()) {
        kit::SetNotificationArea(this);
    }
    ~RecordingNotificationArea() override { kit::SetNotificationArea(m_previous); }
    RecordingNotificationArea(const RecordingNotificationArea&) = delete;
    RecordingNotificationArea& operator=(const RecordingNotificationArea&) = delete;

    bool AddIcon(const kit::NOTIFYICONDATAW& data) override {
        // Duplicates are not merged: the same icon added twice needs two deletions.
        icons.push_back(data);
        log.push_back("add");
        return true;
    }
    bool DeleteIcon(const kit::NOTIFYICONDATAW& data) override {
        // Logged before the search, so a deletion that finds nothing and returns false leaves a
        // line too.
        log.push_back("delete");
        const auto it = std::find_if(icons.begin(), icons.end(), [&](const auto& icon) {
            return icon.hWnd == data.hWnd && icon.uID == data.uID;
        });
        if (it == icons.end()) {
            return false;
        }
        icons.erase(it);
        return true;
    }
    void SetIconMenu(kit::HWND, kit::UINT, const kit::MenuResource& menu) override {
        offered = menu;
    }

    std::vector<kit::NOTIFYICONDATAW> icons; // those shown now
    std::vector<std::string> log;
    kit::MenuResource offered;

private:
    kit::INotificationArea* m_previous;
};

} // namespace headless
