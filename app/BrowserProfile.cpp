#include "app/BrowserProfile.h"

ClaimedProfile ClaimBrowserProfile(std::u16string_view clientName) {
    for (int slot = 1; slot <= kMaxProfileSlots; ++slot) {
        kit::ProfileLockAttempt attempt = kit::TryProfileLock(clientName, slot);
        // Where no lock can be made at all, copies cannot tell each other apart: this one runs
        // on the slot as a lone copy would.
        if (attempt.lock || !attempt.heldElsewhere) {
            return {slot, std::move(attempt.lock)};
        }
    }
    return {};
}
