// The client on the MS/TP node, on a socat pty pair against the scripted
// peer master of testing/devices/bacnet: discovery, a read, an error and a
// silent device, end to end through token passing. The peer answers with
// its automatic reply (it carries the request's invoke id).
#include "bacnetclient.h"
#include "mstppeerline.h"
#include "scripteddevice.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace BACnet;

namespace {

constexpr short Node = 3;
constexpr int Peer = 10;
constexpr int MaxMaster = 15;
constexpr int DeviceOnlineMs = 10000;
const BacnetObjectId AnalogInput(OBJECT_ANALOG_INPUT, 1);

// I-Am of device 10: 480 octets, no segmentation, vendor 5.
const QByteArray iAm = QByteArray::fromHex("01001000c40200000a2201e091032105");
// ReadProperty-ACK of analog-input 1, present-value 42.0 (invoke id set by the peer).
const QByteArray presentValueAck = QByteArray::fromHex("010030000c0c0000000119553e44422800003f");
// Error PDU for ReadProperty: class 2 (property), code 32 (unknown-property).
const QByteArray unknownProperty = QByteArray::fromHex("010050000c91029120");

class BacnetClientMstpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = m_line.open(m_peer);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        m_client = std::make_unique<BacnetClient>(
            QSharedPointer<BacnetMstpProtocolTransport>::create(QStringLiteral("COM1"), 38400, Node, MaxMaster, 1),
            1000, 3);
        ASSERT_TRUE(m_client->Start());
    }
    void TearDown() override
    {
        if (m_client)
            m_client->Stop();
        m_client.reset();
        m_peer.stop();
    }

    bool peerReplies(const QByteArray &npdu)
    {
        return m_peer.control({{"op", "reply"}, {"hex", QString::fromLatin1(npdu.toHex())}}).value("ok").toBool(true);
    }
    // The peer announces itself to everyone with its next token.
    bool discover()
    {
        const QJsonObject queued = m_peer.control(
            {{"op", "send"}, {"destination", 0xFF}, {"hex", QString::fromLatin1(iAm.toHex())}, {"type", 6}});
        return queued.contains("queued") && m_client->waitDeviceOnline(DeviceOnlineMs);
    }
    int requestsHeardByPeer()
    {
        int count = 0;
        for (const QJsonValue &value : m_peer.control({{"op", "frames"}}).value("frames").toArray()) {
            const QJsonObject frame = value.toObject();
            count += frame.value("direction").toString() == "in" && frame.value("status").toString() == "good"
                     && frame.value("type").toInt() == MSTP::DataExpectingReply
                     && frame.value("source").toInt() == Node;
        }
        return count;
    }

    std::unique_ptr<BacnetClient> m_client;

private:
    MstpPeerLine m_line;
    ScriptedDevice m_peer{QStringLiteral("bacnet/mstpdevice.py"),
                          {"--station", QString::number(Peer), "--max-master", QString::number(MaxMaster)}};
};

TEST_F(BacnetClientMstpTest, FindsThePeerAndReadsFromIt)
{
    ASSERT_TRUE(discover());
    ASSERT_EQ(m_client->devices().size(), 1u);
    EXPECT_EQ(m_client->devices().front().first->adr, std::vector<unsigned char>{Peer});
    EXPECT_EQ(m_client->devices().front().second, 10u);

    ASSERT_TRUE(peerReplies(presentValueAck));
    QList<BacnetPropertyValue> list;
    ASSERT_TRUE(m_client->ReadProperty(AnalogInput, PROP_PRESENT_VALUE, list));
    ASSERT_EQ(list.size(), 1);
    ASSERT_EQ(list.front().values.size(), 1);
    EXPECT_EQ(list.front().values.front()->value.toFloat(), 42.0f);
    EXPECT_EQ(requestsHeardByPeer(), 1);
}

TEST_F(BacnetClientMstpTest, AnErrorFromThePeerEndsTheRequestAtOnce)
{
    ASSERT_TRUE(discover());
    ASSERT_TRUE(peerReplies(unknownProperty));
    auto request = m_client->BeginReadPropertyRequest(m_client->firstDeviceAddress(), AnalogInput, 4711, true);
    ASSERT_TRUE(request->WaitForDone(3000));
    EXPECT_EQ(request->errorText(), QStringLiteral("Error from device: 2 - 32"));
    QList<QSharedPointer<BacnetValue>> values;
    EXPECT_FALSE(m_client->EndReadPropertyRequest(request, values));
}

TEST_F(BacnetClientMstpTest, ASilentPeerGetsFourRequests)
{
    ASSERT_TRUE(discover());
    m_client->setTimeout(500);
    QList<BacnetPropertyValue> list;
    EXPECT_FALSE(m_client->ReadProperty(AnalogInput, PROP_PRESENT_VALUE, list));
    EXPECT_TRUE(list.isEmpty());
    // The fourth send goes out with the node's next token.
    EXPECT_TRUE(waitUntil([&] { return requestsHeardByPeer() == 4; }, 3000)) << requestsHeardByPeer();
}

} // namespace
