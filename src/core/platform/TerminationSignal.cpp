/*
 * Turns SIGTERM into the received signal on the event loop. The constructor opens a nonblocking
 * socket pair, installs a handler that writes one byte to its write end, and has a socket notifier
 * watch the read end. The destructor puts back the handling saved in g_previous and closes both
 * ends.
 */
#include "platform/TerminationSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "utils/LogA.h"

namespace {

// The handler may only do what is safe in a signal handler: one write to a socket whose other end
// the event loop watches.
int g_writeFd = -1;
struct sigaction g_previous {};

void onSignal(int) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    int fds[2];
    // While another object lives, g_writeFd is already set, so this one installs nothing and
    // SIGTERM keeps the first object's handling.
    if (g_writeFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        LogA::w(QStringLiteral("SIGTERM will end the program without its usual end"));
        return;
    }
    _readFd = fds[0];
    g_writeFd = fds[1];
    _notifier = new QSocketNotifier(_readFd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Reads until the socket is empty, so several signals that arrive close together give one
        // received, and the notifier is not woken again by the same bytes.
        while (::read(_readFd, bytes, sizeof bytes) > 0) {
        }
        LogA::i(QStringLiteral("SIGTERM received; the program ends"));
        Q_EMIT received();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_previous);
}

TerminationSignal::~TerminationSignal() {
    if (_readFd < 0) return;
    ::sigaction(SIGTERM, &g_previous, nullptr);
    delete _notifier;
    ::close(g_writeFd);
    ::close(_readFd);
    g_writeFd = -1;
}
