// The server in front of real links built by link control on a fixture
// project, their poll threads reading the libmodbus test slave, with
// mbpoll and pymodbus as the masters. Every write is checked at the slave.
#include "dissectedframes.h"
#include "modbusslavepeerlinks.h"
#include "modbustcpmaster.h"
#include "modbustestmaster.h"
#include "modbustestslave.h"
#include "slavetesting.h"
#include "peerprocess.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// Each test gets a fresh slave and links polling it, but starts the server itself, so that it can
// choose the cache mode and time-out and fill the slave's registers first.
class ModbusTcpServerPeersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
        links = std::make_unique<ModbusSlavePeerLinks>(device.port());
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
    }

    void TearDown() override
    {
        // The server goes first: it works on the links handed to `setComs`, which `links` owns, so
        // they have to outlive it.
        server.reset();
        links.reset();
    }

    void startServer(bool readCache = false, unsigned long timeoutMs = 10000)
    {
        server = std::make_unique<ModBusTCPMaster>();
        server->setComs(links->links());
        server->setListenAddress(QStringLiteral("127.0.0.1"));
        // Port 0 lets the system pick a free one, so tests do not collide on a fixed number.
        // `listeningPort()` stays 0 until the server's thread listens, which is why the next line
        // waits before a master is sent there.
        server->startModbus(0, readCache, timeoutMs, false);
        ASSERT_TRUE(waitUntil([&] { return server->listeningPort() != 0; }, 5000));
    }

    static QString run(const QString &program, const QStringList &arguments)
    {
        return PeerProcess::outputOf(program, arguments);
    }

    QString mbpoll(const QStringList &arguments, const QStringList &values = {}) const
    {
        // The order matters to mbpoll: options, then the host, then the values, whose presence
        // turns the call into a write. `-1` makes it poll once; without it a read would repeat
        // without end and give no output to return.
        return run(QStringLiteral("mbpoll"), QStringList{"-m", "tcp", "-a", "1", "-1", "-p",
                                                         QString::number(server->listeningPort())}
                                                 + arguments + QStringList{"127.0.0.1"} + values);
    }

    MbpollRun overTcp() const
    {
        // Captures the fixture, so it must not outlive the test. The port is looked up at each
        // call, not when the function is made.
        return [this](const QStringList &arguments, const QStringList &values) { return mbpoll(arguments, values); };
    }

    QList<QJsonObject> pymodbus(const QStringList &requests)
    {
        return pymodbusAnswers(QStringLiteral(HMI_PYMODBUS_TCP_MASTER), QString::number(server->listeningPort()),
                               requests);
    }

    ModbusTestSlave device;
    std::unique_ptr<ModbusSlavePeerLinks> links;
    std::unique_ptr<ModBusTCPMaster> server;
};

} // namespace

TEST_F(ModbusTcpServerPeersTest, MbpollReadsEveryKindOfData)
{
    // The fixture project maps holding address 0 to the slave's register 1, and addresses 10 and
    // 11 to its registers 2 and 3. Those two form one 32-bit value, low word first: 0xfffeee90, or
    // -70000 when taken as signed.
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0xee90, 0xfffe}));
    ASSERT_TRUE(device.writeRegister(19, 77));
    startServer();
    expectMbpollReadsTheMappedTags(overTcp());
    // mbpoll counts references from 1, so `-r 6` asks for address 5 on the wire. Type 3 is input
    // registers, type 0 coils.
    const QString inputs = mbpoll({"-t", "3", "-r", "6", "-c", "1"});
    EXPECT_TRUE(inputs.contains("[6]: \t77")) << qPrintable(inputs);
    const QString coils = mbpoll({"-t", "0", "-r", "1", "-c", "2"});
    EXPECT_TRUE(coils.contains("[1]: \t0")) << qPrintable(coils);
}

TEST_F(ModbusTcpServerPeersTest, MbpollWritesReachTheSlave)
{
    startServer();
    expectMbpollWritesReachTheSlave(overTcp(), device);
    // Two values after the host make one request that writes two coils, starting at address 0.
    EXPECT_TRUE(mbpoll({"-t", "0", "-r", "1"}, {"0", "0"}).contains("Written 2 references"));
    EXPECT_EQ(device.readCoil(0), 0);
}

TEST_F(ModbusTcpServerPeersTest, PymodbusSeesValuesAndExceptions)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    startServer();
    // One register more than a write may carry.
    const QString tooManyRegisters = QStringLiteral(R"(["registers!", 0, [%1]])")
                                         .arg(QVector<QString>(124, QStringLiteral("0")).toList().join(','));
    // Answers come back in the order of the requests, and the reads stand first on purpose: the
    // sixth request overwrites the register from which the second one expects 4321.
    const QList<QJsonObject> answers = pymodbus({
        R"(["holding", 10, 2])",
        R"(["holding", 0, 1])",
        R"(["status", 0, 0])",
        R"(["holding", 100, 1])",
        tooManyRegisters,
        R"(["register", 0, 1234])",
        R"(["registers!", 10, [1, 2]])",
    });
    // Ends the test on a wrong count, since `at()` below must not reach past the list.
    ASSERT_EQ(answers.size(), 7);
    EXPECT_EQ(answers.at(0), valuesAnswer({0x5678, 0x1234})) << "a 32-bit tag, low word first";
    EXPECT_EQ(answers.at(1), valuesAnswer({4321}));
    // The exception codes: 1 for a function that is not served, 2 for an address without a tag, 3
    // for a quantity out of range, here 124 registers where a write may carry 123.
    EXPECT_EQ(answers.at(2), exceptionAnswer(1));
    EXPECT_EQ(answers.at(3), exceptionAnswer(2));
    EXPECT_EQ(answers.at(4), exceptionAnswer(3));
    EXPECT_EQ(answers.at(5), QJsonObject({{"written", true}}));
    EXPECT_EQ(device.readRegister(1), 1234);
    EXPECT_EQ(answers.at(6), QJsonObject({{"written", true}}));
    // Both words of the 32-bit tag arrive, in the order they were sent.
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{1, 2}));
}

TEST_F(ModbusTcpServerPeersTest, ASilentSlaveGivesExceptionFifteenInTime)
{
    ASSERT_TRUE(device.writeRegister(1, 99));
    startServer(false, 500);
    // Paused only once the server is up, so the links were built against a slave that answered.
    ASSERT_TRUE(device.pause());
    const QList<QJsonObject> answers = pymodbus({R"(["holding", 0, 1])"});
    // Resumed before the first check that could end the test, so the slave is not left paused; the
    // other silent-slave test does the same.
    ASSERT_TRUE(device.resume());
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), exceptionAnswer(15));
}

TEST_F(ModbusTcpServerPeersTest, TheReadCacheModeServesTheLastValuesOfASilentSlave)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    startServer(true, 500);
    // Asks for address 0 only, while the slave still answers. Addresses 10 and 11 are left out on
    // purpose, to have something later that no master has read.
    const QList<QJsonObject> first = pymodbus({R"(["holding", 0, 1])"});
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.at(0), valuesAnswer({4321}));
    // Behind a silent slave: what was read is served from the cache, what
    // never was waits for the link until the time-out.
    ASSERT_TRUE(device.pause());
    const QList<QJsonObject> silent = pymodbus({R"(["holding", 0, 1])", R"(["holding", 10, 2])"});
    ASSERT_TRUE(device.resume());
    ASSERT_EQ(silent.size(), 2);
    EXPECT_EQ(silent.at(0), valuesAnswer({4321}));
    EXPECT_EQ(silent.at(1), exceptionAnswer(15));
}

TEST_F(ModbusTcpServerPeersTest, ModbusSerialReadsAndWrites)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    startServer();
    const QString out = run(QStringLiteral("node"), {QStringLiteral(HMI_MODBUS_SERIAL_MASTER),
                                                     QStringLiteral(HMI_NPM_CLIENTS),
                                                     QString::number(server->listeningPort())});
    // Output that is not JSON gives an empty object here, so each comparison below fails and
    // prints what the script wrote.
    const QJsonObject answer = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(answer.value("holding"), QJsonArray({0x5678, 0x1234})) << qPrintable(out);
    EXPECT_EQ(answer.value("coil"), QJsonArray({true})) << qPrintable(out);
    EXPECT_EQ(answer.value("unmapped"), 2) << qPrintable(out);
    // No longer the 4321 set above, so the script's write went through to the slave.
    EXPECT_EQ(device.readRegister(1), 555);
    EXPECT_EQ(device.readCoil(0), 1);
}

TEST_F(ModbusTcpServerPeersTest, ItsFramesDecodeInTshark)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    startServer();
    ModbusTestMaster master;
    ASSERT_TRUE(master.connectTo(server->listeningPort()));
    // Over TCP also a function it does not serve and a write of one
    // register more than a request may carry.
    std::vector<QByteArray> requests = everyServedRequest();
    // Answered with exception 1, the request after it with exception 3. The one illegal address
    // counted further down therefore comes from `everyServedRequest`.
    requests.push_back(readRequest(8, 0, 0));
    requests.push_back(writeRegistersRequest(0, QVector<quint16>(124, 0)));
    // `ask` waits for each answer before the next request goes out, so sent and received frames
    // pair up by position. An exception is an answer too; only silence or a closed connection is
    // empty.
    for (const QByteArray &request : requests)
        ASSERT_FALSE(master.ask(request).isEmpty()) << request.toHex().constData();
    ASSERT_EQ(master.receivedFrames().size(), int(requests.size()));
    // tshark's Modbus/TCP dissector claims port 502.
    const DissectedFrames frames = dissectFrames(master.sentFrames(), master.receivedFrames(), 502);
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text);
    // One dissected header for each request and one for each response.
    EXPECT_EQ(frames.text.count(QLatin1String("Modbus/TCP\n")), 2 * int(requests.size()))
        << qPrintable(frames.text.left(4000));
    EXPECT_EQ(frames.text.count(QLatin1String("Exception Code: Illegal data address (2)")), 1);
    EXPECT_EQ(frames.text.count(QLatin1String("Exception Code: Illegal function (1)")), 1);
    EXPECT_EQ(frames.text.count(QLatin1String("Exception Code: Illegal data value (3)")), 1);
    // Written by one of the served requests, in place of 0x5678 and 0x1234.
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{7, 8}));
}
