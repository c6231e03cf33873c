/*
 * Carries SIGTERM and SIGINT from the signal handler into the event loop over a socket pair. The
 * handler writes the signal number to end 0, and the notifier on end 1 runs readSignal, which
 * publishes it and quits. The pair is process-wide, so only one watcher may live at a time.
 */
#include "SignalWatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvane::server {

namespace {

// Process-wide; written from the signal handler, read by the main thread's notifier.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    // The write may change errno, which the interrupted code could be about to inspect.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // End 0 is non-blocking, so a full buffer drops the byte instead of hanging the handler.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, ::fcntl(g_pipe[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalWatcher::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_pipe[1], &byte, 1) != 1)
        return;
    m_lastSignal = byte;
    emit terminateRequested(byte);
    QCoreApplication::quit();
}

} // namespace norvane::server

#include "moc_SignalWatcher.cpp"
