/*
 * Carries termination signals from a handler to ordinary code through a pipe. The constructor
 * opens the pipe and installs the handler, which writes one byte per signal; Take empties the pipe
 * when the event loop finds it readable. The handler reaches the pipe through a global, which is
 * why only one object may exist at a time.
 */
#include "platform/posix/TerminationSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace posixplatform {
namespace {

// The pipe's writing end, for the handler; -1 while no object watches.
volatile sig_atomic_t g_write = -1;

void OnSignal(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe drops the byte: enough are waiting to end the program already.
    [[maybe_unused]] const ssize_t written = write(g_write, &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals() {
    int ends[2];
    // Non-blocking at both ends: the handler must not wait on a full pipe, nor Take on an empty
    // one.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_read = ends[0];
    m_write = ends[1];
    // Set before the handlers go in, so that the first signal finds the pipe.
    g_write = m_write;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &m_previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (m_read < 0) {
        return;
    }
    // The handlers go before the pipe closes; otherwise a late signal could write to a closed or
    // reused descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    g_write = -1;
    close(m_read);
    close(m_write);
}

std::vector<int> TerminationSignals::Take() {
    std::vector<int> signals;
    unsigned char buffer[16];
    for (;;) {
        const ssize_t count = read(m_read, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        signals.insert(signals.end(), buffer, buffer + count);
    }
    return signals;
}

} // namespace posixplatform
