/*
 * A signal handler writes the signal number as one byte into a socket pair; a QSocketNotifier on
 * the other end then runs drain(), which emits signalReceived() from the event loop. A plain
 * handler gets no object pointer, so the descriptors and previous handlers are globals, owned by
 * the one watcher whose m_installed is true.
 */
#include "Platform/Foundation/TerminationSignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// Written from the signal handler, so plain ints: nothing else is async-signal-safe.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;
struct sigaction g_previousTerm;
struct sigaction g_previousInt;

void handleSignal(int signalNumber)
{
    // write() may change errno under the code that was interrupted.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_writeFd >= 0) [[maybe_unused]]
        auto written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject *parent) : QObject(parent)
{
    if (g_readFd >= 0)
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    // Stored before the handlers go in, so the first signal already finds a descriptor.
    g_readFd = fds[0];
    g_writeFd = fds[1];

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_previousTerm);
    ::sigaction(SIGINT, &action, &g_previousInt);

    m_notifier = std::make_unique<QSocketNotifier>(g_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    m_installed = true;
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    // A watcher that did not install must leave the globals to the one that did.
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    ::sigaction(SIGINT, &g_previousInt, nullptr);
    m_notifier.reset();
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

void TerminationSignalWatcher::drain()
{
    unsigned char buffer[16];
    for (;;) {
        // The socket is non-blocking, so once it is empty read() returns -1 and ends the loop.
        const ssize_t count = ::read(g_readFd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT signalReceived(buffer[i]);
    }
}

} // namespace Platform
