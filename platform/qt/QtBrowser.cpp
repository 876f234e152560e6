#include "platform/qt/QtBrowser.h"

#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtFrameRules.h"
#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtPageDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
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
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <atomic>
#include <utility>

namespace qtplatform {
namespace {

// The engine starts a new page process only once the end of the old one has been handled: the
// loss is reported after a moment, so that what the control does about it can take effect.
constexpr std::chrono::milliseconds kPageProcessRestartDelay{250};

// The engine's frames of a new page that retake a colour-keyed window's shape straight away;
// later changes wait for the window's regular check.
constexpr int kShapeFramesPerPage = 8;

// How long the first browser waits for a window's first frame before it starts the engine anyway.
constexpr std::chrono::milliseconds kFirstFramePoll{10};
constexpr int kFirstFrameTries = 100;

// How long a window made once the engine runs holds its first frame for its page's first request.
constexpr std::chrono::milliseconds kFirstRequestHead{100};

// How long after the user's click or key a link the page follows counts as the user's.
constexpr std::chrono::milliseconds kUserActivation{1000};

// How long a blank window waits for the address its page gives it.
constexpr std::chrono::seconds kBlankWindowWait{60};

// The engine's error codes that mean a load was stopped on purpose, not that it failed.
constexpr int kErrorAborted = -3;
constexpr int kErrorBlockedByClient = -20;
constexpr int kErrorBlockedByResponse = -27;
constexpr int kErrorDisallowedScheme = -301;
constexpr int kErrorUnknownScheme = -302;

// The engine asks a leave-page question as a confirmation with this text of its own.
QString LeavePageQuestion() {
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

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
// Qt 6.8 asks through permission objects, and has kinds that 6.4 does not (clipboard, local
// fonts): those are Other, which the control refuses.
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

// What every page of the launcher's is denied whatever it asks: the engine's own error pages, the
// clipboard. Addresses of other programs' schemes reach the control only from the user's click
// (it lets mailto: out and refuses the rest); the engine itself never passes one on.
void RestrictSettings(QWebEngineSettings* settings) {
    settings->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
}

// A blank window a page opened from a click: never shown, it passes on the first real address
// the page gives it, then goes.
class BlankWindowPage final : public QWebEnginePage {
public:
    BlankWindowPage(QWebEngineProfile* profile, QtBrowser& opener, QString from)
        : QWebEnginePage(profile, &opener), m_opener(&opener), m_from(std::move(from)) {
        RestrictSettings(settings());
        QTimer::singleShot(kBlankWindowWait, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                                 bool isMainFrame) override {
        if (!isMainFrame) {
            return false;
        }
        if (url.isEmpty() || url.toString() == QStringLiteral("about:blank")) {
            return true;
        }
        if (m_opener != nullptr && !m_done) {
            m_done = true;
            m_opener->Events().OnNewWindowAddressed(FromQString(url.toString()),
                                                    FromQString(m_from));
        }
        deleteLater();
        return false;
    }
    void javaScriptAlert(const QUrl& /*origin*/, const QString& /*msg*/) override {}
    bool javaScriptConfirm(const QUrl& /*origin*/, const QString& /*msg*/) override {
        return false;
    }
    bool javaScriptPrompt(const QUrl& /*origin*/, const QString& /*msg*/,
                          const QString& /*defaultValue*/, QString* /*result*/) override {
        return false;
    }

private:
    QPointer<QtBrowser> m_opener;
    QString m_from;
    bool m_done = false;
};

// Whether a web view makes the window holding it draw through OpenGL: not where there is no
// OpenGL, nor with Qt Quick's software renderer.
bool ViewsDrawThroughOpenGL() {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared != nullptr && shared->isValid() &&
           QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
}

// Tells, once, that a page's document has been asked for; it changes no request. The engine may ask
// from its own thread: what it tells runs on the watch's.
class FirstRequestWatch final : public QWebEngineUrlRequestInterceptor {
public:
    FirstRequestWatch(QObject* parent, std::function<void()> seen)
        : QWebEngineUrlRequestInterceptor(parent), m_seen(std::move(seen)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
            m_told.exchange(true)) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_seen();
                deleteLater();
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> m_seen;
    std::atomic<bool> m_told{false};
};

} // namespace

// The frame rules and (for a spare page, which in practice becomes the game's) the sound setting
// are in place before the page is needed, so that a hand-over does not wait for them.
QtWebPage::QtWebPage(QWebEngineProfile* profile, QtBrowser* browser)
    : QWebEnginePage(profile), m_browser(browser), m_spare(browser == nullptr) {
    QWebEngineScript frameRules;
    frameRules.setName(QStringLiteral("frame-rules"));
    frameRules.setSourceCode(FrameRulesScript());
    frameRules.setInjectionPoint(QWebEngineScript::DocumentCreation);
    frameRules.setWorldId(QWebEngineScript::MainWorld);
    frameRules.setRunsOnSubFrames(true);
    scripts().insert(frameRules);
    if (m_spare) {
        SetSoundUnasked(true);
        RestrictSettings(settings());
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_spare && ok) {
                m_blankShown = true;
            }
        });
    }
}

void QtWebPage::SetSoundUnasked(bool unasked) {
    if (m_soundUnasked == unasked) {
        return;
    }
    m_soundUnasked = unasked;
    if (unasked) {
        settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    } else {
        settings()->resetAttribute(QWebEngineSettings::PlaybackRequiresUserGesture);
    }
}

void QtWebPage::Adopt(QtBrowser& browser) {
    m_browser = &browser;
    m_spare = false;
}

// The engine calls a script's navigation a link too: a link counts as the user's only just after
// the user's own click or key in the view.
bool QtWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (m_browser == nullptr) {
        return m_spare && isMainFrame && url == QUrl(QStringLiteral("about:blank"));
    }
    const bool userGesture =
        (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) &&
        m_browser->UserActedJustNow();
    const bool accepted = m_browser->Events().OnNavigationRequested(FromQString(url.toString()),
                                                                    isMainFrame, userGesture);
    if (accepted && isMainFrame) {
        m_browser->ApplySoundRule(url);
    }
    return accepted;
}

void QtWebPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& msg) {
    if (m_browser != nullptr) {
        m_browser->RunDialog(kit::PageDialog::Alert, msg, {}, nullptr);
    }
}

bool QtWebPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& msg) {
    const bool leavePage = msg == LeavePageQuestion();
    if (m_browser == nullptr) {
        return leavePage;
    }
    return m_browser->RunDialog(leavePage ? kit::PageDialog::LeavePage : kit::PageDialog::Confirm,
                                msg, {}, nullptr);
}

bool QtWebPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& msg,
                                 const QString& defaultValue, QString* result) {
    return m_browser != nullptr &&
           m_browser->RunDialog(kit::PageDialog::Prompt, msg, defaultValue, result);
}

QtBrowser::QtBrowser(QtNativeWindow& window, QtBrowserHost& host, kit::IBrowserEvents& events)
    : m_window(&window), m_host(host), m_events(events) {
    // The view joins after the window's first frame. Until then a hidden GL child keeps the
    // window's native surface one that the view can join, or Qt would replace the native window
    // under it as it joins (a new window to map, and its first frame again).
    if (ViewsDrawThroughOpenGL()) {
        m_surfaceKeeper = new QOpenGLWidget(m_window);
        m_surfaceKeeper->hide();
    }
    if (!m_host.EngineStarted()) {
        MakeViewAfterFirstFrame(kFirstFrameTries);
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

void QtBrowser::MakeViewAfterFirstFrame(int triesLeft) {
    if (m_window == nullptr || triesLeft <= 0 || m_host.Windows().FramePainted()) {
        // Once the frame is on the screen, not inside its paint.
        QTimer::singleShot(0, this, [this] {
            MakePage();
            AttachView();
        });
        return;
    }
    QTimer::singleShot(kFirstFramePoll, this,
                       [this, triesLeft] { MakeViewAfterFirstFrame(triesLeft - 1); });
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
        m_events.OnCommitted(FromQString(url.toString()));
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
                                                   FromQString(permission.origin().toString()),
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
                    PermissionOf(feature), FromQString(origin.toString()), UserActedJustNow());
                m_page->setFeaturePermission(origin, feature,
                                             granted ? QWebEnginePage::PermissionGrantedByUser
                                                     : QWebEnginePage::PermissionDeniedByUser);
            });
#endif
    connect(m_page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                const bool granted = m_events.OnFullscreenRequested(
                    request.toggleOn(), FromQString(request.origin().toString()),
                    UserActedJustNow());
                m_pageFullscreen = granted && request.toggleOn();
                Answer(request, granted);
            });
    connect(m_page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest request) {
                Answer(request, m_events.OnPermissionRequested(
                                    kit::PagePermission::ProtocolHandler,
                                    FromQString(request.origin().toString()), UserActedJustNow()));
            });
    connect(m_page, &QWebEnginePage::fileSystemAccessRequested, this,
            [this](QWebEngineFileSystemAccessRequest request) {
                Answer(request, m_events.OnPermissionRequested(
                                    kit::PagePermission::FileSystem,
                                    FromQString(request.origin().toString()), UserActedJustNow()));
            });
}

void QtBrowser::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        m_events.OnLoadFailed(FromQString(info.url().toString()), info.errorCode(),
                              FailureKind(info));
    }
}

void QtBrowser::OnNewWindow(QWebEngineNewWindowRequest& request) {
    const QString from = m_page->url().toString();
    if (!m_events.OnNewWindowRequested(FromQString(request.requestedUrl().toString()),
                                       FromQString(from), request.isUserInitiated())) {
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
        HoldFrameForFirstRequest();
        // A spare page's blank start would be a page before the first one, which the page could
        // step back to before the history is cleared: the first page takes its place instead.
        if (m_adoptedSpare && m_page != nullptr && m_page->BlankShown()) {
            const QString target =
                QString::fromUtf8(QJsonDocument(QJsonArray{address.toString(QUrl::FullyEncoded)})
                                      .toJson(QJsonDocument::Compact));
            ApplySoundRule(address);
            m_page->runJavaScript(QStringLiteral("location.replace(%1[0])").arg(target),
                                  QWebEngineScript::ApplicationWorld);
            return;
        }
    }
    WithPage([this, address](QtWebPage& page) {
        ApplySoundRule(address);
        page.load(address);
    });
}

// The engine's rule stays unless the control lets the page play unasked: the setting is then set
// before the document comes, and taken back before one that may not.
void QtBrowser::ApplySoundRule(const QUrl& url) {
    if (m_page != nullptr) {
        m_page->SetSoundUnasked(m_events.MayPlaySoundUnasked(FromQString(url.toString())));
    }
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

// A window made once the engine runs has its page at once: its first frame waits until the
// page's document has been asked for, so that the request goes out before the frame takes the
// thread, though not for long.
void QtBrowser::HoldFrameForFirstRequest() {
    if (m_window == nullptr || m_page == nullptr) {
        return;
    }
    m_window->HoldFirstFrame(kFirstRequestHead);
    QtWebPage* page = m_page;
    // The watch is the page's: it can tell only while the page is there.
    page->setUrlRequestInterceptor(
        new FirstRequestWatch(page, [page, window = QPointer<QtNativeWindow>(m_window)] {
            page->setUrlRequestInterceptor(nullptr);
            if (window != nullptr) {
                window->ReleaseFirstFrame();
            }
        }));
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
    return m_lastUserInput.isValid() &&
           m_lastUserInput.elapsed() < static_cast<qint64>(kUserActivation.count());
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

void QtBrowser::Refresh(int level) {
    if (m_page != nullptr) {
        m_page->triggerAction(level == 3 ? QWebEnginePage::ReloadAndBypassCache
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
    m_events.OnLoaded(FromQString(m_page->url().toString()));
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
        m_lastUserInput.start();
    } else if (event->type() == QEvent::KeyPress) {
        m_lastUserInput.start();
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Escape leaves fullscreen, as in browsers; the page does not see it.
        if (keyEvent->key() == Qt::Key_Escape && m_pageFullscreen) {
            ExitFullscreen();
            return true;
        }
        const kit::BrowserKey key{keyEvent->key(),
                                  static_cast<std::uint32_t>(keyEvent->modifiers()),
                                  FromQString(keyEvent->text())};
        if (m_events.OnKey(key)) {
            return true; // the host took the key
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qtplatform
