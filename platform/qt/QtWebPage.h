// The page of a browser: reports every navigation and dialog before it happens, and obeys the
// answer; and the hidden page that stands in for a blank window a page opens.
#pragma once

#include <QPointer>
#include <QString>
#include <QWebEnginePage>

#include <optional>

class QWebEngineSettings;

namespace qtplatform {

class QtBrowser;

// What every page of the launcher's is denied whatever it asks: the engine's own error pages, and
// addresses of other programs' schemes but from the user's click.
void RestrictSettings(QWebEngineSettings* settings);

// A page may outlive its browser for a moment (a dialog of its own was up as the window went):
// then it refuses everything. A spare page, made before its browser, goes nowhere but to a blank
// document until a browser adopts it.
class QtWebPage final : public QWebEnginePage {
public:
    QtWebPage(QWebEngineProfile* profile, QtBrowser* browser);
    QtBrowser* Browser() { return m_browser; }
    void Adopt(QtBrowser& browser);
    bool BlankShown() const { return m_blankShown; }
    // Sound before the user's first click or key, or the engine's rule; written only on a change.
    void SetSoundUnasked(bool unasked);
    // Whether scripts may read and write the clipboard; written only on a change.
    void SetClipboardAllowed(bool allowed);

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
    std::optional<bool> m_clipboardAllowed;
};

// A blank window a page opened from a click: never shown, it passes on the first real address
// the page gives it, then goes.
class BlankWindowPage final : public QWebEnginePage {
public:
    BlankWindowPage(QWebEngineProfile* profile, QtBrowser& opener, QString from);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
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

} // namespace qtplatform
