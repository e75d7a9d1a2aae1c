/*
 * Plays a serial device on a pseudo terminal. The constructor opens both ends and starts a thread
 * that gathers bytes into a frame, records it, asks the responder and writes the reply. Only the
 * request list is shared with the test's thread under the lock. If the terminal can't be opened,
 * no thread starts and isValid() is false.
 */
#include "ptypeer.h"

#include "linepace.h"

#include <QMutexLocker>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A frame ends when the line stays quiet this long.
constexpr int quietGapMs = 15;
constexpr int idlePollMs = 20;

} // namespace

PtyPeer::PtyPeer(Responder responder, int characterTimeUs)
    : m_responder(std::move(responder))
    , m_characterTimeUs(characterTimeUs)
{
    char name[256] = {};
    termios raw = {};
    // Raw mode keeps the terminal from echoing or translating bytes, which would corrupt binary
    // frames.
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    m_thread = std::thread([this] {
        if (m_characterTimeUs > 0)
            keepPaceLikeALine();
        serve();
    });
}

PtyPeer::~PtyPeer()
{
    // The thread must end before the descriptors it polls are closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

QList<QByteArray> PtyPeer::requests() const
{
    QMutexLocker locker(&m_lock);
    return m_requests;
}

void PtyPeer::serve()
{
    QByteArray frame;
    while (!m_stop) {
        pollfd descriptor = {m_master, POLLIN, 0};
        // While a frame is gathering, a timeout means it is complete; otherwise it just gives the
        // loop a chance to see m_stop.
        const int ready = ::poll(&descriptor, 1, frame.isEmpty() ? idlePollMs : quietGapMs);
        if (ready > 0 && (descriptor.revents & POLLIN)) {
            char buffer[512];
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count > 0)
                frame.append(buffer, int(count));
            continue;
        }
        if (frame.isEmpty())
            continue;
        {
            // Held for the append only, so requests() needn't wait for the responder or a slow
            // send.
            QMutexLocker locker(&m_lock);
            m_requests.append(frame);
        }
        send(m_responder(frame));
        frame.clear();
    }
}

void PtyPeer::send(const QByteArray &reply) const
{
    if (m_characterTimeUs == 0) {
        if (!reply.isEmpty())
            (void)::write(m_master, reply.constData(), size_t(reply.size()));
        return;
    }
    for (const char byte : reply) {
        ::usleep(useconds_t(m_characterTimeUs));
        (void)::write(m_master, &byte, 1);
    }
}
