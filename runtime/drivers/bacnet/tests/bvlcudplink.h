#ifndef BACNET_TESTS_BVLCUDPLINK_H
#define BACNET_TESTS_BVLCUDPLINK_H

#include "bacnetdatalink.h"
#include "bacnetmstpprotocoltransport.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <atomic>
#include <thread>

// The client's data link in tests against a BACnet/IP peer: each message
// goes out in a BVLC header as one UDP datagram on 127.0.0.1, and each
// datagram that comes back is handed up from the link's own receive
// thread, as the MS/TP node hands frames up from its thread.
class BvlcUdpLink : public BACnet::BacnetDataLink
{
public:
    explicit BvlcUdpLink(quint16 devicePort);
    ~BvlcUdpLink() override;

    void setClient(BACnet::MstpClient *client) override;
    bool Start() override;
    void Stop() override;
    int Send(const unsigned char *buffer, int offset, int length, QSharedPointer<BACnet::BacnetAddress> destination,
             bool waitForTransmission, int timeout) override;
    QSharedPointer<BACnet::BacnetAddress> GetBroadcastAddress() const override;
    int getHeaderLength() const override { return BvlcLength; }
    unsigned char getMaxAdpuLength() const override { return 3; }
    int stationAddress() const override { return -1; }

    // Faults of the line: datagrams that arrive are not handed up, or are
    // handed up as if another station had sent them.
    std::atomic<bool> dropReplies{false};
    std::atomic<bool> answerAsAnotherStation{false};

    QList<QByteArray> sentDatagrams() const;
    QList<QByteArray> receivedDatagrams() const;
    int confirmedRequestsSent() const;

private:
    static constexpr int BvlcLength = 4;
    void receive();

    const quint16 m_devicePort;
    int m_socket = -1;
    std::thread m_receiver;
    std::atomic<bool> m_stop{false};
    std::atomic<BACnet::MstpClient *> m_client{nullptr};
    mutable QMutex m_mutex;
    QList<QByteArray> m_sent;
    QList<QByteArray> m_received;
};

#endif // BACNET_TESTS_BVLCUDPLINK_H
