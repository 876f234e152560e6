#include "app/BrowserProfile.h"

ClaimedProfile ClaimBrowserProfile(std::u16string_view clientName) {
    for (int slot = 1; slot <= kMaxProfileSlots; ++slot) {
        if (auto lock = kit::TryProfileLock(clientName, slot)) {
            return {slot, std::move(lock)};
        }
    }
    return {};
}
