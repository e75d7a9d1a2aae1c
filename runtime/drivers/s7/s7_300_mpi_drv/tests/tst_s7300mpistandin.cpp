// The S7-300 MPI driver against the MPI adapter stand-in over its socket:
// a session's blocks polled from the PLC's memory and read back, writes
// carried out in it, and the adapter misbehaving: an old session kept,
// blocks in error or never read, short reads and writes, no adapter, and
// the adapter stopped and started again.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivers7300mpi.h"
#include "mpiadapterport.h"
#include "mpiadapterstandin.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;

// Byte pairs stand in the order the driver takes and returns them, low byte first: "34 12" is the
// word 0x1234.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The session most tests start from. Its nine commands have nine different starts, so they make
// nine blocks; adding one with a start of its own raises the count the first test expects.
const QList<CommunicatorCommand> &linkCommands()
{
    static const QList<CommunicatorCommand> commands{
        driverCommand("DB5.DBW10", Type::WordType), driverCommand("DB5.DBD12", Type::DWordType),
        driverCommand("MW4", Type::WordType),       driverCommand("M10.3", Type::BitType),
        driverCommand("DBX2.1", Type::BitType),     driverCommand("IB0", Type::ByteType, 2),
        driverCommand("QW2", Type::WordType),       driverCommand("T100ms7", Type::WordType),
        driverCommand("C3", Type::WordType)};
    return commands;
}

class DriverAtStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
        driver = std::make_unique<DriverS7_300_MPI>(std::make_unique<SocketMpiAdapter>(adapter.socketPath()));
    }

    // Starts the link's session and waits until its blocks are current.
    void startSession()
    {
        // The ASSERT below leaves only this helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that a session whose blocks never became current ends the
        // test too.
        driver->setSessionCommand(linkCommands());
        ASSERT_TRUE(adapter.waitUntilCurrent()) << qPrintable(driver->getLastError());
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        // The channel is null: this driver reaches the PLC through the adapter it was built with.
        return driver->read(nullptr, driverCommand(address, type, length));
    }

    // Declared before the driver and so destroyed after it: the driver goes first, while the
    // adapter still exists.
    MpiAdapterStandIn adapter;
    std::unique_ptr<DriverS7_300_MPI> driver;
};

} // namespace

TEST_F(DriverAtStandIn, TheSessionsBlocksAreReadOutOfTheAdapter)
{
    // PLC memory is big-endian: bytes 10 and 11 make DBW10 = 0x1234, bytes 12 to 15 make DBD12 =
    // 0x0001E240. The driver returns them low byte first, as "34 12" and "40 E2 01 00".
    ASSERT_TRUE(adapter.device.set("DB5", 10, {0x12, 0x34, 0x00, 0x01, 0xE2, 0x40}));
    // DBX2.1 names no data block, which means DB 10; 0x02 is bit 1 of byte 2.
    ASSERT_TRUE(adapter.device.set("DB10", 2, {0x02}));
    ASSERT_TRUE(adapter.device.set("M", 4, {0xFF, 0x9C}));
    ASSERT_TRUE(adapter.device.set("M", 10, {0x08}));
    ASSERT_TRUE(adapter.device.set("I", 0, {0x0A, 0x0B}));
    ASSERT_TRUE(adapter.device.set("Q", 2, {0x01, 0x02}));
    // A timer word holds a time base digit and three BCD digits: 0x1145 is base 1 (100 ms) and
    // 145. Only the 145 comes back, as 0x0091.
    ASSERT_TRUE(adapter.device.set("T", 7, {0x1145}));
    // BCD 999, which reads back as 0x03E7.
    ASSERT_TRUE(adapter.device.set("C", 3, {0x0999}));
    ASSERT_NO_FATAL_FAILURE(startSession());
    // One block per start: DB 5 holds two. The adapter took the session as it stands.
    EXPECT_EQ(adapter.state().value("blocks").toArray().size(), 9);
    // Fatal, since the next line indexes the list; a second entry would mean that the session was
    // handed over more than once.
    ASSERT_EQ(adapter.sessions().size(), 1);
    EXPECT_EQ(adapter.sessions().at(0).toObject().value("outcome").toString(), QStringLiteral("adopted"));
    const struct
    {
        CommunicatorCommand command;
        const char *value;
    } reads[] = {
        {driverCommand("DB5.DBW10", Type::WordType), "34 12"},
        {driverCommand("DB5.DBD12", Type::DWordType), "40 E2 01 00"},
        {driverCommand("MW4", Type::WordType), "9C FF"},
        {driverCommand("M10.3", Type::BitType), "01"},
        {driverCommand("DBX2.1", Type::BitType), "01"},
        {driverCommand("IB0", Type::ByteType, 2), "0A 0B"},
        {driverCommand("QW2", Type::WordType), "02 01"},
        {driverCommand("T100ms7", Type::WordType), "91 00"},
        {driverCommand("C3", Type::WordType), "E7 03"},
    };
    for (const auto &r : reads) {
        EXPECT_EQ(driver->read(nullptr, r.command).toHex(' '), hex(r.value).toHex(' '))
            << qPrintable(r.command.address) << ": " << qPrintable(driver->getLastError());
        EXPECT_FALSE(driver->hasError());
    }
}

TEST_F(DriverAtStandIn, WritesAreCarriedOutInThePlc)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    // `value` is what the driver is given, low byte first; `inPlc` is what the memory must hold
    // afterwards, one entry per byte for DB, M and Q and one per 16-bit word for T and C. The
    // session polls timer 7 as T100ms7, yet the write to T1s7 stores its own base: 0x7B is 123 and
    // becomes 0x2123 with base digit 2. Counter value 0x2A is 42 and becomes 0x0042.
    const struct
    {
        CommunicatorCommand command;
        const char *value;
        const char *area;
        int start;
        QList<int> inPlc;
    } writes[] = {
        {driverCommand("DB5.DBW10", Type::WordType), "78 56", "DB5", 10, {0x56, 0x78}},
        {driverCommand("DB5.DBD12", Type::DWordType), "04 03 02 01", "DB5", 12, {1, 2, 3, 4}},
        {driverCommand("MW4", Type::WordType), "FE FF", "M", 4, {0xFF, 0xFE}},
        {driverCommand("M10.3", Type::BitType), "01", "M", 10, {0x08}},
        {driverCommand("DBX2.1", Type::BitType), "01", "DB10", 2, {0x02}},
        {driverCommand("QW2", Type::WordType), "01 00", "Q", 2, {0x00, 0x01}},
        {driverCommand("T1s7", Type::WordType), "7B 00", "T", 7, {0x2123}},
        {driverCommand("C3", Type::WordType), "2A 00", "C", 3, {0x0042}},
    };
    for (const auto &w : writes) {
        EXPECT_TRUE(driver->write(nullptr, w.command, hex(w.value))) << qPrintable(driver->getLastError());
        // The memory is checked right after write() returns, so the write has to be carried out by
        // then, not just sent.
        EXPECT_EQ(adapter.device.get(w.area, w.start, w.inPlc.size()), w.inPlc) << qPrintable(w.command.address);
    }
    for (const QJsonValue &written : adapter.writes())
        EXPECT_EQ(written.toObject().value("outcome").toString(), QStringLiteral("done"));
    // The adapter polls the block again: the value reads back.
    EXPECT_TRUE(waitUntil([&] { return read("MW4", Type::WordType) == hex("FE FF"); }));
    // A write of 40 bytes goes as three frames, every one carried out.
    QByteArray block;
    // Bytes 1 to 40 all differ, so a frame lost or put at the wrong offset shows: byte 100 must
    // hold 1 and byte 139 must hold 40. DBB100 is not in the session: a write needs no polled
    // block.
    for (int i = 0; i < 40; ++i)
        block.append(char(i + 1));
    EXPECT_TRUE(driver->write(nullptr, driverCommand("DB5.DBB100", Type::BlockType, 40), block));
    const QList<int> inPlc = adapter.device.get("DB5", 100, 40);
    EXPECT_EQ(inPlc.size(), 40);
    for (int i = 0; i < inPlc.size(); ++i)
        EXPECT_EQ(inPlc.at(i), i + 1) << i;
}

TEST_F(DriverAtStandIn, AReadWaitsWhileTheAdapterKeepsTheOldSession)
{
    ASSERT_TRUE(adapter.device.set("M", 4, {0x00, 0x07}));
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_EQ(read("MW4", Type::WordType), hex("07 00"));
    // The next block list is withheld for 200 ms: the old identifier stays.
    // Timed from before the list is sent, when the 200 ms begin.
    ASSERT_TRUE(adapter.device.fault("stale", 1, {{"ms", 200}}));
    QElapsedTimer waited;
    waited.start();
    // MW4 is in the old list as well as the new one, so a read that took the old session's block
    // would return at once.
    driver->setSessionCommand({driverCommand("MW4", Type::WordType), driverCommand("MW20", Type::WordType)});
    EXPECT_EQ(read("MW4", Type::WordType), hex("07 00")) << qPrintable(driver->getLastError());
    EXPECT_GE(waited.elapsed(), 150);
    // Held for good: the read gives up after its 500 attempts.
    ASSERT_TRUE(adapter.device.fault("stale", 1));
    driver->setSessionCommand({driverCommand("MW4", Type::WordType)});
    waited.restart();
    EXPECT_TRUE(read("MW4", Type::WordType).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("internal error 4:0"));
    EXPECT_GE(waited.elapsed(), 500);
}

TEST_F(DriverAtStandIn, BlocksInErrorFailAtOnceAndUnreadOnesAfter500Attempts)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    const struct
    {
        int code;
        const char *error;
    } statuses[] = {{2, "error code: 2"}, {3, "error code: 3"}, {7, "internal error 4:7"}};
    for (const auto &s : statuses) {
        ASSERT_TRUE(adapter.holdStatus(s.code, 0x83, 4));
        EXPECT_TRUE(read("MW4", Type::WordType).isEmpty());
        EXPECT_EQ(driver->getLastError(), QLatin1String(s.error));
        // The other blocks go on.
        EXPECT_EQ(read("QW2", Type::WordType).size(), 2) << qPrintable(driver->getLastError());
        ASSERT_TRUE(adapter.device.clearFaults());
    }
    ASSERT_TRUE(adapter.holdUnready(MpiAdapterStandIn::dbKey(5)));
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(read("DB5.DBW10", Type::WordType).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Initialize tag(s)...."));
    EXPECT_GE(waited.elapsed(), 500);
    ASSERT_TRUE(adapter.device.clearFaults());
    // The block has to be polled again first, hence the wait. Only the length is checked, as this
    // test puts no value in DB 5.
    EXPECT_TRUE(waitUntil([&] { return read("DB5.DBW10", Type::WordType).size() == 2; }));
}

TEST_F(DriverAtStandIn, ShortReadsAndWritesFail)
{
    ASSERT_TRUE(adapter.device.set("M", 4, {0x12, 0x34}));
    ASSERT_NO_FATAL_FAILURE(startSession());
    const struct
    {
        const char *on;
        const char *error;
    } reads[] = {{"identifier", "internal error 6"},
                 {"header", "internal error 5"},
                 {"data", "the MPI adapter delivered 1 of 2 bytes"}};
    for (const auto &r : reads) {
        // Each fault is spent by one read: the second read in the loop succeeds without
        // clearFaults().
        ASSERT_TRUE(adapter.device.fault("short_read", 1, {{"on", r.on}}));
        EXPECT_TRUE(read("MW4", Type::WordType).isEmpty()) << r.on;
        EXPECT_EQ(driver->getLastError(), QLatin1String(r.error));
        EXPECT_EQ(read("MW4", Type::WordType), hex("34 12")) << r.on;
    }
    ASSERT_TRUE(adapter.device.fault("short_write", 1, {{"on", "write"}, {"keep", 10}}));
    EXPECT_FALSE(driver->write(nullptr, driverCommand("MW4", Type::WordType), hex("01 00")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("MW4: the MPI adapter took 10 of 49 bytes"));
    ASSERT_TRUE(adapter.device.fault("write_error", 1, {{"on", "write"}}));
    EXPECT_FALSE(driver->write(nullptr, driverCommand("MW4", Type::WordType), hex("01 00")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("MW4: the MPI adapter took 0 of 49 bytes"));
    // Neither failed write changed the memory: it still holds what was set at the start.
    EXPECT_EQ(adapter.device.get("M", 4, 2), QList<int>({0x12, 0x34}));
}

TEST_F(DriverAtStandIn, WithoutTheAdapterEveryAccessFails)
{
    adapter.stop();
    DriverS7_300_MPI alone(std::make_unique<SocketMpiAdapter>(adapter.socketPath()));
    alone.setSessionCommand(linkCommands());
    EXPECT_TRUE(alone.read(nullptr, driverCommand("MW4", Type::WordType)).isEmpty());
    EXPECT_EQ(alone.getLastError(), QStringLiteral("MW4: can not connect MPI driver"));
    EXPECT_FALSE(alone.write(nullptr, driverCommand("C3", Type::WordType), hex("01 00")));
    EXPECT_EQ(alone.getLastError(), QStringLiteral("C3: can not connect MPI driver"));
}

TEST_F(DriverAtStandIn, AStoppedAdapterGivesNoWrongValueAndValuesResume)
{
    ASSERT_TRUE(adapter.device.set("DB5", 10, {0x12, 0x34}));
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_EQ(read("DB5.DBW10", Type::WordType), hex("34 12"));
    adapter.stop();
    // 34 12 was read just before. Returning it now would pass a stale value off as current, so
    // each read must be empty and set the error.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(read("DB5.DBW10", Type::WordType).isEmpty());
        EXPECT_TRUE(driver->hasError());
    }
    // It comes back with a fresh PLC and no session: the driver hands it the session again.
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    // A value other than the earlier one, so that a match proves a fresh read and not a remembered
    // block.
    ASSERT_TRUE(adapter.device.set("DB5", 10, {0x56, 0x78}));
    EXPECT_TRUE(waitUntil([&] { return read("DB5.DBW10", Type::WordType) == hex("78 56"); }))
        << qPrintable(driver->getLastError());
    // Unloaded for a while and back.
    ASSERT_TRUE(adapter.device.goAway(300));
    QList<QByteArray> seen;
    // Waits for the right value with an empty read somewhere before it: without the empty one the
    // outage would have gone unnoticed and nothing about it been tested.
    EXPECT_TRUE(waitUntil([&] {
        const QByteArray value = read("DB5.DBW10", Type::WordType);
        seen.append(value);
        return value == hex("78 56") && seen.size() > 1 && seen.contains(QByteArray());
    }));
    // Zeros or the earlier 34 12 would fail here: besides the right value only an empty result is
    // allowed.
    for (const QByteArray &value : seen)
        EXPECT_TRUE(value.isEmpty() || value == hex("78 56")) << value.toHex(' ').constData();
}
