// Segmented acknowledgements through the BACnet client's reassembly: one
// ReadProperty waits while a device sends segments in any order, with any
// window, from its own or another address, and the assembled answer is
// decoded at the end. Input: the max-segments octet of the request, then
// segments of control (bit 0 more follows, bit 1 another station, bit 2
// unsegmented), sequence number, window, length and that many octets.
#include "bacnetclient.h"
#include "fuzzinput.h"

#include <vector>

using namespace BACnet;

namespace {

constexpr unsigned char DeviceStation = 5;
constexpr unsigned char OtherStation = 9;

QSharedPointer<BacnetAddress> station(unsigned char address)
{
    return QSharedPointer<BacnetAddress>::create(BacnetAddress::MSTP, 0, std::vector<unsigned char>{address});
}

// Takes every message and lets no time pass.
class SinkLink : public BacnetDataLink
{
public:
    void setClient(MstpClient *) override {}
    bool Start() override { return true; }
    void Stop() override {}
    int Send(const unsigned char *, int, int length, QSharedPointer<BacnetAddress>, bool, int) override
    {
        return length;
    }
    QSharedPointer<BacnetAddress> GetBroadcastAddress() const override { return station(0xFF); }
    int getHeaderLength() const override { return 8; }
    unsigned char getMaxAdpuLength() const override { return 3; }
    int stationAddress() const override { return 1; }
};

class InstantClock : public BacnetClientClock
{
public:
    bool wait(ManualResetEvent &event, int) override { return event.IsSet(); }
    void pause(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    BacnetClient client(QSharedPointer<SinkLink>::create(), 1000, 3, std::make_shared<InstantClock>());
    client.setMaxSegments(input.takeByte() & 0x70);
    auto request = client.BeginReadPropertyRequest(station(DeviceStation), BacnetObjectId(OBJECT_DEVICE, 1),
                                                   PROP_OBJECT_LIST, false);
    while (!input.atEnd()) {
        const uint8_t control = input.takeByte();
        const uint8_t sequence = input.takeByte();
        const uint8_t window = input.takeByte();
        const QByteArray octets = input.take(input.takeByte());
        std::vector<unsigned char> npdu{0x01, 0x00};
        if (control & 0x04) {
            npdu.insert(npdu.end(), {0x30, request->invokeId(), SERVICE_CONFIRMED_READ_PROPERTY});
        } else {
            const unsigned char type = 0x38 | ((control & 0x01) ? 0x04 : 0x00);
            npdu.insert(npdu.end(), {type, request->invokeId(), sequence, window, SERVICE_CONFIRMED_READ_PROPERTY});
        }
        npdu.insert(npdu.end(), octets.begin(), octets.end());
        client.OnRecieve(nullptr, npdu.data(), 0, static_cast<int>(npdu.size()),
                         station((control & 0x02) ? OtherStation : DeviceStation));
    }
    QList<QSharedPointer<BacnetValue>> values;
    client.EndReadPropertyRequest(request, values);
    return 0;
}
