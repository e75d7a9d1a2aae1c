/*
 * Plays the controller with plain file calls on one end of a pty pair. start() must succeed first,
 * since push() and answers() work on the descriptor it opens.
 */
#include "pushingcontroller.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PushingController::~PushingController()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PushingController::start()
{
    if (!m_pair.start()) {
        m_lastError = QStringLiteral("socat: ") + m_pair.lastError();
        return false;
    }
    // socat made both ends raw.
    m_fd = ::open(QFile::encodeName(m_pair.slaveSide()).constData(), O_RDWR | O_NOCTTY);
    if (m_fd < 0)
        m_lastError = QStringLiteral("cannot open ") + m_pair.slaveSide();
    return m_fd >= 0;
}

bool PushingController::push(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from there.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray PushingController::answers(int count, int quietMs)
{
    QByteArray received;
    pollfd readable{m_fd, POLLIN, 0};
    // The quiet time starts anew after each chunk, and the last chunk may bring more than `count`
    // bytes.
    while (received.size() < count && ::poll(&readable, 1, quietMs) > 0) {
        char buffer[64];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, int(n));
    }
    return received;
}
