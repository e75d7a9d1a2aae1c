#ifndef KRESOURCECONNECTION_H
#define KRESOURCECONNECTION_H

#include "kresourceframe.h"

class QTcpSocket;

// Blocking frame exchange over a connected socket, for the peers of the
// resource server: each write and each arrival waits at most `waitMs`.
class KResourceConnection
{
public:
    KResourceConnection(QTcpSocket *socket, int waitMs);

    // Writes the head, then the payload piece after piece; false when a
    // write fails or its wait runs out.
    bool send(quint16 code, const QByteArray &payload);
    // Waits for one whole frame. False when the peer stays silent for the
    // wait, leaves, or announces a length no frame has; the connection is
    // aborted then, since the bytes still on their way are of no use.
    bool receive(KResourceFrame::Frame &frame);

private:
    QTcpSocket *m_socket;
    int m_waitMs;
    KResourceFrame::Reader m_reader;
};

#endif // KRESOURCECONNECTION_H
