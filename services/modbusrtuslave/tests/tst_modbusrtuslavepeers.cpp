// The slave on one end of a socat pty pair, its COM port below the root
// folder, in front of real links built by link control on a fixture
// project whose poll threads read the libmodbus test slave; mbpoll,
// pymodbus and a master of the tests' own on the other end. Every write is
// checked at the libmodbus slave.
#include "dissectedframes.h"
#include "kmodbusrtuthread.h"
#include "mbrtuslaveservice.h"
#include "mbrtuslavesetting.h"
#include "modbusframes.h"
#include "modbusslavepeerlinks.h"
#include "modbustestmaster.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "rtutestmaster.h"
#include "scopedrootfolder.h"
#include "slavetesting.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Station = 1;

// A request travels from the master through the pty pair to the slave's COM2, from there to the
// link whose poll thread asks the libmodbus slave, and the answer comes back the same way. Tests
// set or read registers at the far end and compare them with what the master sees.
class ModbusRtuSlavePeersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        // COM2.
        ASSERT_TRUE(pair.linkBelow(root.path(), QStringLiteral("ttyS1")));
        ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
        // The links are built for the port the device listens on, so the device has to be running
        // first.
        links = std::make_unique<ModbusSlavePeerLinks>(device.port());
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
    }

    void TearDown() override
    {
        // Before the links whose sockets it holds.
        service.reset();
        links.reset();
    }

    // The time-out is how long a request may wait for a link. The long default keeps a slow poll
    // from turning into an exception; tests of a silent link pass their own.
    void startSlave(unsigned timeoutMs = 10000)
    {
        MbRTUSlaveSetting setting;
        setting.setDevStr(QStringLiteral("COM2"));
        // The same baud rate and data bits that mbpoll is given below. Stop bits and parity stay
        // at the setting's defaults.
        setting.setBaudrate(19200);
        setting.setDataBits(8);
        setting.setStationNo(Station);
        setting.setTagsRwTimeout(timeoutMs);
        service = std::make_unique<MbRTUSlaveService>();
        ASSERT_TRUE(service->config(setting));
        service->start(links->links());
    }

    // Polls once (-1) and waits up to 3 s for the answer. mbpoll takes what follows the device
    // name as values to write, so `values` must come last; without them it reads.
    QString mbpoll(const QStringList &arguments, const QStringList &values = {}) const
    {
        const QStringList line{"-m", "rtu", "-a", QString::number(Station), "-b", "19200", "-d", "8", "-s", "1",
                               "-P", "none", "-o", "3", "-1"};
        return PeerProcess::outputOf(QStringLiteral("mbpoll"), line + arguments + QStringList{pair.slaveSide()} + values);
    }

    QList<QJsonObject> pymodbus(const QStringList &requests)
    {
        return pymodbusAnswers(QStringLiteral(HMI_PYMODBUS_MASTER), pair.slaveSide(), requests);
    }

    QTemporaryDir root;
    ScopedRootFolder rootFolder{root.path()};
    PtyPair pair;
    ModbusTestSlave device;
    std::unique_ptr<ModbusSlavePeerLinks> links;
    std::unique_ptr<MbRTUSlaveService> service;
};

} // namespace

TEST_F(ModbusRtuSlavePeersTest, MbpollReadsAndWritesTheMappedTags)
{
    // Register 1 is a tag by itself. Registers 2 and 3 form one of 32 bits, low word first: 0xfffe
    // and 0xee90 make 0xfffeee90, which is -70000 as a signed number.
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0xee90, 0xfffe}));
    startSlave();
    const MbpollRun onTheLine = [this](const QStringList &arguments, const QStringList &values) {
        return mbpoll(arguments, values);
    };
    // Reads come first, as the writes change the values they expect.
    expectMbpollReadsTheMappedTags(onTheLine);
    expectMbpollWritesReachTheSlave(onTheLine, device);
    // mbpoll counts references from 1, so this is coil address 0, read back after the writes.
    const QString coils = mbpoll({"-t", "0", "-r", "1", "-c", "1"});
    EXPECT_TRUE(coils.contains("[1]: \t1")) << qPrintable(coils);
}

TEST_F(ModbusRtuSlavePeersTest, PymodbusSeesValuesExceptionsAndWrites)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    ASSERT_TRUE(device.writeRegister(19, 77));
    startSlave();
    // Sent in this order on one line: the reads see the values set above, and the writes at the
    // end do not disturb them.
    const QList<QJsonObject> answers = pymodbus({
        R"(["holding", 10, 2])",
        R"(["holding", 0, 1])",
        R"(["inputs", 5, 1])",
        R"(["status", 0, 0])",
        R"(["holding", 100, 1])",
        R"(["register", 0, 1234])",
        R"(["registers!", 10, [1, 2]])",
        R"(["coils!", 0, [true, false]])",
    });
    ASSERT_EQ(answers.size(), 8);
    EXPECT_EQ(answers.at(0), valuesAnswer({0x5678, 0x1234})) << "a 32-bit tag, low word first";
    EXPECT_EQ(answers.at(1), valuesAnswer({4321}));
    EXPECT_EQ(answers.at(2), exceptionAnswer(1)) << "input registers are not served on the serial line";
    EXPECT_EQ(answers.at(3), exceptionAnswer(1));
    EXPECT_EQ(answers.at(4), exceptionAnswer(2));
    EXPECT_EQ(answers.at(5), QJsonObject({{"written", true}}));
    // Holding register 0 of the slave is register 1 of the device, and 10 and 11 are its 2 and 3.
    EXPECT_EQ(device.readRegister(1), 1234);
    EXPECT_EQ(answers.at(6), QJsonObject({{"written", true}}));
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{1, 2}));
    EXPECT_EQ(answers.at(7), QJsonObject({{"written", true}}));
    // The request writes true to coil 0 and then false to coil 1, so false is what stays.
    EXPECT_EQ(device.readCoil(0), 0) << "coil 1 maps to the same tag and came last";
}

TEST_F(ModbusRtuSlavePeersTest, BroadcastsAndOtherStationsChangeNothing)
{
    ASSERT_TRUE(device.writeRegister(1, 4321));
    startSlave();
    RtuTestMaster master;
    ASSERT_TRUE(master.open(pair.slaveSide()));
    // Each of the three writes has its own value, so a changed register would tell which one got
    // through.
    master.send(0, writeSingleRequest(6, 0, 999));
    master.send(5, writeSingleRequest(6, 0, 555));
    // Read as station 5's reply.
    master.send(Station, writeSingleRequest(6, 0, 666));
    const QByteArray answer = master.ask(Station, readRequest(3, 0, 1));
    // Function 3, two data bytes, and 0x10e1, which is 4321: the value from before the writes.
    EXPECT_EQ(answer.toHex(), ModbusFrames::rtuFrame(Station, QByteArray::fromHex("030210e1")).toHex());
    EXPECT_EQ(device.readRegister(1), 4321);
    // The frame for station 5 and the one read as its reply; the broadcast is not among them.
    EXPECT_EQ(service->worker()->droppedFrames(), 2);
}

TEST_F(ModbusRtuSlavePeersTest, TheLateAnswerOfASilentLinkSpoilsNoLaterRequest)
{
    ASSERT_TRUE(device.writeRegister(1, 4321));
    // Short, so that the slave gives up while the device is still paused.
    startSlave(500);
    ASSERT_TRUE(device.pause());
    const QList<QJsonObject> silent = pymodbus({R"(["holding", 0, 1])"});
    // Resumed before the answers are checked, so a failing check does not leave the device paused.
    ASSERT_TRUE(device.resume());
    ASSERT_EQ(silent.size(), 1);
    // The exception this slave gives when the link has no value for it within the time-out.
    EXPECT_EQ(silent.at(0), exceptionAnswer(15));
    // The link reads on and answers the request that timed out.
    ASSERT_TRUE(waitUntil([&] { return device.readRegister(1) == 4321; }, 5000));
    const QList<QJsonObject> answers = pymodbus({R"(["holding", 0, 1])", R"(["holding", 10, 2])"});
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.at(0), valuesAnswer({4321}));
    // These registers were never written and are 0. A late answer taken for this request would put
    // 4321 here.
    EXPECT_EQ(answers.at(1), valuesAnswer({0, 0}));
}

TEST_F(ModbusRtuSlavePeersTest, AStopEndsAWaitForASilentLink)
{
    // Far longer than the test allows for the stop, so running out of time cannot be what ends the
    // wait.
    startSlave(20000);
    ASSERT_TRUE(device.pause());
    RtuTestMaster master;
    ASSERT_TRUE(master.open(pair.slaveSide()));
    master.send(Station, readRequest(3, 0, 1));
    // Without this the stop could come before the request is being worked on, and the test would
    // show nothing about a wait.
    ASSERT_TRUE(waitUntil([&] { return service->worker()->waitsForAnswers(); }, 5000));
    QElapsedTimer stopping;
    stopping.start();
    service->stop();
    EXPECT_LT(stopping.elapsed(), 1500);
    EXPECT_TRUE(service->worker()->isFinished());
    ASSERT_TRUE(device.resume());
}

TEST_F(ModbusRtuSlavePeersTest, ItsFramesDecodeInTshark)
{
    ASSERT_TRUE(device.writeRegisters(1, {4321, 0x5678, 0x1234}));
    startSlave();
    RtuTestMaster master;
    ASSERT_TRUE(master.open(pair.slaveSide()));
    const std::vector<QByteArray> requests = everyServedRequest();
    // Each request needs an answer before the next goes out, which makes the recorded frames
    // pairs: request, answer.
    for (const QByteArray &request : requests)
        ASSERT_FALSE(master.ask(Station, request).isEmpty()) << request.toHex().constData();
    ASSERT_EQ(master.frames().size(), 2 * int(requests.size()));
    // tshark does not verify the checksum of these frames by default; the option makes it do so
    // and print the status counted below.
    const DissectedFrames frames =
        dissectSerialFrames(master.frames(), QStringLiteral("mbrtu"), {"-o", "mbrtu.crc_verification:TRUE"});
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text.left(4000));
    EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text.left(4000));
    EXPECT_EQ(frames.text.count(QLatin1String("[CRC-16 Status: Good]")), 2 * int(requests.size()))
        << qPrintable(frames.text.left(4000));
    // The requests are chosen so that one draws each of these two exceptions and the others are
    // served.
    EXPECT_EQ(frames.text.count(QLatin1String("Exception Code: Illegal data address (2)")), 1);
    EXPECT_EQ(frames.text.count(QLatin1String("Exception Code: Illegal function (1)")), 1);
    // What the writes among the requests leave at the device, in place of 0x5678, 0x1234 and 4321.
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{7, 8}));
    EXPECT_EQ(device.readRegister(1), 99);
}
