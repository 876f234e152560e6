#include "platform/qt/QtAddresses.h"

#include "kit/control/ContentPolicy.h"
#include "platform/qt/QtText.h"

#include <QUrl>

namespace qtplatform {

kit::CDuiString EngineAddress(const QUrl& url) {
    return FromQString(url.toString(QUrl::FullyEncoded));
}

std::optional<std::u16string> EngineHostOf(const kit::CDuiString& url) {
    // QUrl reads some hosts its own way (a backslash does not end one; "127.0.0.+1" is taken for
    // 127.0.0.1), and the engine then reads what QUrl serialises.
    const QUrl converted(ToQString(url), QUrl::StrictMode);
    if (!converted.isValid()) {
        return std::nullopt;
    }
    const auto address = kit::ParseWebAddress(EngineAddress(converted).View());
    if (!address) {
        return std::nullopt;
    }
    return address->host;
}

} // namespace qtplatform
