/*
 * Plays the device side of a socket pair for tests: a script on its own thread takes request lines
 * from the server end and sends back raw bytes, while the code under test uses the client end.
 */
#include "linkpeer.h"
#include "ksockettools.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LinkPeer::LinkPeer()
{
    int ends[2];
    if (KCreateSocketPair(ends) == 0) {
        m_clientEnd = ends[0];
        m_serverEnd = ends[1];
        KSetNonBlockingMode(m_clientEnd, true);
    }
}

LinkPeer::~LinkPeer()
{
    // The script uses the server end, so its thread has to finish before that end is closed.
    join();
    closeEnd();
    if (m_clientEnd >= 0)
        KCloseSocket(m_clientEnd);
}

void LinkPeer::run(std::function<void(LinkPeer &)> script)
{
    join();
    m_thread = std::thread([this, script] { script(*this); });
}

void LinkPeer::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray LinkPeer::nextRequest(int ms)
{
    for (;;) {
        const int end = m_pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            return line;
        }
        // The limit holds for each wait, so a request that arrives in pieces may take longer in
        // all.
        pollfd readable{m_serverEnd, POLLIN, 0};
        if (::poll(&readable, 1, ms) <= 0)
            return QByteArray();
        char buffer[4096];
        const ssize_t received = ::recv(m_serverEnd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return QByteArray();
        m_pending.append(buffer, int(received));
    }
}

void LinkPeer::send(const QByteArray &bytes)
{
    KSendAll(m_serverEnd, bytes.constData(), bytes.size());
}

void LinkPeer::closeEnd()
{
    if (m_serverEnd >= 0)
        KCloseSocket(m_serverEnd);
    m_serverEnd = -1;
}

int LinkPeer::codeOf(const QByteArray &line)
{
    return line.left(2).toInt(nullptr, 16);
}

quint16 LinkPeer::sequenceOf(const QByteArray &line)
{
    // Characters 3 to 6 are the number in hexadecimal: 00FF gives 255.
    return quint16(line.mid(3, 4).toUInt(nullptr, 16));
}
