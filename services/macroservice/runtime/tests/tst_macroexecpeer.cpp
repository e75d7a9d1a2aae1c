// A runner's back end against real links built by link control: a Modbus
// TCP link to the libmodbus test slave, reached through the line protocol,
// and the internal memory, reached directly.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "internalmemory.h"
#include "macroexec.h"
#include "macrolinks.h"
#include "modbustestslave.h"
#include "polltesting.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Shorter than the 20000 ms handed to the links in SetUp, so with a silent slave the runner gives
// up first and its own time-out can be measured.
constexpr int RunnerTimeoutMs = 7000;

// These ids tie the tests to the tag table below. 999 is left out of it, and the tests use that
// number as the unknown tag.
enum Tag {
    Coil = 1,
    Signed16 = 2,
    Unsigned16 = 3,
    Signed32 = 4,
    Unsigned32 = 5,
    Float32 = 6,
    Text = 7,
    MemoryWord = 20,
    MemoryText = 21,
    MemoryByte = 22,
    MemoryDouble = 23,
    MemorySigned64 = 24,
};

// The internal memory as link 1 and the slave as link 2, whose station
// waits long for the device.
QJsonArray tags()
{
    // The second argument is the link, the last the length in bytes of a text. HRn is the slave's
    // register n - 1, and 32-bit tags take two registers: HR3 covers registers 2 and 3, so the
    // next tag starts at HR5.
    const auto tag = &MacroLinks::tag;
    return QJsonArray{tag(Coil, 2, 0, "DO1", 0),          tag(Signed16, 2, 3, "HR1", 0),
                      tag(Unsigned16, 2, 4, "HR2", 0),    tag(Signed32, 2, 5, "HR3", 0),
                      tag(Unsigned32, 2, 6, "HR5", 0),    tag(Float32, 2, 7, "HR7", 0),
                      tag(Text, 2, 8, "HR10", 6),         tag(MemoryWord, 1, 4, "@0", 0),
                      tag(MemoryText, 1, 8, "@100", 10),  tag(MemoryByte, 1, 2, "@120", 0),
                      tag(MemoryDouble, 1, 9, "@130", 0), tag(MemorySigned64, 1, 10, "@140", 0)};
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class MacroExecPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slave has to run first, since the links are built with its port; the runner comes
        // last, since it takes its connections from the links.
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        links = std::make_unique<MacroLinks>(slave.port(), tags(), 20000);
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
        exec = std::make_unique<MacroExec>();
        exec->setTimeout(RunnerTimeoutMs);
        exec->setComs(links->links());
        // Link 2 answers once its connection stands.
        ASSERT_TRUE(waitUntil([&] { return !exec->readTag(Unsigned16).isEmpty(); }, 10000));
    }

    void TearDown() override
    {
        // A test may leave the slave paused, even when an assertion ends it early, so it is
        // resumed before anything is taken down. The runner goes next, while the links it uses
        // still stand.
        slave.resume();
        exec.reset();
    }

    ModbusTestSlave slave;
    std::unique_ptr<MacroLinks> links;
    std::unique_ptr<MacroExec> exec;
};

} // namespace

TEST_F(MacroExecPeerTest, EveryTypeIsWrittenToTheDeviceAndReadBack)
{
    // The expected registers hold the low word first: -70000 is 0xfffeee90, which gives 0xee90 and
    // then 0xfffe. Text puts its first character in the low byte, so "AB" becomes 0x4241, and the
    // rest of its 6 bytes is filled with zeros.
    const struct
    {
        int tag;
        QVariant value;
        int firstRegister;
        QVector<quint16> registers;
    } cases[] = {
        {Signed16, -2, 0, {0xfffe}},
        {Unsigned16, 65534, 1, {0xfffe}},
        {Signed32, -70000, 2, {0xee90, 0xfffe}},
        {Unsigned32, 4000000000u, 4, {0x2800, 0xee6b}},
        {Float32, 1.5, 6, {0x0000, 0x3fc0}},
        {Text, QStringLiteral("AB"), 9, {0x4241, 0x0000, 0x0000}},
    };
    // Both passes must give the same values: a read that may use the cache must not return what
    // was there before the write.
    for (bool readCache : {true, false}) {
        exec->setReadCacheEnabled(readCache);
        for (const auto &c : cases) {
            // Resetting first makes the check after the write meaningful: needSleep() turns false
            // only because this write sent a request to the link.
            exec->resetSlept();
            ASSERT_TRUE(exec->writeData(c.tag, c.value)) << c.tag << " errno " << exec->errNo();
            EXPECT_FALSE(exec->needSleep());
            EXPECT_EQ(slave.readRegisters(c.firstRegister, c.registers.size()), c.registers) << c.tag;
            EXPECT_EQ(exec->readData(c.tag).toString(), c.value.toString()) << c.tag << " read cache " << readCache;
        }
        for (int coil : {1, 0}) {
            ASSERT_TRUE(exec->writeData(Coil, coil));
            EXPECT_EQ(slave.readCoil(0), coil);
            EXPECT_EQ(exec->readData(Coil).toInt(), coil);
        }
    }
    // A value set on the device is read from it.
    exec->setReadCacheEnabled(false);
    // The change bypasses the runner, so with the cache off the new value can only have come from
    // the device.
    ASSERT_TRUE(slave.writeRegister(1, 4321));
    EXPECT_EQ(exec->readData(Unsigned16).toInt(), 4321);
    EXPECT_EQ(exec->errNo(), 0);
}

TEST_F(MacroExecPeerTest, APolledValueIsReadFromTheLinksCache)
{
    ASSERT_TRUE(slave.writeRegister(1, 777));
    QObject screen;
    observeTag(links->controller(), screen, Unsigned16);
    CommunicatorInterface *link = links->controller().getCommunicatorInterface(2);
    // The observer makes the link poll the tag. The test waits until the polled value is in the
    // cache, low byte first: 777 is 0x0309, hence 09 03.
    ASSERT_TRUE(waitUntil([&] { return link->readCache(tagCommand(Unsigned16)) == QByteArray("\x09\x03", 2); }));

    exec->setReadCacheEnabled(true);
    exec->resetSlept();
    EXPECT_EQ(exec->readData(Unsigned16).toInt(), 777);
    EXPECT_TRUE(exec->needSleep()) << "no request went to the link";

    // This form switches the cache off for link 2 alone. The value stays the same, but needSleep()
    // now shows that a request was sent for it.
    exec->setReadCacheEnabled(2, false);
    EXPECT_EQ(exec->readData(Unsigned16).toInt(), 777);
    EXPECT_FALSE(exec->needSleep());
    // The observer is a local object, so it is detached before it goes out of scope.
    links->controller().detatchAllObserver(&screen);
}

TEST_F(MacroExecPeerTest, InternalMemoryTagsAreServedDirectly)
{
    // The expected bytes are little-endian: 4660 is 0x1234 and is stored as 34 12. The text is
    // filled with zeros to its 10 bytes, and its length is given explicitly because a plain
    // literal would end at the first zero.
    const struct
    {
        int tag;
        QVariant value;
        QByteArray bytes;
    } cases[] = {
        {MemoryWord, 4660, QByteArray::fromHex("3412")},
        {MemoryByte, 200, QByteArray::fromHex("c8")},
        {MemoryDouble, -0.25, QByteArray::fromHex("000000000000d0bf")},
        {MemorySigned64, qlonglong(-2), QByteArray::fromHex("feffffffffffffff")},
        {MemoryText, QStringLiteral("pump"), QByteArray("pump\0\0\0\0\0\0", 10)},
    };
    exec->resetSlept();
    for (const auto &c : cases) {
        ASSERT_TRUE(exec->writeData(c.tag, c.value)) << c.tag;
        EXPECT_EQ(InternalMemory::instance()->read(tagCommand(c.tag), false).toHex(), c.bytes.toHex()) << c.tag;
        EXPECT_EQ(exec->readData(c.tag).toString(), c.value.toString()) << c.tag;
    }
    EXPECT_TRUE(exec->needSleep()) << "no request went to a device link";
}

TEST_F(MacroExecPeerTest, ErrorsAreReportedIntoAnInternalMemoryTag)
{
    // No target tag has been chosen yet, so the report has nowhere to go and fails.
    EXPECT_FALSE(exec->reportErr(QStringLiteral("[string \"Mixer\"]:12: nobody listens")));

    // A tag on a device link is refused with error 8, and the refusal leaves the runner without a
    // target.
    EXPECT_FALSE(exec->reportErrTo(Unsigned16));
    EXPECT_EQ(exec->errNo(), 8);
    EXPECT_FALSE(exec->reportErr(QStringLiteral("[string \"Mixer\"]:12: still nobody")));

    ASSERT_TRUE(exec->reportErrTo(MemoryText));
    ASSERT_TRUE(exec->reportErr(QStringLiteral("[string \"Mixer\"]:12: attempt to call a nil value")));
    // The chunk name is taken out of its [string "..."] wrapping and the result cut to the tag's
    // 10 bytes: "Mixer:12: " fills them exactly, so the message itself is lost.
    EXPECT_EQ(exec->readTag(MemoryText), QByteArray("Mixer:12: "));
    ASSERT_TRUE(exec->reportErr(QStringLiteral("[string \"M\"]:1: x")));
    // A shorter report overwrites the whole tag: the 6 characters are followed by 4 zeros, and
    // nothing of the longer text before it remains.
    EXPECT_EQ(exec->readTag(MemoryText), QByteArray("M:1: x\0\0\0\0", 10));
    // A message without the chunk prefix is not reported, and the tag keeps the previous text.
    EXPECT_FALSE(exec->reportErr(QStringLiteral("macro was interrupted")));
    EXPECT_EQ(exec->readTag(MemoryText), QByteArray("M:1: x\0\0\0\0", 10));

    // The target stays when a device tag is offered later.
    EXPECT_FALSE(exec->reportErrTo(Signed16));
    ASSERT_TRUE(exec->reportErr(QStringLiteral("[string \"Tank\"]:3: y")));
    EXPECT_EQ(exec->readTag(MemoryText), QByteArray("Tank:3: y\0", 10));
}

TEST_F(MacroExecPeerTest, UnknownTagsSetErrorOne)
{
    // Clearing the number before each call proves that the call itself set it to 1.
    exec->setErrNo(0);
    EXPECT_TRUE(exec->readTag(999).isEmpty());
    EXPECT_EQ(exec->errNo(), 1);
    exec->setErrNo(0);
    EXPECT_FALSE(exec->writeTag(999, "\x01\x00"));
    EXPECT_EQ(exec->errNo(), 1);
    EXPECT_FALSE(exec->readData(999).isValid());
}

TEST_F(MacroExecPeerTest, ASilentSlaveEndsTheWriteAfterTheTimeOutAndLateAnswersAreSkipped)
{
    ASSERT_TRUE(slave.writeRegister(1, 11));
    ASSERT_TRUE(slave.pause());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(exec->writeData(Unsigned16, 12));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(exec->errNo(), 4);
    // A failed write ends close to the runner's 7000 ms: no more than 50 ms early and 500 ms late.
    EXPECT_GE(elapsed, RunnerTimeoutMs - 50);
    EXPECT_LE(elapsed, RunnerTimeoutMs + 500);

    // Once the slave answers again, the poll thread carries out the old
    // request and answers it; the next request skips that answer.
    ASSERT_TRUE(slave.resume());
    // The write was reported as failed but still reaches the device, turning 11 into 12. The limit
    // exceeds the 20000 ms given to the links, as the old request may be held that long.
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(1) == 12; }, 25000));
    // This leaves the late answer time to arrive, so that it is already waiting when the next
    // request goes out.
    sleepMs(200);
    exec->setReadCacheEnabled(false);
    ASSERT_TRUE(slave.writeRegister(1, 13));
    EXPECT_EQ(exec->readData(Unsigned16).toInt(), 13);
}

TEST_F(MacroExecPeerTest, AStopRequestEndsAWaitAtOnce)
{
    // With the cache off the read has to ask the paused slave, so there is a wait for the stop to
    // end.
    exec->setReadCacheEnabled(false);
    ASSERT_TRUE(slave.pause());
    std::thread stopper([&] {
        sleepMs(300);
        exec->forceExit();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(exec->readTag(Unsigned16).isEmpty());
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
    // A stop during a wait for a link sets error 3; the same stop during a delay sets error 9
    // further down.
    EXPECT_EQ(exec->errNo(), 3);
    EXPECT_TRUE(exec->exitFlag());
    // The first stop has to be cleared, or the delay would end before the second thread asks for
    // anything.
    exec->clearExit();

    std::thread delayStopper([&] {
        sleepMs(300);
        exec->forceExit();
    });
    clock.restart();
    EXPECT_FALSE(exec->delay(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    delayStopper.join();
    EXPECT_EQ(exec->errNo(), 9);
    exec->clearExit();
    EXPECT_FALSE(exec->exitFlag());
    EXPECT_TRUE(exec->delay(0));
}

TEST_F(MacroExecPeerTest, IndirectAccessUsesTheTagsTypeAtAnotherAddress)
{
    exec->setReadCacheEnabled(false);
    // HR41 is register 40. Its bits are read by the type of the tag passed in: 65000 stays as it
    // is for the unsigned tag and becomes 65000 - 65536 = -536 for the signed one.
    ASSERT_TRUE(slave.writeRegister(40, 65000));
    EXPECT_EQ(exec->idRead(Unsigned16, QStringLiteral("HR41")), 65000.0);
    EXPECT_EQ(exec->idRead(Signed16, QStringLiteral("HR41")), -536.0);
    ASSERT_TRUE(exec->idWrite(Unsigned16, QStringLiteral("HR42"), 1234.0));
    EXPECT_EQ(slave.readRegister(41), 1234);
    // An unknown tag has no type or link to borrow, so the read gives NaN, which no real value
    // could be mistaken for, and the write fails.
    EXPECT_TRUE(std::isnan(exec->idRead(999, QStringLiteral("HR41"))));
    EXPECT_FALSE(exec->idWrite(999, QStringLiteral("HR41"), 1.0));
}
