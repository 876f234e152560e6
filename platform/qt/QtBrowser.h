// One web view over a browser control's rectangle, reporting to the control's event handler.
#pragma once

#include "kit/control/CWebBrowserEventHandler.h"
#include "kit/platform/BrowserHost.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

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

class QtBrowser final : public QObject, public kit::IBrowser {
public:
    QtBrowser(QWidget* window, QWebEngineProfile* profile, kit::CWebBrowserUI& control);
    ~QtBrowser() override;

    void Navigate(const kit::CDuiString& url) override;
    void SetPos(const kit::RECT& rc) override;
    void SetVisible(bool visible) override;
    void Refresh(int level) override;
    kit::CDuiString GetTitle() const override;

    kit::CWebBrowserEventHandler* Handler() const;
    kit::CWebBrowserUI& Control() { return m_control; }
    QWebEngineView* View() { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoadFinished(bool ok);
    void OnNewWindow(class QWebEngineNewWindowRequest& request);
    void OnContextMenu(const QPoint& pos);
    void WatchKeys();

    kit::CWebBrowserUI& m_control;
    QPointer<QWebEngineView> m_view;
    QtWebPage* m_page = nullptr;
    QObject* m_keyTarget = nullptr;
};

} // namespace qtplatform
