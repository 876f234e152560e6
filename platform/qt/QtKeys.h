// Qt's keys in the kit's browser vocabulary.
#pragma once

#include "kit/platform/BrowserInput.h"

class QKeyEvent;

namespace qtplatform {

kit::BrowserKey ToBrowserKey(const QKeyEvent& event);

} // namespace qtplatform
