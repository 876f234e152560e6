// One web view over a browser control's rectangle, reporting to the control's event handler.
#pragma once

#include "kit/control/CWebBrowserEventHandler.h"
#include "kit/platform/BrowserHost.h"

#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <utility>
#include <vector>

namespace qtplatform {

class QtBrowser;

// The page: asks the handler before every navigation, and about new windows.
class QtWebPage final : public QWebEnginePage {
public:
    QtWebPage(QWebEngineProfile* profile, QtBrowser& browser);
    QtBrowser& Browser() { return m_browser; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QtBrowser& m_browser;
};

class QtBrowserHost;

// The first browser of a run starts the web engine, which takes a while: its view is made once the
// shown windows have painted their first frame, so the skinned windows never wait for the engine.
class QtBrowser final : public QObject, public kit::IBrowser {
public:
    QtBrowser(QWidget* window, QtBrowserHost& host, kit::CWebBrowserUI& control);
    ~QtBrowser() override;

    void Navigate(const kit::CDuiString& url) override;
    void SetPos(const kit::RECT& rc) override;
    void SetVisible(bool visible) override;
    void Refresh(int level) override;
    kit::CDuiString GetTitle() const override;

    kit::CWebBrowserEventHandler* Handler() const;
    // True once for the page the browser shows of its own accord (the retry page), which the
    // handler is not asked about.
    bool TakeOwnPageLoad() { return std::exchange(m_ownPageLoading, false); }
    kit::CWebBrowserUI& Control() { return m_control; }
    QWebEngineView* View() { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeView();
    void MakeViewAfterFirstFrame(int triesLeft);
    void OnLoadFinished(bool ok);
    void OnPageProcessGone();
    void OnNewWindow(class QWebEngineNewWindowRequest& request);
    void OnContextMenu(const QPoint& pos);
    void WatchChild(QObject* child);
    void WatchFrames(QObject* child);
    void OnFrameDrawn();

    kit::CWebBrowserUI& m_control;
    QPointer<QWidget> m_window;
    QtBrowserHost& m_host;
    // What the browser is told before its view exists.
    QRect m_pendingPos;
    bool m_pendingVisible = true;
    std::vector<QUrl> m_pendingLoads;
    QPointer<QWebEngineView> m_view;
    QtWebPage* m_page = nullptr;
    bool m_ownPageLoading = false;

    // How many more of the engine's frames retake a colour-keyed window's shape at once: the
    // first ones of each page, so that it shows as soon as it is drawn.
    int m_shapeFramesLeft = 0;

    QUrl m_lastAddress;
    // When the page's process went away lately: it is reloaded a few times, then a retry page.
    std::vector<std::chrono::steady_clock::time_point> m_pageProcessLosses;
};

} // namespace qtplatform
