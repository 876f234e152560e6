#include "platform/posix/ScaleRestart.h"

#include "kit/platform/Diagnostics.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace posixplatform {
namespace {

// Set for a process started again at a scale that fits: what QT_SCALE_FACTOR was before ("=" and
// the value, or empty when it was unset).
constexpr const char* kFittedScaleVariable = "MICROCLIENT_SCALE_FITTED_FROM";
constexpr const char* kQtScaleVariable = "QT_SCALE_FACTOR";

int Percent(double ratio) {
    return static_cast<int>(ratio * 100 + 0.5);
}

// QT_SCALE_FACTOR as it was before a start at a fitting scale.
void PutBackScale(const std::string& remembered) {
    if (remembered.empty()) {
        unsetenv(kQtScaleVariable);
    } else {
        setenv(kQtScaleVariable, remembered.c_str() + 1, 1);
    }
    unsetenv(kFittedScaleVariable);
}

} // namespace

void StartAgainAtScale(const std::string& image, char* const argv[], double ratio, double fitting) {
    const char* before = std::getenv(kQtScaleVariable);
    const std::string remembered = before != nullptr ? std::string("=") + before : "";
    double factor = before != nullptr ? std::atof(before) : 1.0;
    if (!(factor > 0)) {
        factor = 1.0; // what Qt makes of a value it cannot read
    }
    const std::string scaled = std::to_string(factor * fitting / ratio);
    kit::Warn(kit::kLauncherDiagnostics, "the login window does not fit the screen at " +
                                             std::to_string(Percent(ratio)) + " %: it opens at " +
                                             std::to_string(Percent(fitting)) + " %");
    setenv(kFittedScaleVariable, remembered.c_str(), 1);
    setenv(kQtScaleVariable, scaled.c_str(), 1);
    execv(image.c_str(), argv);
    const int error = errno;
    PutBackScale(remembered);
    kit::Warn(kit::kLauncherDiagnostics,
              "could not start " + image + " again at the lower scale: " + std::strerror(error));
}

bool TakeFittedScale() {
    const char* from = std::getenv(kFittedScaleVariable);
    if (from == nullptr) {
        return false;
    }
    PutBackScale(from);
    return true;
}

} // namespace posixplatform
