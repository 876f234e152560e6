#include "platform/qt/QtBrowserHost.h"

#include "platform/qt/QtAddresses.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <chrono>

namespace qtplatform {
namespace {

// How long after a page has loaded the spare page starts, so that it takes nothing from what that
// page still fetches and draws.
constexpr std::chrono::milliseconds kSparePageDelay{1000};

// Profile folder name: letters, digits, '-' and '_' of the client's name kept, the rest encoded;
// a later copy's slot after a '.', which the encoding never makes.
QString StorageName(const kit::CDuiString& clientName, int slot) {
    QString name = QStringLiteral("microclient-");
    for (const QChar c : ToQString(clientName)) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_') {
            name += c;
        } else {
            name += QStringLiteral("%%%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    if (slot > 1) {
        name += QStringLiteral(".%1").arg(slot);
    }
    return name;
}

} // namespace

QtBrowserHost::QtBrowserHost(QtWindowSystem& windows) : m_windows(windows) {}

// Pages that outlived their browsers (see QtBrowser) go before the profile they belong to.
QtBrowserHost::~QtBrowserHost() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One profile for every browser of the run, kept between runs like a system browser's cookies.
QWebEngineProfile* QtBrowserHost::Profile() {
    if (!m_profile) {
        const int slot = kit::GetBrowserProfileSlot();
        // Slot 0 keeps nothing on disk: every slot is held by another copy.
        m_profile = slot == 0 ? std::make_unique<QWebEngineProfile>()
                              : std::make_unique<QWebEngineProfile>(
                                    StorageName(kit::GetBrowserProfileName(), slot));
        // As a browser keeps them: cookies with an expiry stay ("remember me"), session cookies
        // end with the run.
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.8 would keep the answers on disk and stop asking; the control answers each
        // request afresh, as 6.4 has it.
        m_profile->setPersistentPermissionsPolicy(
            QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
        QObject::connect(m_profile.get(), &QWebEngineProfile::downloadRequested, m_profile.get(),
                         [](QWebEngineDownloadRequest* download) {
                             // The page's browser reports it; the launcher itself keeps nothing.
                             auto* page = dynamic_cast<QtWebPage*>(download->page());
                             if (page != nullptr && page->Browser() != nullptr) {
                                 page->Browser()->Events().OnDownloadRequested(
                                     {EngineAddress(download->url()),
                                      FromQString(download->downloadFileName()),
                                      FromQString(download->mimeType())});
                             }
                             download->cancel();
                         });
    }
    return m_profile.get();
}

void QtBrowserHost::KeepSparePage() {
    if (m_spareAsked || !EngineStarted()) {
        return;
    }
    m_spareAsked = true;
    QTimer::singleShot(kSparePageDelay, m_profile.get(), [this] {
        m_sparePage = std::make_unique<QtWebPage>(m_profile.get(), nullptr);
        m_sparePage->load(QUrl(QStringLiteral("about:blank")));
    });
}

QtWebPage* QtBrowserHost::TakeSparePage(QtBrowser& browser) {
    if (m_sparePage == nullptr) {
        return nullptr;
    }
    m_sparePage->Adopt(browser);
    return m_sparePage.release();
}

std::unique_ptr<kit::IBrowser> QtBrowserHost::CreateBrowser(kit::HWND window,
                                                            const kit::CDuiString& clsid,
                                                            kit::IBrowserEvents& events) {
    QtNativeWindow* native = m_windows.Find(window);
    if (native == nullptr || !kit::IsWebBrowserClass(clsid)) {
        return nullptr;
    }
    return std::make_unique<QtBrowser>(*native, *this, events);
}

std::optional<std::u16string> QtBrowserHost::EngineHost(const kit::CDuiString& url) const {
    return EngineHostOf(url);
}

} // namespace qtplatform
