#include "platform/qt/QtBrowser.h"

#include "platform/qt/QtAddresses.h"
#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtBrowserWarmUp.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtPageDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <utility>

namespace qtplatform {
namespace {

// The engine starts a new page process only once the end of the old one has been handled: the
// loss is reported after a moment, so that what the control does about it can take effect.
constexpr std::chrono::milliseconds kPageProcessRestartDelay{250};

// The engine's frames of a new page that retake a colour-keyed window's shape straight away;
// later changes wait for the window's regular check.
constexpr int kShapeFramesPerPage = 8;

// The engine's error codes that mean a load was stopped on purpose, not that it failed.
constexpr int kErrorAborted = -3;
constexpr int kErrorBlockedByClient = -20;
constexpr int kErrorBlockedByResponse = -27;
constexpr int kErrorDisallowedScheme = -301;
constexpr int kErrorUnknownScheme = -302;

kit::LoadFailureKind FailureKind(const QWebEngineLoadingInfo& info) {
    const int code = info.errorCode();
    if (code == kErrorAborted || code == kErrorBlockedByClient || code == kErrorBlockedByResponse ||
        code == kErrorDisallowedScheme || code == kErrorUnknownScheme) {
        return kit::LoadFailureKind::Aborted;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return kit::LoadFailureKind::Network;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return kit::LoadFailureKind::Certificate;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return kit::LoadFailureKind::Http;
    default:
        return kit::LoadFailureKind::Other;
    }
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt 6.8 asks through permission objects, and has kinds that 6.4 does not: the clipboard, and
// local fonts, which are Other to the control.
kit::PagePermission PermissionOf(QWebEnginePermission::PermissionType type) {
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::Notifications:
        return kit::PagePermission::Notifications;
    case Type::Geolocation:
        return kit::PagePermission::Location;
    case Type::MediaAudioCapture:
        return kit::PagePermission::Microphone;
    case Type::MediaVideoCapture:
    case Type::MediaAudioVideoCapture:
        return kit::PagePermission::Camera;
    case Type::MouseLock:
        return kit::PagePermission::PointerLock;
    case Type::DesktopVideoCapture:
    case Type::DesktopAudioVideoCapture:
        return kit::PagePermission::ScreenCapture;
    case Type::ClipboardReadWrite:
        return kit::PagePermission::Clipboard;
    default:
        return kit::PagePermission::Other;
    }
}
#else
kit::PagePermission PermissionOf(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Notifications:
        return kit::PagePermission::Notifications;
    case QWebEnginePage::Geolocation:
        return kit::PagePermission::Location;
    case QWebEnginePage::MediaAudioCapture:
        return kit::PagePermission::Microphone;
    case QWebEnginePage::MediaVideoCapture:
    case QWebEnginePage::MediaAudioVideoCapture:
        return kit::PagePermission::Camera;
    case QWebEnginePage::MouseLock:
        return kit::PagePermission::PointerLock;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return kit::PagePermission::ScreenCapture;
    }
    return kit::PagePermission::Other;
}
#endif

// Requests of the engine's that are accepted or rejected, as the control answered.
template <typename Request> void Answer(Request& request, bool granted) {
    if (granted) {
        request.accept();
    } else {
        request.reject();
    }
}

} // namespace

QtBrowser::QtBrowser(QtNativeWindow& window, QtBrowserHost& host, kit::IBrowserEvents& events)
    : m_window(&window), m_host(host), m_events(events) {
    // The view joins after the window's first frame.
    m_surfaceKeeper = KeepSurfaceForView(window);
    if (!m_host.EngineStarted()) {
        AfterFirstFramePainted(*this, m_host.Windows(), [this] {
            MakePage();
            AttachView();
        });
        return;
    }
    // The engine runs: the page starts on its address at once, and its view, whose first frame
    // is dear on a software renderer, joins once the window's own first frame is on the screen.
    MakePage();
    window.WhenPainted([self = QPointer<QtBrowser>(this)] {
        if (self != nullptr) {
            QTimer::singleShot(0, self, [self] { self->AttachView(); });
        }
    });
}

void QtBrowser::MakePage() {
    if (m_page != nullptr || m_window == nullptr) {
        return;
    }
    m_page = m_host.TakeSparePage(*this);
    m_adoptedSpare = m_page != nullptr;
    if (m_page == nullptr) {
        m_page = new QtWebPage(m_host.Profile(), this);
    }
    m_page->setParent(this);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_scrollBars);
    RestrictSettings(m_page->settings());
    OfferFullscreen(m_fullscreenOffered);
    AnswerPermissions();
    connect(m_page, &QWebEnginePage::loadFinished, this, &QtBrowser::OnLoadFinished);
    connect(m_page, &QWebEnginePage::titleChanged, this,
            [this](const QString& /*title*/) { m_events.OnTitleChanged(GetTitle()); });
    // The main frame's address changes as its new document comes into place.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url.isEmpty()) {
            return;
        }
        // The spare page's blank start is no page to go back to. It may itself come in only
        // after the page was adopted: it is no page of the browser's.
        if (m_adoptedSpare) {
            if (url == QUrl(QStringLiteral("about:blank"))) {
                return;
            }
            m_adoptedSpare = false;
            m_page->history()->clear();
        }
        m_events.OnCommitted(EngineAddress(url));
        CheckEngineAddress(url);
    });
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &QtBrowser::OnNewWindow);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &QtBrowser::OnLoadingChanged);
    for (const auto& [action, step] :
         {std::pair{QWebEnginePage::Back, kit::HistoryStep::Back},
          std::pair{QWebEnginePage::Forward, kit::HistoryStep::Forward}}) {
        QAction* qaction = m_page->action(action);
        connect(qaction, &QAction::changed, this, [this, qaction, step = step] {
            m_events.OnHistoryChanged(step, qaction->isEnabled());
        });
    }
    connect(m_page, &QWebEnginePage::loadStarted, this,
            [this] { m_shapeFramesLeft = kShapeFramesPerPage; });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    QTimer::singleShot(kPageProcessRestartDelay, this,
                                       [this] { m_events.OnPageProcessGone(); });
                }
            });
    for (auto& action : std::exchange(m_pending, {})) {
        action(*m_page);
    }
}

void QtBrowser::AttachView() {
    if (m_view != nullptr || m_page == nullptr || m_window == nullptr) {
        return;
    }
    m_view = new QWebEngineView(m_window);
    m_view->setPage(m_page);
    // The view takes the page with it, also when it goes later than this browser.
    m_page->setParent(m_view);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &QtBrowser::OnContextMenu);
    // The window's keyboard is its page's.
    m_window->setFocusProxy(m_view);
    m_view->installEventFilter(this);
    for (QObject* child : m_view->children()) {
        WatchChild(child);
        WatchFrames(child);
    }
    if (m_pendingPos.isValid()) {
        m_view->setGeometry(m_pendingPos);
    }
    m_view->setVisible(m_pendingVisible);
    delete m_surfaceKeeper; // the view keeps the surface as it is
}

QtBrowser::~QtBrowser() {
    if (m_view == nullptr) {
        delete m_page; // not shown yet
        return;
    }
    if (m_dialogLoop != nullptr) {
        // The page waits in a dialog of its own further down the stack: it goes once that has
        // returned, out of the window that goes now.
        m_dialogLoop->quit();
        m_view->hide();
        m_view->setParent(nullptr);
        m_view->deleteLater();
        return;
    }
    delete m_view.data();
}

void QtBrowser::AnswerPermissions() {
    // The engine names the page's address as the asker of a pointer lock, whatever frame asks:
    // frames from elsewhere are held back inside the page (FrameRulesScript).
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(m_page, &QWebEnginePage::permissionRequested, this,
            [this](QWebEnginePermission permission) {
                if (m_events.OnPermissionRequested(PermissionOf(permission.permissionType()),
                                                   EngineAddress(permission.origin()),
                                                   UserActedJustNow())) {
                    permission.grant();
                } else {
                    permission.deny();
                }
            });
#else
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                const bool granted = m_events.OnPermissionRequested(
                    PermissionOf(feature), EngineAddress(origin), UserActedJustNow());
                m_page->setFeaturePermission(origin, feature,
                                             granted ? QWebEnginePage::PermissionGrantedByUser
                                                     : QWebEnginePage::PermissionDeniedByUser);
            });
#endif
    connect(m_page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                const bool granted = m_events.OnFullscreenRequested(
                    request.toggleOn(), EngineAddress(request.origin()), UserActedJustNow());
                m_pageFullscreen = granted && request.toggleOn();
                Answer(request, granted);
            });
    connect(m_page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest request) {
                Answer(request, m_events.OnPermissionRequested(kit::PagePermission::ProtocolHandler,
                                                               EngineAddress(request.origin()),
                                                               UserActedJustNow()));
            });
    connect(m_page, &QWebEnginePage::fileSystemAccessRequested, this,
            [this](QWebEngineFileSystemAccessRequest request) {
                Answer(request, m_events.OnPermissionRequested(kit::PagePermission::FileSystem,
                                                               EngineAddress(request.origin()),
                                                               UserActedJustNow()));
            });
}

void QtBrowser::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        m_events.OnLoadFailed(EngineAddress(info.url()), info.errorCode(), FailureKind(info));
    }
}

void QtBrowser::OnNewWindow(QWebEngineNewWindowRequest& request) {
    const QString from = m_page->url().toString(QUrl::FullyEncoded);
    if (!m_events.OnNewWindowRequested(EngineAddress(request.requestedUrl()), FromQString(from),
                                       request.isUserInitiated())) {
        return;
    }
    request.openIn(new BlankWindowPage(m_host.Profile(), *this, from));
}

bool QtBrowser::RunDialog(kit::PageDialog kind, const QString& message, const QString& defaultText,
                          QString* result) {
    const bool dismissed = kind == kit::PageDialog::LeavePage; // a leave-page question leaves
    if (m_page == nullptr || m_window == nullptr || m_dialogLoop != nullptr) {
        return dismissed;
    }
    const std::optional<kit::CDuiString> title = m_events.OnDialogRequested(kind);
    if (!title) {
        return dismissed;
    }
    QPointer<QtBrowser> self(this);
    QPointer<QtPageDialog> dialog =
        new QtPageDialog(m_window, ToQString(*title), message, kind, defaultText);
    QEventLoop loop;
    m_dialogLoop = &loop;
    connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The page takes no input meanwhile; the window around it, the tray and the rest do.
    if (m_view != nullptr) {
        m_view->setEnabled(false);
    }
    dialog->show();
    loop.exec();
    bool accepted = false;
    if (dialog != nullptr) {
        accepted = dialog->result() == QDialog::Accepted;
        if (accepted && result != nullptr) {
            *result = dialog->Text();
        }
        dialog->deleteLater();
    }
    if (self == nullptr) {
        return kind == kit::PageDialog::LeavePage || accepted;
    }
    m_dialogLoop = nullptr;
    if (m_view != nullptr) {
        m_view->setEnabled(true);
    }
    return accepted;
}

void QtBrowser::WithPage(std::function<void(QtWebPage&)> action) {
    if (m_page != nullptr) {
        action(*m_page);
    } else {
        m_pending.push_back(std::move(action));
    }
}

void QtBrowser::Navigate(const kit::CDuiString& url) {
    const QUrl address(ToQString(url));
    // A new page is blank already: going there first would only hold up the address after it.
    if (!m_navigated && address == QUrl(QStringLiteral("about:blank"))) {
        return;
    }
    if (!std::exchange(m_navigated, true)) {
        if (m_window != nullptr && m_page != nullptr) {
            HoldFirstFrameForFirstRequest(*m_window, *m_page);
        }
        // A spare page's blank start would be a page before the first one, which the page could
        // step back to before the history is cleared: the first page takes its place instead.
        if (m_adoptedSpare && m_page != nullptr && m_page->BlankShown()) {
            const QString target =
                QString::fromUtf8(QJsonDocument(QJsonArray{address.toString(QUrl::FullyEncoded)})
                                      .toJson(QJsonDocument::Compact));
            ApplyPageRules(address);
            m_page->runJavaScript(QStringLiteral("location.replace(%1[0])").arg(target),
                                  QWebEngineScript::ApplicationWorld);
            return;
        }
    }
    WithPage([this, address](QtWebPage& page) {
        ApplyPageRules(address);
        page.load(address);
    });
}

// The engine's sound rule stays unless the control lets the page play unasked; the clipboard is
// the page's only as the control answers its ask. Both are set before the document comes, and
// taken back before one that may not.
void QtBrowser::ApplyPageRules(const QUrl& url) {
    if (m_page != nullptr) {
        const kit::CDuiString address = EngineAddress(url);
        m_page->SetSoundUnasked(m_events.MayPlaySoundUnasked(address));
        m_page->SetClipboardAllowed(
            m_events.OnPermissionRequested(kit::PagePermission::Clipboard, address, false));
    }
}

void QtBrowser::OnMainFrameAccepted(const QUrl& url, bool userGesture) {
    m_navigationByUser = userGesture;
    ApplyPageRules(url);
}

// Qt hands over the engine's addresses re-read by QUrl, which takes some names for IPv4 addresses
// ("127.0.0.+1" for 127.0.0.1): the control hears the engine's own text from the document, and a
// document it does not let stay is left for a blank page.
void QtBrowser::CheckEngineAddress(const QUrl& reported) {
    if (m_page == nullptr || (reported.scheme() != QStringLiteral("http") &&
                              reported.scheme() != QStringLiteral("https"))) {
        return;
    }
    ReadEngineAddress(
        *m_page, reported,
        [self = QPointer<QtBrowser>(this), reportedUrl = EngineAddress(reported),
         userGesture = m_navigationByUser](const kit::CDuiString& engineUrl) {
            if (self == nullptr || self->m_page == nullptr) {
                return;
            }
            if (!self->m_events.OnEngineAddressRead(reportedUrl, engineUrl, userGesture)) {
                self->m_page->load(QUrl(QStringLiteral("about:blank")));
            }
        });
}

void QtBrowser::OfferFullscreen(bool offered) {
    m_fullscreenOffered = offered;
    if (m_page != nullptr) {
        m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, offered);
    }
}

void QtBrowser::ExitFullscreen() {
    if (m_page != nullptr && m_pageFullscreen) {
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
}

void QtBrowser::LoadHtml(const kit::CDuiString& html) {
    WithPage([html = ToQString(html)](QtWebPage& page) { page.setHtml(html); });
}

void QtBrowser::SetPos(const kit::RECT& rc) {
    const QRect box(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (m_view != nullptr) {
        m_view->setGeometry(box);
    } else {
        m_pendingPos = box;
    }
}

void QtBrowser::SetVisible(bool visible) {
    if (m_view != nullptr) {
        m_view->setVisible(visible);
    } else {
        m_pendingVisible = visible;
    }
}

bool QtBrowser::UserActedJustNow() const {
    return m_activation.IsActive();
}

void QtBrowser::NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) {
    if (m_later == nullptr) {
        m_later = new QTimer(this);
        m_later->setSingleShot(true);
        connect(m_later, &QTimer::timeout, this,
                [this] { WithPage([url = m_laterUrl](QtWebPage& page) { page.load(url); }); });
    }
    m_later->stop();
    if (!url.IsEmpty()) {
        m_laterUrl = QUrl(ToQString(url));
        m_later->start(delay);
    }
}

void QtBrowser::Refresh(kit::RefreshLevel level) {
    if (m_page != nullptr) {
        m_page->triggerAction(level == kit::RefreshLevel::BypassCache
                                  ? QWebEnginePage::ReloadAndBypassCache
                                  : QWebEnginePage::Reload);
    }
}

void QtBrowser::SetScrollBars(bool shown) {
    m_scrollBars = shown;
    if (m_page != nullptr) {
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
    }
}

void QtBrowser::RunScript(const kit::CDuiString& script) {
    if (m_page != nullptr) {
        m_page->runJavaScript(ToQString(script));
    }
}

kit::CDuiString QtBrowser::GetTitle() const {
    if (m_page == nullptr) {
        return {};
    }
    // Qt answers the address while a document has no title of its own.
    const QString title = m_page->title();
    return title == m_page->url().toString() || title == m_page->url().toDisplayString()
               ? kit::CDuiString()
               : FromQString(title);
}

void QtBrowser::OnLoadFinished(bool ok) {
    if (!ok || m_page == nullptr) {
        return;
    }
    ScheduleWindowShape(QtNativeWindow::kKeyedShapeSettle);
    m_host.KeepSparePage();
    m_events.OnLoaded(EngineAddress(m_page->url()));
}

void QtBrowser::ScheduleWindowShape(std::chrono::milliseconds delay) {
    if (m_window != nullptr) {
        m_window->ScheduleKeyedShape(delay);
    }
}

void QtBrowser::OnContextMenu(const QPoint& pos) {
    if (!m_events.OnContextMenu(kit::POINT{pos.x(), pos.y()})) {
        return;
    }
    QMenu* menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(pos));
}

// The page is drawn by a child widget that the view makes: its keys are watched as they come,
// and its frames tell when a colour-keyed window should take its shape again.
void QtBrowser::WatchChild(QObject* child) {
    if (child->isWidgetType()) {
        child->installEventFilter(this);
    }
}

// Only a whole child can be told apart: when it is polished, not when it is added.
void QtBrowser::WatchFrames(QObject* child) {
    auto* quick = qobject_cast<QQuickWidget*>(child);
    if (quick != nullptr && quick->quickWindow() != nullptr) {
        connect(quick->quickWindow(), &QQuickWindow::afterFrameEnd, this, &QtBrowser::OnFrameDrawn,
                Qt::UniqueConnection);
    }
}

void QtBrowser::OnFrameDrawn() {
    if (m_shapeFramesLeft <= 0) {
        return;
    }
    --m_shapeFramesLeft;
    ScheduleWindowShape(std::chrono::milliseconds(0));
}

bool QtBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == m_view) {
        WatchChild(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::ChildPolished && watched == m_view) {
        WatchFrames(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonRelease) {
        m_activation.OnInput(kit::UserActivation::Clock::now());
    } else if (event->type() == QEvent::KeyPress) {
        m_activation.OnInput(kit::UserActivation::Clock::now());
        if (m_events.OnKey(ToBrowserKey(*static_cast<QKeyEvent*>(event)))) {
            return true; // the host took the key
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qtplatform
