#include "platform/qt/QtBrowser.h"

#include "kit/control/CWebBrowserUI.h"
#include "kit/platform/Shell.h"
#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QKeyEvent>
#include <QMenu>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace qtplatform {
namespace {

// After each document: no scroll bars and no borders, as the launcher's pages expect.
constexpr char kPageStyle[] =
    "(function(){var b=document.body;if(b){b.setAttribute('scroll','no');"
    "b.style.overflow='hidden';b.style.border='none';b.style.borderStyle='none';}"
    "if(document.documentElement){document.documentElement.style.overflow='hidden';}})();";

// A page whose process goes away is reloaded after a moment, up to three times in a minute.
constexpr std::chrono::milliseconds kReloadDelay{250};
constexpr std::size_t kPageProcessReloads = 3;
constexpr std::chrono::seconds kPageProcessLossWindow{60};

// The engine's frames of a new page that retake a colour-keyed window's shape straight away;
// later changes wait for the window's regular check.
constexpr int kShapeFramesPerPage = 8;

// How long the first browser waits for a window's first frame before it starts the engine anyway.
constexpr std::chrono::milliseconds kFirstFramePoll{10};
constexpr int kFirstFrameTries = 100;

constexpr char kRetryPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    "html,body{margin:0;height:100%;background:#0d1a46;color:#e9edf8;"
    "font:14px \"WenQuanYi Zen Hei\",sans-serif;display:flex;align-items:center;"
    "justify-content:center;text-align:center}a{color:#e8c15a}</style></head>"
    "<body><p>页面出现问题，已停止运行。<br><br><a href=\"%1\">重新加载</a></p></body></html>";

} // namespace

QtWebPage::QtWebPage(QWebEngineProfile* profile, QtBrowser& browser)
    : QWebEnginePage(profile), m_browser(browser) {}

bool QtWebPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                                        bool isMainFrame) {
    kit::CWebBrowserEventHandler* handler = m_browser.Handler();
    if (handler == nullptr || (url.scheme() == u"data" && m_browser.TakeOwnPageLoad())) {
        return true;
    }
    kit::BrowserFrame frame{isMainFrame};
    kit::CDuiString address = FromQString(url.toString());
    int flags = 0;
    kit::CDuiString target;
    kit::CDuiString headers;
    std::vector<std::uint8_t> postData;
    kit::VARIANT_BOOL cancel = kit::VARIANT_FALSE;
    handler->BeforeNavigate2(&frame, address, flags, target, postData, headers, cancel);
    return cancel != kit::VARIANT_TRUE;
}

QtBrowser::QtBrowser(QWidget* window, QtBrowserHost& host, kit::CWebBrowserUI& control)
    : m_control(control), m_window(window), m_host(host) {
    auto* native = dynamic_cast<kit::NativeWindow*>(window);
    if (m_host.EngineStarted() || native == nullptr) {
        MakeView();
        return;
    }
    MakeViewAfterFirstFrame(kFirstFrameTries);
}

void QtBrowser::MakeViewAfterFirstFrame(int triesLeft) {
    auto* native = dynamic_cast<kit::NativeWindow*>(m_window.data());
    if (native == nullptr || triesLeft <= 0 || native->system.FramePainted()) {
        // Once the frame is on the screen, not inside its paint.
        QTimer::singleShot(0, this, &QtBrowser::MakeView);
        return;
    }
    QTimer::singleShot(kFirstFramePoll, this,
                       [this, triesLeft] { MakeViewAfterFirstFrame(triesLeft - 1); });
}

void QtBrowser::MakeView() {
    if (m_view != nullptr || m_window == nullptr) {
        return;
    }
    m_view = new QWebEngineView(m_window);
    m_page = new QtWebPage(m_host.Profile(), *this);
    m_page->setParent(m_view);
    m_view->setPage(m_page);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &QtBrowser::OnContextMenu);
    connect(m_page, &QWebEnginePage::loadFinished, this, &QtBrowser::OnLoadFinished);
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { OnNewWindow(request); });
    connect(
        m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            kit::CWebBrowserEventHandler* handler = Handler();
            if (handler == nullptr || info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
                return;
            }
            kit::BrowserFrame frame{true};
            kit::CDuiString url = FromQString(info.url().toString());
            kit::CDuiString target;
            int status = info.errorCode();
            kit::VARIANT_BOOL cancel = kit::VARIANT_FALSE;
            handler->NavigateError(&frame, url, target, status, cancel);
        });
    // Back and forward availability, as the browser's command state.
    for (const auto& [action, command] :
         {std::pair{QWebEnginePage::Back, kit::CSC_NAVIGATEBACK},
          std::pair{QWebEnginePage::Forward, kit::CSC_NAVIGATEFORWARD}}) {
        QAction* qaction = m_page->action(action);
        connect(qaction, &QAction::changed, this, [this, qaction, id = command] {
            if (kit::CWebBrowserEventHandler* handler = Handler()) {
                handler->CommandStateChange(id, qaction->isEnabled() ? kit::VARIANT_TRUE
                                                                     : kit::VARIANT_FALSE);
            }
        });
    }
    // The page to offer again if the page's process keeps dying: the last one of the site's.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_shapeFramesLeft = kShapeFramesPerPage;
        if (m_page->url().scheme() != u"data" && !m_page->url().isEmpty()) {
            m_lastAddress = m_page->url();
        }
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    OnPageProcessGone();
                }
            });
    m_view->installEventFilter(this);
    for (QObject* child : m_view->children()) {
        WatchChild(child);
        WatchFrames(child);
    }
    if (m_pendingPos.isValid()) {
        m_view->setGeometry(m_pendingPos);
    }
    m_view->setVisible(m_pendingVisible);
    for (const QUrl& url : std::exchange(m_pendingLoads, {})) {
        m_page->load(url);
    }
}

QtBrowser::~QtBrowser() {
    if (m_view != nullptr) {
        delete m_view.data();
    }
}

kit::CWebBrowserEventHandler* QtBrowser::Handler() const {
    return m_control.GetWebBrowserEventHandler();
}

void QtBrowser::Navigate(const kit::CDuiString& url) {
    if (m_view != nullptr) {
        m_page->load(QUrl(ToQString(url)));
    } else {
        m_pendingLoads.emplace_back(ToQString(url));
    }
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

void QtBrowser::Refresh(int level) {
    if (m_view != nullptr) {
        m_page->triggerAction(level == 3 ? QWebEnginePage::ReloadAndBypassCache
                                         : QWebEnginePage::Reload);
    }
}

kit::CDuiString QtBrowser::GetTitle() const {
    if (m_view == nullptr) {
        return {};
    }
    // Qt answers the address while a document has no title of its own.
    const QString title = m_page->title();
    return title == m_page->url().toString() || title == m_page->url().toDisplayString()
               ? kit::CDuiString()
               : FromQString(title);
}

void QtBrowser::OnLoadFinished(bool ok) {
    if (!ok || m_view == nullptr) {
        return;
    }
    m_page->runJavaScript(QString::fromLatin1(kPageStyle));
    if (auto* window = dynamic_cast<kit::NativeWindow*>(m_view->window())) {
        window->ScheduleKeyedShape();
    }
    if (kit::CWebBrowserEventHandler* handler = Handler()) {
        kit::BrowserFrame frame{true};
        kit::CDuiString url = FromQString(m_page->url().toString());
        handler->NavigateComplete2(&frame, url, m_control.GetName().GetData());
    }
}

// The page's process crashed or was killed: the page comes back by itself, unless it keeps going
// down, in which case the player gets a page to try again from.
void QtBrowser::OnPageProcessGone() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_pageProcessLosses,
                  [now](auto when) { return now - when > kPageProcessLossWindow; });
    m_pageProcessLosses.push_back(now);
    QPointer<QtWebPage> page(m_page);
    if (m_pageProcessLosses.size() <= kPageProcessReloads) {
        QTimer::singleShot(kReloadDelay, this, [page] {
            if (page != nullptr) {
                page->triggerAction(QWebEnginePage::Reload);
            }
        });
        return;
    }
    const QString address = m_lastAddress.toString(QUrl::FullyEncoded);
    QTimer::singleShot(kReloadDelay, this, [this, page, address] {
        if (page != nullptr) {
            m_ownPageLoading = true;
            page->setHtml(QString::fromUtf8(kRetryPage).arg(address.toHtmlEscaped()));
        }
    });
}

void QtBrowser::OnNewWindow(QWebEngineNewWindowRequest& request) {
    kit::VARIANT_BOOL cancel = kit::VARIANT_FALSE;
    const kit::CDuiString url = FromQString(request.requestedUrl().toString());
    if (kit::CWebBrowserEventHandler* handler = Handler()) {
        handler->NewWindow3(nullptr, cancel, 0, FromQString(m_page->url().toString()), url);
    }
    // The page never gets a window of ours: web addresses go to the user's own browser.
    const QString scheme = request.requestedUrl().scheme().toLower();
    if (cancel != kit::VARIANT_TRUE && (scheme == u"http" || scheme == u"https") &&
        kit::GetShell() != nullptr) {
        kit::GetShell()->Open(url);
    }
}

void QtBrowser::OnContextMenu(const QPoint& pos) {
    kit::CWebBrowserEventHandler* handler = Handler();
    kit::POINT pt{pos.x(), pos.y()};
    if (handler != nullptr && handler->ShowContextMenu(0, &pt, nullptr, nullptr) == kit::S_OK) {
        return; // the host shows no menu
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
    if (auto* window = dynamic_cast<kit::NativeWindow*>(m_window.data())) {
        window->ScheduleKeyedShape(std::chrono::milliseconds(0));
    }
}

bool QtBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == m_view) {
        WatchChild(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::ChildPolished && watched == m_view) {
        WatchFrames(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::KeyPress) {
        if (kit::CWebBrowserEventHandler* handler = Handler()) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            kit::BrowserKey key{keyEvent->key(), static_cast<std::uint32_t>(keyEvent->modifiers()),
                                FromQString(keyEvent->text())};
            if (handler->TranslateAccelerator(&key, nullptr, 0) == kit::S_OK) {
                return true; // the host took the key
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qtplatform
