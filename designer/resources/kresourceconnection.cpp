/*
 * Moves whole frames over a borrowed socket by waiting on it directly, with no event loop needed.
 * A failed send() leaves the socket for the caller to drop, whereas a failed receive() aborts it.
 */
#include "kresourceconnection.h"

#include <QTcpSocket>

namespace {

// Writes all of `bytes`, each write followed by a wait of up to `waitMs`.
bool writeAll(QTcpSocket *socket, const QByteArray &bytes, int waitMs)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = socket->write(bytes.constData() + written, bytes.size() - written);
        if (now < 0)
            return false;
        written += now;
        // Each wait starts anew after progress, so a slow peer that keeps taking bytes is not cut
        // off.
        while (socket->bytesToWrite() > 0) {
            if (!socket->waitForBytesWritten(waitMs))
                return false;
        }
    }
    return true;
}

} // namespace

KResourceConnection::KResourceConnection(QTcpSocket *socket, int waitMs)
    : m_socket(socket)
    , m_waitMs(waitMs)
{
}

bool KResourceConnection::send(quint16 code, const QByteArray &payload)
{
    return m_socket->state() == QAbstractSocket::ConnectedState
           && writeAll(m_socket, KResourceFrame::head(code, payload.size()), m_waitMs)
           && writeAll(m_socket, payload, m_waitMs);
}

bool KResourceConnection::receive(KResourceFrame::Frame &frame)
{
    while (!m_reader.takeFrame(frame)) {
        // Waiting reacts only to new arrivals, so bytes already in the socket must be read first
        // or they could sit there until the timeout.
        if (m_reader.isBroken() || (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(m_waitMs))) {
            m_socket->abort();
            m_reader.clear();
            return false;
        }
        m_reader.append(m_socket->readAll());
    }
    return true;
}
