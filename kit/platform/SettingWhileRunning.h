// A per-user setting that the client needs only while it runs (the web browser control's
// document mode): written by the first copy that finds it missing, taken back by the last copy to
// end, and never touched when it was there before any copy started.
#pragma once

#include <cstdint>

namespace kit {

// What the copies that run at once share about the setting; the platform keeps it where every
// copy of the user's session sees it, and changes it under a lock.
struct SettingWhileRunning {
    std::int32_t copies = 0;  // copies running with the setting in place
    std::int32_t written = 0; // 1 when one of them wrote it; 0 when it was there before them
};

// A copy starts and finds the setting there or not: whether it writes it.
bool SettingStarts(SettingWhileRunning& shared, bool found);
// A copy ends: whether it removes the setting (the last copy, and only what a copy wrote).
bool SettingEnds(SettingWhileRunning& shared);

} // namespace kit
