#include "platform/qt/QtShell.h"

#include "platform/qt/QtText.h"

#include <QProcess>

namespace qtplatform {

void QtShell::Open(const kit::CDuiString& address) {
    // The address is one argument of its own, never parsed by a shell.
    QProcess::startDetached(QStringLiteral("xdg-open"), {ToQString(address)});
}

} // namespace qtplatform
