// The Qt platform for a launcher process: application object, window system, dialogs, pictures,
// shell, the running executable.
#include "kit/platform/Platform.h"

#include "kit/platform/InstalledServices.h"
#include "kit/window/ScreenFit.h"
#include "platform/posix/PosixModule.h"
#include "platform/posix/ScaleRestart.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtDiagnostics.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtDisplayChoice.h"
#include "platform/qt/QtInputMethodFocus.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtPictureDecoder.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Time for a dismissed dialog's loop to return before the windows are closed.
constexpr std::chrono::milliseconds kModalUnwindDelay{50};

// Where every message of the launcher's ends on Linux, one line on standard error, whether the
// kit's diagnostics or Qt's own reported it. Qt's notes about its environment are not the
// launcher's to print; real failures still are, and so is what the launcher's own categories report
// (their rules already chose what passes).
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qtplatform::IsLauncherCategory(context.category)) {
        std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(message));
    } else if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", kit::kLauncherDiagnostics.data(), qPrintable(message));
    }
}

class QtSession final : public kit::PlatformSession {
public:
    explicit QtSession(std::string_view clientName)
        : m_name(NamedArguments(clientName)), m_app(m_argc, m_argv) {
        // The window class (WM_CLASS), the Wayland app id and startup notification all name it.
        QGuiApplication::setDesktopFileName(QString::fromUtf8(m_name.data()));
        QApplication::setQuitOnLastWindowClosed(false);
        if (m_signals.ReadDescriptor() >= 0) {
            m_signalNotifier = std::make_unique<QSocketNotifier>(m_signals.ReadDescriptor(),
                                                                 QSocketNotifier::Read);
            QObject::connect(m_signalNotifier.get(), &QSocketNotifier::activated,
                             m_signalNotifier.get(), [this] { OnTerminationSignals(); });
        }
        // Qt has read the new scale: programs the launcher opens (the desktop's browser) get
        // the player's own.
        m_scaleFitted = posixplatform::TakeFittedScale();
    }
    void SetTerminationHandler(std::function<void()> handler) override {
        m_onTermination = std::move(handler);
    }

    void FitScaleTo(kit::SIZE windowSize) override {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (m_scaleFitted || screen == nullptr || QGuiApplication::platformName() != "xcb") {
            return;
        }
        const QRect area = screen->availableGeometry();
        const double ratio = screen->devicePixelRatio();
        const double fitting =
            kit::FittingPixelRatio(windowSize, {area.width(), area.height()}, ratio);
        if (fitting < ratio) {
            posixplatform::StartAgainAtScale(m_module.GetImagePath().ToUtf8(), m_argv, ratio,
                                             fitting);
        }
    }

private:
    // Ended as a quit the user chose, without asking: windows close, the web profile is written
    // and closed, the loop ends with exit code 0.
    void OnTerminationSignals() {
        if (!m_signals.Take().empty()) {
            EndAsAsked();
        }
    }
    void EndAsAsked() {
        // A question that is up is answered No and ends its own loop first, so that nothing
        // closes under the code that asked it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            QTimer::singleShot(kModalUnwindDelay, m_signalNotifier.get(), [this] { EndAsAsked(); });
            return;
        }
        if (m_onTermination) {
            m_onTermination();
        } else {
            m_windows.PostQuitMessage(0);
        }
    }

    // The program's name as Qt's only argument, and as the application's name.
    static std::vector<char> NamedArguments(std::string_view clientName) {
        std::vector<char> name(clientName.begin(), clientName.end());
        if (name.empty()) {
            const std::string_view fallback = "microclient";
            name.assign(fallback.begin(), fallback.end());
        }
        name.push_back('\0');
        QCoreApplication::setApplicationName(QString::fromUtf8(name.data()));
        return name;
    }

    // Qt is given a fixed argument list: no command-line argument changes anything.
    std::vector<char> m_name;
    int m_argc = 1;
    char* m_argv[2] = {m_name.data(), nullptr};
    QApplication m_app;
    qtplatform::InputMethodFieldWatch m_fieldWatch;
    qtplatform::QtTranslations m_translations{QLocale::system()};
    qtplatform::QtDialogs m_dialogs;
    qtplatform::QtPictureDecoder m_decoder;
    qtplatform::QtWindowSystem m_windows;
    qtplatform::QtShell m_shell;
    qtplatform::QtBrowserHost m_browsers{m_windows};
    qtplatform::QtNotificationArea m_notificationArea{m_windows};
    posixplatform::PosixModule m_module;
    qtplatform::QtDiagnostics m_diagnostics;
    // Installed after the services it names, taken out before they go.
    kit::InstalledServices m_installed{{&m_diagnostics, &m_dialogs, &m_decoder, &m_windows,
                                        &m_shell, &m_browsers, &m_notificationArea, &m_module}};
    posixplatform::TerminationSignals m_signals;
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
    std::function<void()> m_onTermination;
    bool m_scaleFitted = false; // this run is at a scale chosen to fit
};

} // namespace

namespace kit {

std::unique_ptr<PlatformSession> StartPlatform(std::string_view clientName) {
    // Reports of the start, before the session's services exist, go the same way as later ones.
    qInstallMessageHandler(KeepQtQuiet);
    static qtplatform::QtDiagnostics startDiagnostics;
    kit::SetDiagnostics(&startDiagnostics);
    if (!qtplatform::ChooseQtPlatform()) {
        return nullptr;
    }
    // The web engine shares its graphics contexts with the windows; this must precede the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Only the engine's fatal errors reach standard error: the launcher prints no notes of its own.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --log-level=3");
    }
    return std::make_unique<QtSession>(clientName);
}

} // namespace kit
