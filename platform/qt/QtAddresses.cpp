#include "platform/qt/QtAddresses.h"

#include "kit/control/ContentPolicy.h"
#include "platform/qt/QtText.h"

#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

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

void ReadEngineAddress(QWebEnginePage& page, const QUrl& reported,
                       std::function<void(const kit::CDuiString&)> done) {
    page.runJavaScript(QStringLiteral("location.href"), QWebEngineScript::ApplicationWorld,
                       [reported, done = std::move(done)](const QVariant& result) {
                           if (result.userType() != QMetaType::QString) {
                               return;
                           }
                           const QString href = result.toString();
                           // Read by QUrl, as the report was: another scheme, host or port is
                           // a later document's (or an error page's), which has a read of its own.
                           const QUrl read = QUrl::fromEncoded(href.toUtf8());
                           if (read.scheme() != reported.scheme() ||
                               read.host() != reported.host() || read.port() != reported.port()) {
                               return;
                           }
                           done(FromQString(href));
                       });
}

} // namespace qtplatform
