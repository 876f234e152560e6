// One web view over a browser control's rectangle: reports what its page does to the control's
// events, and does what it is told.
#pragma once

#include "kit/platform/BrowserHost.h"

#include <QElapsedTimer>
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

class QtBrowser;
class QtBrowserHost;
class QtNativeWindow;

// The page: reports every navigation and dialog before it happens, and obeys the answer. A page
// may outlive its browser for a moment (a dialog of its own was up as the window went): then it
// refuses everything. A spare page, made before its browser, goes nowhere but to a blank document
// until a browser adopts it.
class QtWebPage final : public QWebEnginePage {
public:
    QtWebPage(QWebEngineProfile* profile, QtBrowser* browser);
    QtBrowser* Browser() { return m_browser; }
    void Adopt(QtBrowser& browser);
    bool BlankShown() const { return m_blankShown; }
    // Sound before the user's first click or key, or the engine's rule; written only on a change.
    void SetSoundUnasked(bool unasked);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    QPointer<QtBrowser> m_browser;
    bool m_spare = false;
    bool m_blankShown = false; // as a spare, its blank start is in
    std::optional<bool> m_soundUnasked;
};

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
    void Refresh(int level) override;
    void SetScrollBars(bool shown) override;
    void RunScript(const kit::CDuiString& script) override;
    kit::CDuiString GetTitle() const override;
    void NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) override;
    void ExitFullscreen() override;
    void OfferFullscreen(bool offered) override;
    // Lets the page's sound start unasked, or keeps the engine's rule, as the control says for
    // the main frame's next address.
    void ApplySoundRule(const QUrl& url);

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
    void MakeViewAfterFirstFrame(int triesLeft);
    void HoldFrameForFirstRequest();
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
    bool m_fullscreenOffered = false;
    std::vector<std::function<void(QtWebPage&)>> m_pending;
    QPointer<QWebEngineView> m_view;
    QPointer<QWidget> m_surfaceKeeper; // until the view joins
    QtWebPage* m_page = nullptr;

    // How many more of the engine's frames retake a colour-keyed window's shape at once: the
    // first ones of each page, so that it shows as soon as it is drawn.
    int m_shapeFramesLeft = 0;

    QElapsedTimer m_lastUserInput;
    QTimer* m_later = nullptr;
    QUrl m_laterUrl;
    // The loop that waits for a dialog of the page's, while one is up.
    QEventLoop* m_dialogLoop = nullptr;
};

} // namespace qtplatform
