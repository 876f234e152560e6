#include "platform/qt/QtWebPage.h"

#include "platform/qt/QtAddresses.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtFrameRules.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <chrono>
#include <utility>

namespace qtplatform {
namespace {

// How long a blank window waits for the address its page gives it.
constexpr std::chrono::seconds kBlankWindowWait{60};

// The engine asks a leave-page question as a confirmation with this text of its own.
QString LeavePageQuestion() {
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

void RestrictSettings(QWebEngineSettings* settings) {
    settings->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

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
        SetClipboardAllowed(false);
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

void QtWebPage::SetClipboardAllowed(bool allowed) {
    if (m_clipboardAllowed == allowed) {
        return;
    }
    m_clipboardAllowed = allowed;
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, allowed);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, allowed);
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
    const bool accepted =
        m_browser->Events().OnNavigationRequested(EngineAddress(url), isMainFrame, userGesture);
    if (accepted && isMainFrame) {
        m_browser->OnMainFrameAccepted(url, userGesture);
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

BlankWindowPage::BlankWindowPage(QWebEngineProfile* profile, QtBrowser& opener, QString from)
    : QWebEnginePage(profile, &opener), m_opener(&opener), m_from(std::move(from)) {
    RestrictSettings(settings());
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    QTimer::singleShot(kBlankWindowWait, this, &QObject::deleteLater);
}

bool BlankWindowPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                                              bool isMainFrame) {
    if (!isMainFrame) {
        return false;
    }
    if (url.isEmpty() || url.toString() == QStringLiteral("about:blank")) {
        return true;
    }
    if (m_opener != nullptr && !m_done) {
        m_done = true;
        m_opener->Events().OnNewWindowAddressed(EngineAddress(url), FromQString(m_from));
    }
    deleteLater();
    return false;
}

} // namespace qtplatform
