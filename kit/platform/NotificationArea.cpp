#include "kit/platform/NotificationArea.h"

namespace kit {

namespace {
INotificationArea* g_area = nullptr;
} // namespace

void SetNotificationArea(INotificationArea* area) {
    g_area = area;
}

INotificationArea* GetNotificationArea() {
    return g_area;
}

} // namespace kit
