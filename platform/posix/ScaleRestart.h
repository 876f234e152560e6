// A new run of the launcher at a lower scale, for a screen too small for the login window at the
// desktop's: the process is replaced by the same executable with Qt's scale variable set, and the
// new run puts the player's own value back for the programs it opens.
#pragma once

#include <string>

namespace posixplatform {

// Replaces the process with a new run of image at a scale of fitting instead of ratio; on failure
// says why (through the kit's diagnostics) and returns.
void StartAgainAtScale(const std::string& image, char* const argv[], double ratio, double fitting);

// In a run started that way: true, and the scale variable is as the player had it again. Once Qt
// has read the new scale: Qt reads it when the application is made.
bool TakeFittedScale();

} // namespace posixplatform
