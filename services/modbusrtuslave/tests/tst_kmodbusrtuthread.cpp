// The slave's loop on a line the test plays: which requests are answered
// and how, what is dropped, and how the slave stops.
#include "devicesetting.h"
#include "kmodbusrtuthread.h"
#include "mbrtuslaveservice.h"
#include "mbrtuslavesetting.h"
#include "messagecapture.h"
#include "modbusframes.h"
#include "modbustagmapfile.h"
#include "modbustestmaster.h"
#include "scopedrootfolder.h"
#include "scriptedserialdevice.h"
#include "slavetesting.h"
#include "tempappdir.h"
#include "threadstart.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// The slave's setting carries the same number, so a frame built for another station is foreign to
// it.
constexpr int Station = 1;

QByteArray rtu(int station, const QByteArray &pdu)
{
    return ModbusFrames::rtuFrame(station, pdu);
}

// SetUp writes the maps before a test constructs the slave, so they are on disk whenever it loads
// them. Each test then drives the slave through the scripted line alone: feed a frame, take the
// write, look at the counters.
class KModbusRtuThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pairs are address and tag: input register 5 is tag 1. Holding register 0 is listed
        // twice, and the later tag 3 has to win over 2.
        ASSERT_TRUE(writeTagMap(ModbusTagMapFile::InputRegisters, {{5, 1}}));
        ASSERT_TRUE(writeTagMap(ModbusTagMapFile::HoldingRegisters, {{0, 2}, {0, 3}}));
    }

    void TearDown() override
    {
        // Null when a test never got as far as building the slave. Some tests have stopped it
        // already, so a second stop must do no harm.
        if (slave)
            slave->stop();
    }

    // The type has to be in the setting before the slave is built, as the slave is given a pointer
    // to the setting and not a copy made here.
    void start(device_type type = DEVICE_RS232)
    {
        setting.deviceType = type;
        auto owned = std::make_unique<ScriptedSerialDevice>();
        // Taken before the move, which leaves `owned` empty. The slave owns the device from then
        // on, so this pointer is good only as long as the slave lives.
        device = owned.get();
        slave = std::make_unique<KModbusRtuThread>(std::move(owned), &setting, false, 1000, false);
        slave->start();
    }

    // Feeds the frame and takes what the slave wrote back.
    QByteArray ask(const QByteArray &frame)
    {
        // The answer is the next write not yet taken. A test that leaves a write behind would get
        // it here as the answer to a later frame; an empty result means nothing came within the
        // default 3 s.
        device->feed(frame);
        return device->nextWrite();
    }

    TempAppDir app;
    // Declared before the slave and so destroyed after it, which keeps the pointer the slave was
    // given valid to the end.
    DeviceSetting setting{DEVICE_RS232, QStringLiteral("COM2"), 9600, 8, 0, 0, Station, QString()};
    ScriptedSerialDevice *device = nullptr;
    std::unique_ptr<KModbusRtuThread> slave;
};

} // namespace

TEST_F(KModbusRtuThreadTest, TheMapsAreLoadedWithTheLastEntryOfAnAddress)
{
    start();
    EXPECT_EQ(slave->irTagId(5), 1);
    EXPECT_EQ(slave->hrTagId(0), 3);
    // An address without an entry gives -1, both in a map that was loaded and, below, in maps that
    // were not written at all.
    EXPECT_EQ(slave->hrTagId(1), -1);
    EXPECT_EQ(slave->coilTagId(0), -1) << "no coil map";
    EXPECT_EQ(slave->discreteId(0), -1);
    EXPECT_EQ(slave->comsValue(2), nullptr);
}

TEST_F(KModbusRtuThreadTest, RequestsItCannotServeGetExceptions)
{
    start();
    // Both are bare PDUs; the loop adds the station and the checksum to each.
    struct Case
    {
        QByteArray request;
        QByteArray answer;
    };
    // The function is judged before the address. Function 4 gets exception 1 even at address 5,
    // which has a tag, while functions 3, 1 and 6 are served and fail with exception 2 because
    // nothing is mapped at their address.
    const Case cases[] = {
        {readRequest(4, 5, 1), exceptionPdu(4, 1)},  // mapped, but input registers are not served
        {readRequest(4, 0, 1), exceptionPdu(4, 1)},
        {QByteArray(1, '\x07'), exceptionPdu(7, 1)},
        {readRequest(3, 1, 1), exceptionPdu(3, 2)},  // no tag at the address
        {readRequest(1, 0, 1), exceptionPdu(1, 2)},
        {writeSingleRequest(6, 9, 1), exceptionPdu(6, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ask(rtu(Station, c.request)).toHex(), rtu(Station, c.answer).toHex()) << c.request.toHex().constData();
}

TEST_F(KModbusRtuThreadTest, AnotherStationIsNotAnsweredAndItsReplyIsDropped)
{
    start();
    // A request to station 5 is dropped and makes the slave expect that station's reply, so the
    // next frame is read as the reply and dropped too, although it carries our number. The third
    // frame is a request again.
    device->feed(rtu(5, readRequest(4, 0, 1)));
    // Shaped as station 5's reply to a write; served, it would be refused.
    device->feed(rtu(Station, writeSingleRequest(6, 9, 1)));
    // An answer of exception 2 to function 6 would show that the second frame had been served.
    EXPECT_EQ(ask(rtu(Station, readRequest(4, 2, 1))).toHex(), rtu(Station, exceptionPdu(4, 1)).toHex());
    EXPECT_TRUE(device->nextWrite(0).isEmpty()) << "one answer, to the third frame";
    EXPECT_EQ(slave->droppedFrames(), 2);
}

TEST_F(KModbusRtuThreadTest, ABroadcastIsNotAnswered)
{
    start();
    // Station 0 addresses all slaves, and none may reply. It does not announce a reply either, so
    // the following frame is read as a request, and the broadcast does not count as dropped.
    device->feed(rtu(0, readRequest(4, 0, 1)));
    EXPECT_EQ(ask(rtu(Station, readRequest(4, 2, 1))).toHex(), rtu(Station, exceptionPdu(4, 1)).toHex());
    // Both requests would draw the same exception, so the first answer alone cannot tell which was
    // answered; the missing second write does.
    EXPECT_TRUE(device->nextWrite(0).isEmpty());
    EXPECT_EQ(slave->droppedFrames(), 0);
}

TEST_F(KModbusRtuThreadTest, AfterADroppedFrameTheNextOneIsAnswered)
{
    start();
    QByteArray damaged = rtu(Station, readRequest(4, 0, 1));
    // Byte 3 is the low byte of the start address, after station, function and high byte. Flipping
    // one bit leaves the length right but the checksum wrong.
    damaged[3] = char(damaged.at(3) ^ 1);
    // Three ways to be dropped: a wrong checksum, a request of 8 bytes cut to 6 so that its
    // checksum never comes, and a byte count of 255, which would make 7 + 255 + 2 = 264 bytes,
    // over the limit of 256.
    const QByteArray drops[] = {damaged, rtu(Station, readRequest(4, 0, 1)).left(6),
                                QByteArray::fromHex("011000000080ff") + QByteArray(40, '\0')};
    for (const QByteArray &dropped : drops) {
        const int before = slave->droppedFrames();
        device->feed(dropped);
        // The drop must be over before more is fed. Bytes fed sooner could complete the cut frame
        // or be thrown away with the rest of a bad one.
        ASSERT_TRUE(waitUntil([&] { return slave->droppedFrames() == before + 1; }, 3000))
            << dropped.toHex().constData();
        EXPECT_EQ(ask(rtu(Station, readRequest(4, 0, 1))).toHex(), rtu(Station, exceptionPdu(4, 1)).toHex())
            << dropped.toHex().constData();
    }
}

TEST_F(KModbusRtuThreadTest, AReplyThatCouldNotBeWrittenLeavesTheSlaveListening)
{
    start();
    // The exception reply has 5 bytes: station, function, code and two of checksum. The line takes
    // 2 of them, and the reply fails.
    device->setWriteLimit(2);
    device->feed(rtu(Station, readRequest(4, 0, 1)));
    ASSERT_EQ(device->nextWrite().size(), 2);
    device->setWriteLimit(-1);
    // The next write is the whole new answer, so the 3 bytes left of the failed reply are given up
    // and not sent ahead of it.
    EXPECT_EQ(ask(rtu(Station, readRequest(3, 1, 1))).toHex(), rtu(Station, exceptionPdu(3, 2)).toHex());
}

TEST_F(KModbusRtuThreadTest, RepliesOnRs485AreSentInTheSendDirection)
{
    start(DEVICE_RS485);
    EXPECT_EQ(ask(rtu(Station, readRequest(4, 0, 1))).toHex(), rtu(Station, exceptionPdu(4, 1)).toHex());
    const QStringList calls = device->calls();
    const int written = calls.indexOf(QRegularExpression("write .*"));
    // The two calls before the write are looked at next, so there must be at least two.
    ASSERT_GT(written, 1);
    EXPECT_EQ(calls.at(written - 2), "purge");
    EXPECT_EQ(calls.at(written - 1), "send on");
    // The write wakes the test while the slave is still at work in its own thread, so the call
    // after it may not be recorded yet and has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return device->calls().mid(written).contains("sent"); }, 1000));
}

TEST_F(KModbusRtuThreadTest, AStopEndsTheSlaveWithinTheReadTimeOut)
{
    start();
    EXPECT_EQ(slave->waitForPort(10000), KModbusRtuThread::PortState::Open);
    EXPECT_TRUE(slave->portError().isEmpty());
    // Setting the type is the last step of the line's set-up. Waiting for it makes the stop meet a
    // slave that is past connecting.
    ASSERT_TRUE(waitUntil([&] { return device->calls().contains("type 16"); }, 2000));
    QElapsedTimer stopping;
    stopping.start();
    slave->stop();
    ASSERT_TRUE(slave->wait(3000));
    // A read in progress may last its full time-out of 1000 ms before the stop is seen; the rest
    // is margin.
    EXPECT_LT(stopping.elapsed(), 1500);
}

// A line that goes away while the slave serves is told once and opened
// again no more than once a second, without the slave spinning; once it is
// back the slave answers again, and a stop still ends it at once.
TEST_F(KModbusRtuThreadTest, ALineThatWentAwayIsOpenedAgainOnceASecond)
{
    // Set up before the slave starts, so that no message of its thread is missed.
    MessageCapture messages;
    start();
    const QByteArray refused = rtu(Station, exceptionPdu(4, 1));
    ASSERT_EQ(ask(rtu(Station, readRequest(4, 0, 1))).toHex(), refused.toHex());
    const int opensBefore = device->opens();
    device->setGone(true);
    ASSERT_TRUE(waitUntil([&] { return slave->lineLost(); }, 3000));
    // Over 3.5 s at least, and until the second try however late a busy
    // machine lets it come; the pace is bounded over the time it took.
    QElapsedTimer away;
    away.start();
    EXPECT_TRUE(waitUntil([&] { return away.elapsed() >= 3500 && device->opens() - opensBefore >= 2; }, 15000));
    const int tries = device->opens() - opensBefore;
    const qint64 awayMs = away.elapsed();
    EXPECT_GE(tries, 2);
    // One try may come at once and one more for each full second: after 3500 ms that allows 1 + 3
    // = 4.
    EXPECT_LE(tries, 1 + awayMs / 1000) << "tried more often than once a second in " << awayMs << " ms";
    EXPECT_EQ(messages.linesContaining("COM2 went away").size(), 1) << qPrintable(messages.lines().join('\n'));
    device->setGone(false);
    EXPECT_TRUE(waitUntil([&] { return !slave->lineLost(); }, 3000));
    EXPECT_EQ(ask(rtu(Station, readRequest(4, 0, 1))).toHex(), refused.toHex());
    EXPECT_EQ(messages.linesContaining("COM2 went away").size(), 1);

    // A second loss, this time to stop the slave while it is between tries. Ending in less than a
    // second means the stop does not sit out the pause.
    device->setGone(true);
    ASSERT_TRUE(waitUntil([&] { return slave->lineLost(); }, 3000));
    QElapsedTimer stopping;
    stopping.start();
    slave->stop();
    ASSERT_TRUE(slave->wait(3000));
    EXPECT_LT(stopping.elapsed(), 1000);
}

TEST_F(KModbusRtuThreadTest, APortThatCannotBeSetUpEndsTheSlave)
{
    auto owned = std::make_unique<ScriptedSerialDevice>();
    // The port opens but its baud rate is refused. The device is prepared here, before the slave
    // owns it, because start() would build one that works.
    owned->setFailingControl(IOCTL_BAUDRATE);
    MessageCapture messages;
    slave = std::make_unique<KModbusRtuThread>(std::move(owned), &setting, false, 1000, false);
    slave->start();
    EXPECT_EQ(slave->waitForPort(10000), KModbusRtuThread::PortState::Failed);
    EXPECT_TRUE(slave->portError().startsWith("COM2 cannot be opened and set up: ")) << qPrintable(slave->portError());
    // The slave ends by itself; no stop has been asked for.
    ASSERT_TRUE(slave->wait(3000));
    EXPECT_TRUE(messages.contains("modbus_connect() fail"));
}

// The service on an empty root folder: no COM port is there.
class MbRTUSlaveServiceRunTest : public ::testing::Test
{
protected:
    TempAppDir app;
    QTemporaryDir root;
    // Needs the path of `root`, so it follows it. The service comes last and is destroyed first,
    // while the folder and the message capture still exist.
    ScopedRootFolder rootFolder{root.path()};
    MessageCapture messages;
    MbRTUSlaveService service;
};

TEST_F(MbRTUSlaveServiceRunTest, AMissingPortEndsTheWorker)
{
    MbRTUSlaveSetting setting;
    setting.setDevStr(QStringLiteral("COM4"));
    ASSERT_TRUE(service.config(setting));
    service.start();
    // The message comes from the worker's thread; once that has ended it is there to be found.
    ASSERT_TRUE(service.worker()->wait(3000));
    EXPECT_TRUE(messages.contains("modbus_connect() fail"));
}

// A thread the system refuses: the start says why, no worker is left to
// wait for, and the next start runs one.
TEST_F(MbRTUSlaveServiceRunTest, ARefusedThreadIsToldAndLeavesNoWorker)
{
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    QString cause;
    const bool started = service.start(&cause);
    // Taken back before the first check, since the refusal is set for the class as a whole and
    // would otherwise reach later starts.
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_EQ(cause, QStringLiteral("the system allows no more threads"));
    EXPECT_EQ(service.worker(), nullptr);
    // With no worker there is nothing to stop, and the call has to accept that.
    service.stop();

    ASSERT_TRUE(service.start(&cause));
    ASSERT_NE(service.worker(), nullptr);
    EXPECT_TRUE(service.worker()->wait(3000));
    EXPECT_TRUE(messages.contains("modbus_connect() fail"));
}

TEST_F(MbRTUSlaveServiceRunTest, EveryStartReloadsTheMaps)
{
    ASSERT_TRUE(writeTagMap(ModbusTagMapFile::HoldingRegisters, {{3, 30}}));
    service.start();
    EXPECT_EQ(service.worker()->hrTagId(3), 30);
    ASSERT_TRUE(writeTagMap(ModbusTagMapFile::HoldingRegisters, {{3, 31}}));
    // Starts again without a stop between. The worker is asked for anew afterwards, because the
    // first one has been replaced.
    service.start();
    ASSERT_NE(service.worker(), nullptr);
    EXPECT_EQ(service.worker()->hrTagId(3), 31);
    service.stop();
    // A stop ends the worker but leaves it with the service, so it can still be looked at.
    EXPECT_TRUE(service.worker()->isFinished());
    // Both workers ran and found no port.
    EXPECT_EQ(messages.linesContaining("modbus_connect() fail").size(), 2);
}
