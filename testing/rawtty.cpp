/*
 * Wraps one terminal descriptor, -1 while closed, with blocking writes and reads that end on
 * silence.
 */
#include "rawtty.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RawTty::~RawTty()
{
    close();
}

bool RawTty::open(const QString &path)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    if (m_fd < 0)
        return false;
    // Without raw mode the terminal would hold input back until a line end and translate some
    // bytes.
    termios mode;
    if (::tcgetattr(m_fd, &mode) == 0) {
        ::cfmakeraw(&mode);
        ::tcsetattr(m_fd, TCSANOW, &mode);
    }
    return true;
}

void RawTty::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RawTty::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    // write() may take only part of the bytes; the loop sends the rest.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray RawTty::receive(int count, int quietMs)
{
    QByteArray received;
    pollfd readable{m_fd, POLLIN, 0};
    // The wait starts anew for each chunk, so quietMs limits a gap, not the whole call. A chunk
    // may overshoot: with count 4 and 10 bytes waiting, all 10 can come back.
    while (received.size() < count && ::poll(&readable, 1, quietMs) > 0) {
        char buffer[1024];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, int(n));
    }
    return received;
}

QByteArray RawTty::drain(int quietMs)
{
    return receive(1 << 20, quietMs);
}
