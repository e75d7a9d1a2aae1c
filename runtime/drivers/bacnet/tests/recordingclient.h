/*
 * Takes the callbacks of an MS/TP node and records them for a test. A data frame goes to
 * OnRecieve, which stores a copy and the type of the source address and then calls answer;
 * MSTP_FrameRecieved stores a line of text. One mutex guards the three lists, and the getters
 * return copies, so a test can look while the node runs.
 */
#ifndef RECORDINGCLIENT_H
#define RECORDINGCLIENT_H

#include "bacnetmstpprotocoltransport.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <functional>

// The client above a node in tests: keeps what the node handed up (from
// the node's thread and the thread pool) and may answer requests at once.
class RecordingClient : public BACnet::MstpClient
{
public:
    struct Received
    {
        unsigned char source;
        QByteArray data;
    };
    // Called in the node's thread with each data frame.
    std::function<void(BACnet::BacnetMstpProtocolTransport *node, const Received &received)> answer;

    void OnRecieve(BACnet::BacnetMstpProtocolTransport *sender, unsigned char *buffer, int offset, int length,
                   QSharedPointer<BACnet::BacnetAddress> source) override
    {
        const Received received{source->adr.at(0),
                                QByteArray(reinterpret_cast<const char *>(buffer + offset), length)};
        {
            // The lock ends before answer runs, because answer may call received() or another
            // getter, and these take the same non-recursive mutex.
            QMutexLocker locker(&m_mutex);
            m_received.append(received);
            m_sourceTypes.append(source->type);
        }
        if (answer)
            answer(sender, received);
    }
    void MSTP_FrameRecieved(BACnet::BacnetMstpProtocolTransport *, unsigned char frameType, unsigned char destination,
                            unsigned char source, int length) override
    {
        QMutexLocker locker(&m_mutex);
        // The octets print as numbers: type 5, destination 1, source 2 and length 0 give "5 1 2
        // 0".
        m_notified.append(QStringLiteral("%1 %2 %3 %4").arg(frameType).arg(destination).arg(source).arg(length));
    }
    QList<Received> received() const
    {
        QMutexLocker locker(&m_mutex);
        return m_received;
    }
    QStringList notified() const
    {
        QMutexLocker locker(&m_mutex);
        return m_notified;
    }
    QList<unsigned char> sourceTypes() const
    {
        QMutexLocker locker(&m_mutex);
        return m_sourceTypes;
    }

private:
    mutable QMutex m_mutex;
    QList<Received> m_received;
    QList<unsigned char> m_sourceTypes;
    QStringList m_notified;
};

#endif // RECORDINGCLIENT_H
