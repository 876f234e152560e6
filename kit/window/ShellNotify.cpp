#include "kit/window/ShellNotify.h"

#include "kit/platform/NotificationArea.h"

namespace kit {

bool Shell_NotifyIconW(UINT message, const NOTIFYICONDATAW& data) {
    INotificationArea* area = GetNotificationArea();
    if (area == nullptr || data.hWnd == nullptr) {
        return false;
    }
    switch (message) {
    case NIM_ADD:
        return area->AddIcon(data);
    case NIM_DELETE:
        return area->DeleteIcon(data);
    default:
        return false;
    }
}

} // namespace kit
