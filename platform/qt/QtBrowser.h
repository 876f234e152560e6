// One web view over a browser control's rectangle: reports what its page does to the control's
// events, and does what it is told.
#pragma once

#include "kit/platform/BrowserHost.h"
#include "platform/qt/QtWebPage.h"

#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace qtplatform {

class QtBrowserHost;
class QtNativeWindow;

// The first browser of a run starts the web engine, which takes a while: its view is made once the
// shown windows have painted their first frame, so the skinned windows never wait for the engine.
// A later browser's page starts at once; its window's first frame waits (briefly) for the page's
// first request, and the view joins after that frame.
class QtBrowser final : public QObject, public kit::IBrowser {
public:
    QtBrowser(QtNativeWindow& window, QtBrowserHost& host, kit::IBrowserEvents& events);
    ~QtBrowser() override;

    void Navigate(const kit::CDuiString& url) override;
    void LoadHtml(const kit::CDuiString& html) override;
    void SetPos(const kit::RECT& rc) override;
    void SetVisible(bool visible) override;
    void Refresh(kit::RefreshLevel level) override;
    void SetScrollBars(bool shown) override;
    void RunScript(const kit::CDuiString& script) override;
    kit::CDuiString GetTitle() const override;
    void NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) override;
    void ExitFullscreen() override;
    void OfferFullscreen(bool offered) override;
    // The page's sound and clipboard rules, as the control says for the main frame's next
    // address.
    void ApplyPageRules(const QUrl& url);

    // The main frame is on its way to a new address; userGesture when the user's click or key
    // started it.
    void OnMainFrameAccepted(const QUrl& url, bool userGesture);

    kit::IBrowserEvents& Events() { return m_events; }
    // Whether the user clicked or typed in the view a moment ago.
    bool UserActedJustNow() const;
    // Shows the page's dialog when the control allows it, and waits for the player's answer while
    // everything else goes on; false (dismissed) when it is not shown.
    bool RunDialog(kit::PageDialog kind, const QString& message, const QString& defaultText,
                   QString* result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page, which works without a view, and the view that shows it.
    void MakePage();
    void AttachView();
    // Runs now when the page exists, else once it is made.
    void WithPage(std::function<void(QtWebPage&)> action);
    void OnLoadFinished(bool ok);
    void OnContextMenu(const QPoint& pos);
    void WatchChild(QObject* child);
    void WatchFrames(QObject* child);
    void OnFrameDrawn();
    void ScheduleWindowShape(std::chrono::milliseconds delay);
    void AnswerPermissions();
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void OnNewWindow(QWebEngineNewWindowRequest& request);
    void CheckEngineAddress(const QUrl& reported);

    QPointer<QtNativeWindow> m_window;
    QtBrowserHost& m_host;
    kit::IBrowserEvents& m_events;
    // What the browser is told before its view exists.
    QRect m_pendingPos;
    bool m_pendingVisible = true;
    bool m_scrollBars = true;
    bool m_navigated = false;    // told to go anywhere yet
    bool m_adoptedSpare = false; // its page is the host's spare, not yet at its first address
    bool m_pageFullscreen = false;
    bool m_navigationByUser = false; // the main frame's latest navigation came from a click or key
    bool m_fullscreenOffered = false;
    std::vector<std::function<void(QtWebPage&)>> m_pending;
    QPointer<QWebEngineView> m_view;
    QPointer<QWidget> m_surfaceKeeper; // until the view joins
    QtWebPage* m_page = nullptr;

    // How many more of the engine's frames retake a colour-keyed window's shape at once: the
    // first ones of each page, so that it shows as soon as it is drawn.
    int m_shapeFramesLeft = 0;

    kit::UserActivation m_activation;
    QTimer* m_later = nullptr;
    QUrl m_laterUrl;
    // The loop that waits for a dialog of the page's, while one is up.
    QEventLoop* m_dialogLoop = nullptr;
};

} // namespace qtplatform
