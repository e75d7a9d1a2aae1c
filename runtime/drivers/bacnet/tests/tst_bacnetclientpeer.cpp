// The client against a real BACnet stack: npm @bacnet-js/client scripted
// as a BACnet/IP device on 127.0.0.1 (testing/devices/bacnet), reached
// through a data link that carries the client's messages in BVLC over UDP.
// Both directions are read back by tshark's bvlc, bacnet and bacapp
// dissectors.
#include "bacnetclient.h"
#include "bacnetipdevice.h"
#include "bvlcudplink.h"
#include "dissectedframes.h"
#include "waituntil.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

using namespace BACnet;

namespace {

// Must match the instance the scripted device announces; the expected object list below spells it
// out as OBJECT_DEVICE:260.
constexpr unsigned int DeviceInstance = 260;
constexpr int DeviceOnlineMs = 30000;
// The port the dissectors know BACnet/IP by.
constexpr quint16 BacnetIpPort = 47808;
const BacnetObjectId DeviceObject(OBJECT_DEVICE, DeviceInstance);
const BacnetObjectId AnalogInput(OBJECT_ANALOG_INPUT, 1);
const BacnetObjectId AnalogOutput(OBJECT_ANALOG_OUTPUT, 2);

// The text names type and instance, so whole lists compare in one step. A value that holds no
// object id turns into a default one and shows up as a mismatch.
QStringList objectIds(const QList<QSharedPointer<BacnetValue>> &values)
{
    QStringList ids;
    for (const auto &value : values)
        ids << value->value.value<BacnetObjectId>().ToString();
    return ids;
}

// Points into the given result, so it is valid only while that result lives unchanged. Null when
// the device did not return the property.
const BacnetPropertyValue *findProperty(const BacnetReadAccessResult &result, unsigned int propertyId)
{
    for (const BacnetPropertyValue &value : result.values)
        if (value.property.propertyId == propertyId)
            return &value;
    return nullptr;
}

// No clock is handed to the client here, so time-outs take real time. Tests that need a silent
// device shorten them to 200 ms after discovery.
class BacnetClientPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = m_device.start();
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        // The link is built for the device's port, so the device has to be started first.
        m_link = QSharedPointer<BvlcUdpLink>::create(m_device.port());
        m_client = std::make_unique<BacnetClient>(m_link, 1000, 3);
        ASSERT_TRUE(m_client->Start());
    }
    void TearDown() override
    {
        // Null when the device did not start: the assertion leaves SetUp early, and TearDown still
        // runs.
        if (m_client)
            m_client->Stop();
    }

    // Who-Is in the background while the device is looked for, as the
    // bridge server asks.
    bool discover()
    {
        auto *sender = new MsgWhoIsSender(m_client.get());
        QThreadPool::globalInstance()->start(sender);
        const bool online = m_client->waitDeviceOnline(DeviceOnlineMs);
        // The sender uses the client until its three rounds are over.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5 * MsgWhoIsSender::Pause));
        return online;
    }

    void expectCleanInDissectors()
    {
        for (const QList<QByteArray> &datagrams : {m_link->sentDatagrams(), m_link->receivedDatagrams()}) {
            const DissectedFrames frames =
                dissectDatagrams(datagrams, {}, BacnetIpPort, {QStringLiteral("-z"), QStringLiteral("expert")});
            EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text);
            // Keeps an empty or unrecognised capture from passing as clean: each direction has to
            // show at least one APDU.
            EXPECT_TRUE(frames.text.contains(QLatin1String("Building Automation and Control Network APDU")))
                << qPrintable(frames.text);
        }
    }

    BacnetIpDevice m_device;
    QSharedPointer<BvlcUdpLink> m_link;
    std::unique_ptr<BacnetClient> m_client;
};

TEST_F(BacnetClientPeer, DiscoversTheDeviceFetchesItsObjectsAndWrites)
{
    ASSERT_TRUE(discover());
    ASSERT_EQ(m_client->devices().size(), 1u);
    EXPECT_EQ(m_client->devices().front().second, DeviceInstance);

    unsigned int count = 0;
    ASSERT_TRUE(m_client->fetchObjectListCount(count));
    EXPECT_EQ(count, 3u);
    QStringList byIndex;
    // Array elements start at 1, as index 0 is the count fetched above.
    for (unsigned int index = 1; index <= count; ++index) {
        QList<QSharedPointer<BacnetValue>> values;
        ASSERT_TRUE(m_client->fetchObjectListByArrayIndex(index, values)) << index;
        byIndex << objectIds(values);
    }
    const QStringList expected{"OBJECT_DEVICE:260", "OBJECT_ANALOG_INPUT:1", "OBJECT_ANALOG_OUTPUT:2"};
    EXPECT_EQ(byIndex, expected);
    QList<QSharedPointer<BacnetValue>> whole;
    ASSERT_TRUE(m_client->fetchNormalList(whole));
    // The list read at once must equal the one gathered index by index, in content and order.
    EXPECT_EQ(objectIds(whole), expected);

    QList<BacnetReadAccessResult> properties;
    ASSERT_TRUE(m_client->fetchProperties(AnalogInput, properties));
    ASSERT_EQ(properties.size(), 1);
    const BacnetPropertyValue *presentValue = findProperty(properties.front(), PROP_PRESENT_VALUE);
    ASSERT_NE(presentValue, nullptr);
    ASSERT_EQ(presentValue->values.size(), 1);
    EXPECT_EQ(presentValue->values.front()->value.toFloat(), 21.5f);
    const BacnetPropertyValue *name = findProperty(properties.front(), PROP_OBJECT_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->values.front()->value.toString(), QStringLiteral("Supply air"));

    QList<BacnetReadAccessResult> single;
    ASSERT_TRUE(m_client->ReadAllPropertiesBySingle(DeviceObject, single));
    ASSERT_EQ(single.size(), 1);
    QList<unsigned int> read;
    for (const BacnetPropertyValue &value : single.front().values)
        read << value.property.propertyId;
    // What the device has, in the order the properties are read; the rest
    // it answers with an error.
    EXPECT_EQ(read, (QList<unsigned int>{PROP_OBJECT_IDENTIFIER, PROP_OBJECT_NAME, 120, PROP_OBJECT_LIST}));

    ASSERT_TRUE(m_client->WritePropertyRequest(AnalogOutput, PROP_PRESENT_VALUE,
                                               {BacnetValue(BACNET_APPLICATION_TAG_REAL, 42.5f)}));
    QList<BacnetPropertyValue> readBack;
    // The write's success only says that the device acknowledged it; reading the value back shows
    // that it was stored. 42.5 is exact in a float, so plain equality holds.
    ASSERT_TRUE(m_client->ReadProperty(AnalogOutput, PROP_PRESENT_VALUE, readBack));
    ASSERT_EQ(readBack.size(), 1);
    ASSERT_EQ(readBack.front().values.size(), 1);
    EXPECT_EQ(readBack.front().values.front()->value.toFloat(), 42.5f);
    // Comes last so that the captures hold the traffic of the whole test.
    expectCleanInDissectors();
}

TEST_F(BacnetClientPeer, TheDeviceAnsweringUnderAnotherAddressIsRefused)
{
    ASSERT_TRUE(discover());
    m_client->setTimeout(200);
    m_link->answerAsAnotherStation = true;
    QList<BacnetPropertyValue> list;
    EXPECT_FALSE(m_client->ReadProperty(AnalogInput, PROP_PRESENT_VALUE, list));
    EXPECT_TRUE(list.isEmpty());
    // One send and three resends. Who-Is messages from the discovery are unconfirmed and do not
    // count.
    EXPECT_EQ(m_link->confirmedRequestsSent(), 4);
}

TEST_F(BacnetClientPeer, DroppedRepliesAreResentAndThenFail)
{
    ASSERT_TRUE(discover());
    m_client->setTimeout(200);
    // Only the replies are lost, so the device still carries out each write the client reports as
    // failed. Callers can't take such a failure to mean that nothing was written.
    m_link->dropReplies = true;
    EXPECT_FALSE(m_client->WritePropertyRequest(AnalogOutput, PROP_PRESENT_VALUE,
                                                {BacnetValue(BACNET_APPLICATION_TAG_REAL, 7.0f)}));
    EXPECT_EQ(m_link->confirmedRequestsSent(), 4);
    // The device took each of the four sends.
    EXPECT_TRUE(waitUntil([&] { return m_device.process->output(QProcess::StandardOutput).count("write 1:2 85 7") == 4; },
                          3000))
        << m_device.process->output(QProcess::StandardOutput).constData();
}

} // namespace
