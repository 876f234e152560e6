// The Qt platform for a launcher process: application object, window system, dialogs, pictures,
// shell, the running executable.
#include "kit/platform/Platform.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/Module.h"
#include "kit/platform/NotificationArea.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/platform/Shell.h"
#include "kit/platform/WindowSystem.h"
#include "platform/posix/PosixModule.h"
#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtPictureDecoder.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt's notes about its environment are not the launcher's to print; real failures still are.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "microclient: %s\n", qPrintable(message));
    }
}

class QtSession final : public kit::PlatformSession {
public:
    QtSession() : m_app(m_argc, m_argv) {
        QApplication::setQuitOnLastWindowClosed(false);
        kit::SetDialogs(&m_dialogs);
        kit::SetPictureDecoder(&m_decoder);
        kit::SetWindowSystem(&m_windows);
        kit::SetShell(&m_shell);
        kit::SetBrowserHost(&m_browsers);
        kit::SetNotificationArea(&m_notificationArea);
        kit::SetModule(&m_module);
    }
    ~QtSession() override {
        kit::SetModule(nullptr);
        kit::SetNotificationArea(nullptr);
        kit::SetBrowserHost(nullptr);
        kit::SetShell(nullptr);
        kit::SetWindowSystem(nullptr);
        kit::SetPictureDecoder(nullptr);
        kit::SetDialogs(nullptr);
    }

private:
    // Qt is given a fixed argument list: no command-line argument changes anything.
    int m_argc = 1;
    char m_name[12] = "microclient";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app;
    qtplatform::QtDialogs m_dialogs;
    qtplatform::QtPictureDecoder m_decoder;
    qtplatform::QtWindowSystem m_windows;
    qtplatform::QtShell m_shell;
    qtplatform::QtBrowserHost m_browsers{m_windows};
    qtplatform::QtNotificationArea m_notificationArea{m_windows};
    posixplatform::PosixModule m_module;
};

} // namespace

namespace kit {

std::unique_ptr<PlatformSession> StartPlatform() {
    qInstallMessageHandler(KeepQtQuiet);
    // The web engine shares its graphics contexts with the windows; this must precede the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Only the engine's fatal errors reach standard error: the launcher prints no notes of its own.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --log-level=3");
    }
    return std::make_unique<QtSession>();
}

} // namespace kit
