#include "kit/window/ScreenFit.h"

#include "kit/window/WindowShape.h"

#include <cmath>

namespace kit {
namespace {

bool Fits(SIZE windowSize, SIZE workAreaDevice, double ratio) {
    const SIZE device = DeviceSize(windowSize, ratio);
    return device.cx <= workAreaDevice.cx && device.cy <= workAreaDevice.cy;
}

} // namespace

double FittingPixelRatio(SIZE windowSize, SIZE workArea, double ratio) {
    if (!(ratio > 1.0) || windowSize.cx <= 0 || windowSize.cy <= 0 || workArea.cx <= 0 ||
        workArea.cy <= 0) {
        return ratio;
    }
    const SIZE workAreaDevice = DeviceSize(workArea, ratio);
    if (Fits(windowSize, workAreaDevice, ratio)) {
        return ratio;
    }
    // Below the current ratio (never equal: it does not fit), on a step.
    double step = std::ceil(ratio / kFitScaleStep - 1e-9) - 1;
    for (; step * kFitScaleStep > 1.0; --step) {
        if (Fits(windowSize, workAreaDevice, step * kFitScaleStep)) {
            return step * kFitScaleStep;
        }
    }
    return 1.0;
}

} // namespace kit
