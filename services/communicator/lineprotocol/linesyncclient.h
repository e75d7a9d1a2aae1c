#ifndef LINESYNCCLIENT_H
#define LINESYNCCLIENT_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>

#include <functional>

// A tag client's side of the line protocol on a socket end borrowed from
// a link (CommunicatorInterface::allocSocket). Strictly one request at a
// time: send a line, then wait for the response with the same sequence
// number; lines of other numbers (late answers) are skipped.
//
// One client per end, used by one thread. The end is not closed here.
class LineSyncClient
{
public:
    explicit LineSyncClient(int socketEnd, int timeoutMs = 3000);

    bool isValid() const { return m_socket >= 0; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Sequence number of the last request; numbers run from 1 to 65535.
    quint16 lastSequence() const { return m_sequence; }

    // Write, with the value read back into the link's observers.
    bool write(const CommunicatorCommand &command, const QByteArray &data);
    bool writeOnly(const CommunicatorCommand &command, const QByteArray &data);
    // Empty on failure.
    QByteArray read(const CommunicatorCommand &command);
    // One value per command, or false.
    bool multiRead(const QList<CommunicatorCommand> &commands, QList<QByteArray> &values);
    bool multiWrite(const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data);
    bool multiWriteOnly(const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data);
    // Copies the sources' bytes into the destinations: from the link's
    // value cache with write-back, or straight from the device without.
    bool blockMove(const QList<CommunicatorCommand> &sources, const QList<CommunicatorCommand> &destinations);
    bool blockMoveDirect(const QList<CommunicatorCommand> &sources, const QList<CommunicatorCommand> &destinations);

private:
    using Packer = std::function<int(char *, int, quint16)>;
    using Checker = std::function<int(const QByteArray &, quint16)>;

    // Sends the packed request and waits for its answer; the checker's
    // result (0 on success), or -5 when none came in time.
    int exchange(const Packer &pack, const Checker &check);
    bool sendRequest(const Packer &pack);
    quint16 nextSequence();

    int m_socket;
    int m_timeoutMs;
    quint16 m_sequence = 0;
    QByteArray m_buffer;
};

#endif // LINESYNCCLIENT_H
