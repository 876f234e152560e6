// The requests to end that a desktop sends a program (SIGTERM when the session ends or the system
// shuts down, SIGHUP when its terminal goes, SIGINT for Ctrl+C), turned into bytes on a pipe that
// the event loop reads: the handler only writes the signal's number, which is safe inside it.
#pragma once

#include <csignal>
#include <iterator>
#include <vector>

namespace posixplatform {

class TerminationSignals {
public:
    // Installs the handlers; one object at a time. Without a pipe, the signals keep what they did.
    TerminationSignals();
    // Puts the previous handlers back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The end to watch for reading; -1 when the signals could not be caught.
    int ReadDescriptor() const { return m_read; }
    // The signals that arrived since the last call, oldest first.
    std::vector<int> Take();

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    int m_read = -1;
    int m_write = -1;
    struct sigaction m_previous[std::size(kSignals)]{};
};

} // namespace posixplatform
