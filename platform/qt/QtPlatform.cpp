// The Qt platform for a launcher process: application object, window system, dialogs, pictures,
// shell; and the named instance lock.
#include "kit/platform/Platform.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/NotificationArea.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/platform/Shell.h"
#include "kit/platform/WindowSystem.h"
#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtPictureDecoder.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    }
    ~QtSession() override {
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
    qtplatform::QtBrowserHost m_browsers;
    qtplatform::QtNotificationArea m_notificationArea{m_windows};
};

class FileLock final : public kit::NamedLock {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { close(m_fd); }

private:
    int m_fd;
};

// Percent-encodes everything but letters, digits, '-' and '_', so that no name reaches outside
// the lock folder ("/", "..") and every name, the empty one too, is a valid file name.
std::string LockFileName(std::u16string_view name) {
    const std::string utf8 = kit::CDuiString(name).ToUtf8();
    std::string file = "instance-";
    for (const unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_') {
            file += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    return file + ".lock";
}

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

std::unique_ptr<NamedLock> OpenNamedLock(std::u16string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && runtime[0] == '/'
                             ? std::string(runtime) + "/microclient"
                             : "/tmp/microclient-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/" + LockFileName(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return nullptr;
    }
    // Shared and never waited on: a second copy takes it too and runs on.
    flock(fd, LOCK_SH | LOCK_NB);
    return std::make_unique<FileLock>(fd);
}

} // namespace kit
