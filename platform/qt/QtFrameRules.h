// What frames from elsewhere inside a page may not do, as a script that runs in each frame before
// the frame's own scripts.
#pragma once

#include <QString>

namespace qtplatform {

// A frame of another origin than its page's starts no sound before a click or key in it (unless
// the page trusted it with allow="autoplay"), and never locks the pointer. The page itself, and
// frames of its own origin, are left alone.
QString FrameRulesScript();

} // namespace qtplatform
