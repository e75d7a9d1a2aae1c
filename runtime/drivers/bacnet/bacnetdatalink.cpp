/*
 * Forwards the client's data-link calls unchanged to the MS/TP node it wraps, and supplies the
 * real-time clock behind the client's waits and pauses. The link's one piece of state is the
 * shared node pointer, so return values and failures are the node's own.
 */
#include "bacnetdatalink.h"

#include "bacnetmstpprotocoltransport.h"

#include <QThread>

namespace BACnet {

void MstpNodeLink::setClient(MstpClient *client)
{
    m_node->setClient(client);
}

bool MstpNodeLink::Start()
{
    return m_node->Start();
}

void MstpNodeLink::Stop()
{
    m_node->Stop();
}

int MstpNodeLink::Send(const unsigned char *buffer, int offset, int length,
                       QSharedPointer<BacnetAddress> destination, bool waitForTransmission, int timeout)
{
    return m_node->Send(buffer, offset, length, std::move(destination), waitForTransmission, timeout);
}

QSharedPointer<BacnetAddress> MstpNodeLink::GetBroadcastAddress() const
{
    return BacnetMstpProtocolTransport::GetBroadcastAddress();
}

int MstpNodeLink::getHeaderLength() const
{
    return BacnetMstpProtocolTransport::getHeaderLength();
}

unsigned char MstpNodeLink::getMaxAdpuLength() const
{
    return static_cast<unsigned char>(BacnetMstpProtocolTransport::getMaxAdpuLength());
}

int MstpNodeLink::stationAddress() const
{
    return m_node->stationAddress();
}

namespace {

class SystemClock : public BacnetClientClock
{
public:
    // ms must not be negative: the cast to unsigned would turn it into a very long wait.
    bool wait(ManualResetEvent &event, int ms) override { return event.WaitOne(static_cast<unsigned long>(ms)); }
    void pause(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
};

} // namespace

std::shared_ptr<BacnetClientClock> BacnetClientClock::system()
{
    // Built once, on the first call, even when several threads race for it; sharing it is possible
    // because SystemClock holds no state.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace BACnet
