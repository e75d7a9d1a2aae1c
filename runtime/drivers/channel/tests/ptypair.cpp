/*
 * Opens a pseudo-terminal pair and plays the device at its master end, while the code being tested
 * opens the slave by its path. Bytes go in and out through the master, and the line settings are
 * read there too.
 */
#include "ptypair.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[128] = {};
    // The slave descriptor is kept as well: on Linux, reading the master fails with EIO once no
    // slave is open, for instance between two opens by the channel.
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return;
    m_slavePath = QString::fromLocal8Bit(name);
    // Kept from the programs a test starts, which then show only what the
    // code under test left open.
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

termios PtyPair::lineSettings() const
{
    termios settings = {};
    ::tcgetattr(m_master, &settings);
    return settings;
}

speed_t PtyPair::outputSpeed() const
{
    const termios settings = lineSettings();
    return ::cfgetospeed(&settings);
}

void PtyPair::send(const QByteArray &bytes) const
{
    int sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::write(m_master, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (count <= 0)
            return;
        sent += int(count);
    }
}

QByteArray PtyPair::receive(int count, int timeoutMs) const
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < count) {
        // One time budget for the whole call; each poll gets only what is left of it.
        const int left = timeoutMs - int(timer.elapsed());
        pollfd watched = {m_master, POLLIN, 0};
        if (left <= 0 || ::poll(&watched, 1, left) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(m_master, buffer, size_t(qMin<int>(count - bytes.size(), sizeof buffer)));
        if (got <= 0)
            break;
        bytes.append(buffer, int(got));
    }
    return bytes;
}
