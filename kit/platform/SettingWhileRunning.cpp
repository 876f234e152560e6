#include "kit/platform/SettingWhileRunning.h"

namespace kit {

// A setting found missing while other copies run was taken away meanwhile (by hand, or by a
// copy that ended without counting itself): it is written again, and is then ours to take back.
bool SettingStarts(SettingWhileRunning& shared, bool found) {
    if (shared.copies <= 0) {
        shared.copies = 0;
        shared.written = 0;
    }
    ++shared.copies;
    if (!found) {
        shared.written = 1;
    }
    return !found;
}

bool SettingEnds(SettingWhileRunning& shared) {
    if (shared.copies > 0) {
        --shared.copies;
    }
    if (shared.copies > 0 || shared.written == 0) {
        return false;
    }
    shared.written = 0;
    return true;
}

} // namespace kit
