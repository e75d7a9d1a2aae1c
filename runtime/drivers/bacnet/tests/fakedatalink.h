#ifndef BACNET_TESTS_FAKEDATALINK_H
#define BACNET_TESTS_FAKEDATALINK_H

#include "bacnetdatalink.h"
#include "bacnetmstpprotocoltransport.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <vector>

// The data link under a client in unit tests: it keeps every message the
// client sends and lets a scripted device answer at once, in the sending
// thread.
class FakeDataLink : public BACnet::BacnetDataLink
{
public:
    static constexpr int HeaderRoom = 8;
    static constexpr int OwnStation = 1;

    struct Sent
    {
        std::vector<unsigned char> npdu;
        std::vector<unsigned char> destination;
        bool waited;
        // The APDU behind the two octets of an NPDU without addresses.
        std::vector<unsigned char> apdu() const { return {npdu.begin() + 2, npdu.end()}; }
    };

    // Called for each message sent; may deliver answers.
    std::function<void(FakeDataLink &link, const Sent &sent)> device;
    // What Send returns; negative makes the link refuse every message.
    int sendResult = 0;

    void setClient(BACnet::MstpClient *client) override { m_client = client; }
    bool Start() override { return true; }
    void Stop() override {}
    int Send(const unsigned char *buffer, int offset, int length, QSharedPointer<BACnet::BacnetAddress> destination,
             bool waitForTransmission, int) override
    {
        Sent sent{{buffer + offset, buffer + offset + length}, destination->adr, waitForTransmission};
        {
            QMutexLocker locker(&m_mutex);
            m_sent.append(sent);
        }
        if (device)
            device(*this, sent);
        return sendResult < 0 ? sendResult : length;
    }
    QSharedPointer<BACnet::BacnetAddress> GetBroadcastAddress() const override
    {
        return BACnet::BacnetMstpProtocolTransport::GetBroadcastAddress();
    }
    int getHeaderLength() const override { return HeaderRoom; }
    unsigned char getMaxAdpuLength() const override { return 3; }
    int stationAddress() const override { return OwnStation; }

    // A frame from the station as the node hands it up.
    void deliver(unsigned char station, std::vector<unsigned char> npdu)
    {
        if (m_client)
            m_client->OnRecieve(nullptr, npdu.data(), 0, static_cast<int>(npdu.size()), address(station));
    }
    static QSharedPointer<BACnet::BacnetAddress> address(unsigned char station)
    {
        return QSharedPointer<BACnet::BacnetAddress>::create(BACnet::BacnetAddress::MSTP, 0,
                                                             std::vector<unsigned char>{station});
    }

    QList<Sent> sent() const
    {
        QMutexLocker locker(&m_mutex);
        return m_sent;
    }
    void clearSent()
    {
        QMutexLocker locker(&m_mutex);
        m_sent.clear();
    }

private:
    BACnet::MstpClient *m_client = nullptr;
    mutable QMutex m_mutex;
    QList<Sent> m_sent;
};

// Time that passes only when the client waits: a wait for an event that is
// not set moves the clock on by the whole wait.
class DrivenClock : public BACnet::BacnetClientClock
{
public:
    bool wait(BACnet::ManualResetEvent &event, int ms) override
    {
        if (event.IsSet())
            return true;
        now += ms;
        return event.IsSet();
    }
    void pause(int ms) override { now += ms; }

    qint64 now = 0;
};

#endif // BACNET_TESTS_FAKEDATALINK_H
