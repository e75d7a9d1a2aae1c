// The slave in front of real links built by link control on a fixture
// project: a Modbus TCP link to the libmodbus test slave, whose poll
// thread answers through the line protocol, and the tags from the
// project's tag database.
#include "slavetesting.h"
#include "macrolinks.h"
#include "modbustagcommandcache.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// Tag ids in the fixture project. They must match the ids given to MacroLinks in SetUp, since the
// driver's address maps refer to them.
enum Tag { Coil = 1, Unsigned16 = 3, Signed32 = 4 };
constexpr int DeviceLink = 2;
enum { W = ModbusStateContext::WaitingForRequest, S = ModbusStateContext::WaitingForAnswers };

// Modbus addresses of the slave mapped to the project's tags, which the
// tag command cache finds in the tag database.
class ProjectSlaveDriver : public ModbusSyncCommInterface
{
public:
    explicit ProjectSlaveDriver(const QHash<int, CommunicatorInterface *> &links)
        : m_links(links)
    {
    }

    // Link and command are looked up by tag id in the same cache, so the driver adds nothing but
    // the mapping from addresses to ids.
    int linkId(int tagId) override { return m_tags.linkId(tagId); }
    CommunicatorCommand commCmd(int tagId, bool &ok) override { return m_tags.commCmd(tagId, ok); }
    int hrTagId(unsigned short address) override { return holding.value(address, -1); }
    int coilTagId(unsigned short address) override { return coils.value(address, -1); }
    // -1 stands for an unmapped address, as in the lookups above; input registers and discrete
    // inputs have no tags here.
    int irTagId(unsigned short) override { return -1; }
    int discreteId(unsigned short) override { return -1; }
    CommunicatorInterface *comsValue(int linkId) override { return m_links.value(linkId); }
    bool forceUsingReadCache() override { return false; }
    unsigned long tagsRwTimeout() override { return 10000; }
    // Together with the read cache being off, this sends requests to the poll thread, which is why
    // served expects S first.
    bool preventTimeout() override { return false; }

    // The 32-bit tag at 10 also takes register 11, so it is read and written as two registers.
    QHash<quint16, int> holding{{0, Unsigned16}, {10, Signed32}};
    QHash<quint16, int> coils{{0, Coil}};

private:
    ModbusTagCommandCache m_tags;
    QHash<int, CommunicatorInterface *> m_links;
};

class ModbusSlaveLinksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The device has to run first, because the links are built with its port.
        ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
        const auto tag = &MacroLinks::tag;
        // HR2 is the device's register 1 counted from 0, HR3 its registers 2 and 3, and DO1 its
        // coil 0, as the tests' direct access to the device shows.
        const QJsonArray tags{tag(Coil, DeviceLink, 0, "DO1", 0), tag(Unsigned16, DeviceLink, 4, "HR2", 0),
                              tag(Signed32, DeviceLink, 5, "HR3", 0)};
        links = std::make_unique<MacroLinks>(device.port(), tags, 20000);
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
        const QMap<int, CommunicatorInterface *> map = links->links();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            linkMap.insert(it.key(), it.value());
        driver = std::make_unique<ProjectSlaveDriver>(linkMap);
        connection = std::make_unique<SlaveConnection>(*driver, linkMap);
        // A descriptor of 0 or more shows that the link has lent a socket to this connection.
        // Without one the tests could not exercise the line protocol, so the setup stops here.
        ASSERT_GE(connection->context->syncRecord()->linkSockets.value(DeviceLink, -1), 0);
    }

    // The connection uses the driver and the links, so it goes first. The members are declared in
    // the order that keeps this rule on destruction too.
    void TearDown() override { connection.reset(); }

    // Sends the request and lets the poll thread answer it.
    QByteArray served(const QByteArray &pdu)
    {
        // EXPECT is used because ASSERT needs a function without a return value.
        EXPECT_EQ(connection->request(pdu), S);
        EXPECT_EQ(connection->answerArrived(DeviceLink), W);
        return connection->response();
    }

    ModbusTestSlave device;
    std::unique_ptr<MacroLinks> links;
    QHash<int, CommunicatorInterface *> linkMap;
    std::unique_ptr<ProjectSlaveDriver> driver;
    std::unique_ptr<SlaveConnection> connection;
};

} // namespace

TEST_F(ModbusSlaveLinksTest, RegistersAreReadFromTheDevice)
{
    // 4321 is 0x10e1. The pair 0xee90, 0xfffe is -70000 with the low word first, and the slave
    // passes the words on in the device's order.
    ASSERT_TRUE(device.writeRegisters(1, {4321}));
    ASSERT_TRUE(device.writeRegisters(2, {0xee90, 0xfffe}));
    EXPECT_EQ(served(readRequest(3, 0, 1)), QByteArray::fromHex("030210e1"));
    EXPECT_EQ(served(readRequest(3, 10, 2)), QByteArray::fromHex("0304ee90fffe"));
}

TEST_F(ModbusSlaveLinksTest, WritesReachTheDevice)
{
    const QByteArray single = writeSingleRequest(6, 0, 777);
    // The reply comes after the poll thread's answer, so the device can be read straight away.
    EXPECT_EQ(served(single), single);
    EXPECT_EQ(device.readRegister(1), 777);

    // Both words belong to one tag, and they must arrive in registers 2 and 3 in the order sent.
    EXPECT_EQ(served(writeRegistersRequest(10, {0x2800, 0xee6b})), QByteArray::fromHex("10000a0002"));
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{0x2800, 0xee6b}));

    const QByteArray coil = writeSingleRequest(5, 0, 0xFF00);
    EXPECT_EQ(served(coil), coil);
    EXPECT_EQ(device.readCoil(0), 1);
}
