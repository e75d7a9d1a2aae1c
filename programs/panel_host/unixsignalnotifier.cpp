#include "unixsignalnotifier.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int HandledSignals[] = {SIGINT, SIGTERM};

// [0] written by the handler, [1] read in the Qt thread.
int s_sockets[2] = {-1, -1};

} // namespace

UnixSignalNotifier::UnixSignalNotifier(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_sockets) != 0) {
        qWarning("UnixSignalNotifier: no socket pair, signals keep their default actions");
        return;
    }
    m_notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalNotifier::readSignal);
    struct sigaction action = {};
    action.sa_handler = &UnixSignalNotifier::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : HandledSignals)
        sigaction(signalNumber, &action, nullptr);
}

UnixSignalNotifier::~UnixSignalNotifier()
{
    restoreDefaults();
    for (int &socket : s_sockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void UnixSignalNotifier::handle(int signalNumber)
{
    const char number = char(signalNumber);
    // Nothing to do when the pair is full: a signal is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &number, 1);
    // Both are safe in a signal handler.
    restoreDefaults();
    ::alarm(StuckSeconds);
}

void UnixSignalNotifier::readSignal()
{
    char number = 0;
    if (::read(s_sockets[1], &number, 1) != 1)
        return;
    // Taken in time: the shut-down runs, and a second signal still ends it.
    ::alarm(0);
    emit received(int(number));
}

void UnixSignalNotifier::restoreDefaults()
{
    for (int signalNumber : HandledSignals)
        std::signal(signalNumber, SIG_DFL);
}
