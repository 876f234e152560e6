// Which of the desktop's displays Qt is pointed at: the X11 display where there is one that
// answers, else what the environment sets; a clear message where the launcher can show nothing.
#pragma once

namespace qtplatform {

// Points Qt at the display the launcher can work on, or says why there is none (false). Runs
// before the application object is made.
bool ChooseQtPlatform();

} // namespace qtplatform
