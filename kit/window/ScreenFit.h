// The scale at which a window of fixed size fits its screen.
#pragma once

#include "kit/core/WinDefs.h"

namespace kit {

// Steps the scale is lowered by: the steps desktop settings offer.
inline constexpr double kFitScaleStep = 0.25;

// The device pixel ratio at which a window of windowSize (in the kit's units) fits a work area of
// workArea (in the same units, at ratio): ratio itself when the window fits or the ratio is 1 or
// less; else the largest step below it where the window fits whole, never under 1 (a screen too
// small at 100 % keeps the window's top-left corner on it instead).
double FittingPixelRatio(SIZE windowSize, SIZE workArea, double ratio);

} // namespace kit
