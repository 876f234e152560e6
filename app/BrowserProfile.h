// Copies of one client that run at once (a player with two accounts side by side) each keep their
// own web profile, so that none loses what another wrote: the first one no other copy holds, held
// by a lock of its own while the copy runs. The first copy keeps the profile a lone copy has.
#pragma once

#include "kit/platform/Platform.h"

#include <memory>
#include <string_view>

inline constexpr int kMaxProfileSlots = 16;

struct ClaimedProfile {
    // 1 and up; 0 when every slot is held: a profile that keeps nothing after the run.
    int slot = 0;
    // Null where no lock can be made (the runtime folder is not usable).
    std::unique_ptr<kit::NamedLock> lock;
};

ClaimedProfile ClaimBrowserProfile(std::u16string_view clientName);
