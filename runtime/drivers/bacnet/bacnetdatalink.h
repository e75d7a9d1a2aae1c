#ifndef BACNET_BACNETDATALINK_H
#define BACNET_BACNETDATALINK_H

#include "bacnet_base.h"
#include "manualresetevent.h"

#include <QSharedPointer>

#include <memory>

namespace BACnet {

class BacnetMstpProtocolTransport;
class MstpClient;

// What the client needs of the data link under it: the MS/TP node on a
// panel, a test's stand-in elsewhere.
class BacnetDataLink
{
public:
    virtual ~BacnetDataLink() = default;

    virtual void setClient(MstpClient *client) = 0;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // The message is at buffer + offset; the room in front of it is the
    // link's header room. Negative when the link did not take the message
    // (or, with waiting, did not put it out within timeout ms).
    virtual int Send(const unsigned char *buffer, int offset, int length, QSharedPointer<BacnetAddress> destination,
                     bool waitForTransmission, int timeout) = 0;
    virtual QSharedPointer<BacnetAddress> GetBroadcastAddress() const = 0;
    virtual int getHeaderLength() const = 0;
    // The max-APDU code that goes into every confirmed request.
    virtual unsigned char getMaxAdpuLength() const = 0;
    // The link's own station address, -1 when it has none.
    virtual int stationAddress() const = 0;
};

// The MS/TP master node as the client's data link.
class MstpNodeLink : public BacnetDataLink
{
public:
    explicit MstpNodeLink(QSharedPointer<BacnetMstpProtocolTransport> node) : m_node(std::move(node)) {}

    void setClient(MstpClient *client) override;
    bool Start() override;
    void Stop() override;
    int Send(const unsigned char *buffer, int offset, int length, QSharedPointer<BacnetAddress> destination,
             bool waitForTransmission, int timeout) override;
    QSharedPointer<BacnetAddress> GetBroadcastAddress() const override;
    int getHeaderLength() const override;
    unsigned char getMaxAdpuLength() const override;
    int stationAddress() const override;

    QSharedPointer<BacnetMstpProtocolTransport> node() const { return m_node; }

private:
    QSharedPointer<BacnetMstpProtocolTransport> m_node;
};

// How the client lets time pass while it waits for an answer or paces its
// Who-Is: the wall clock on a panel, a driven clock in tests.
class BacnetClientClock
{
public:
    virtual ~BacnetClientClock() = default;
    // Waits until the event is set or ms have passed; the event's state.
    virtual bool wait(ManualResetEvent &event, int ms) = 0;
    virtual void pause(int ms) = 0;

    static std::shared_ptr<BacnetClientClock> system();
};

} // namespace BACnet

#endif // BACNET_BACNETDATALINK_H
