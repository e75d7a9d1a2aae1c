// The PDUs inside the frames the S7-300 MPI driver hands its adapter, taken
// out of their envelopes and sent to the snap7 S7 server in TPKT and COTP
// instead: the server takes every read block's request and every write,
// its memory shows the writes, and tshark's S7 dissector reads each request
// and reply without a fault.
#include "communicatorcommand.h"
#include "dissectedframes.h"
#include "drivercommand.h"
#include "drivers7300mpi.h"
#include "isolink.h"
#include "memoryadapter.h"
#include "s7testserver.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The PDU of an SD2 frame, after its envelope was checked.
QByteArray pduOf(const QByteArray &frame)
{
    EXPECT_GE(frame.size(), 13);
    EXPECT_EQ(frame.left(4), hex("68") + char(frame.size() - 6) + char(frame.size() - 6) + hex("68"));
    EXPECT_EQ(frame.mid(4, 7), hex("82 81 00 00 14 F1 00"));
    EXPECT_EQ(frame.right(2), hex("00 16"));
    return frame.mid(11, frame.size() - 13);
}

// The read request frames of a session message, in data-header order.
QList<QByteArray> readFramesOf(const QByteArray &message)
{
    QList<QByteArray> frames;
    int at = 6 + qFromLittleEndian<quint16>(message.constData() + 4);
    const int count = qFromLittleEndian<quint16>(message.constData() + at);
    at += 2;
    for (int i = 0; i < count && at + 3 <= message.size(); ++i) {
        const int length = quint8(message.at(at + 2));
        frames.append(message.mid(at + 3, length));
        at += 3 + length;
    }
    return frames;
}

class MpiFramesAtSnap7 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
        link = std::make_unique<IsoLink>(server.port());
        ASSERT_TRUE(link->open());
    }

    // The data of a read reply with return code FF; empty otherwise.
    static QByteArray readData(const QByteArray &reply)
    {
        if (reply.size() < 18 || quint8(reply.at(1)) != 0x03 || reply.at(10) != 0 || reply.at(11) != 0
            || quint8(reply.at(14)) != 0xFF)
            return QByteArray();
        return reply.mid(18);
    }
    static bool written(const QByteArray &reply)
    {
        return reply.size() >= 15 && quint8(reply.at(1)) == 0x03 && reply.at(10) == 0 && reply.at(11) == 0
               && quint8(reply.at(12)) == 0x05 && quint8(reply.at(14)) == 0xFF;
    }

    // Each write message of `value` to the address, its PDU sent to the server.
    void write(const CommunicatorCommand &c, const QByteArray &value)
    {
        state->written.clear();
        ASSERT_TRUE(driver.write(nullptr, c, value)) << qPrintable(driver.getLastError());
        ASSERT_FALSE(state->written.isEmpty());
        for (const QByteArray &message : state->written)
            EXPECT_TRUE(written(link->exchange(pduOf(message.mid(6))))) << qPrintable(c.address);
    }

    S7TestServer server;
    std::unique_ptr<IsoLink> link;
    std::shared_ptr<AdapterState> state = std::make_shared<AdapterState>();
    DriverS7_300_MPI driver{std::make_unique<MemoryAdapter>(state)};
};

} // namespace

TEST_F(MpiFramesAtSnap7, TheServerAnswersEveryReadBlockWithItsBytes)
{
    ASSERT_TRUE(server.setMemory("PE", 0, hex("01 02 03 04")));
    ASSERT_TRUE(server.setMemory("MK", 10, hex("12 34 56 78")));
    ASSERT_TRUE(server.setMemory("DB1", 4, hex("AB CD")));
    driver.setSessionCommand({driverCommand("DB1.DBW4", Type::WordType), driverCommand("MW10", Type::WordType, 2),
                              driverCommand("IB0", Type::ByteType, 3), driverCommand("M10.3", Type::BitType, 4)});
    ASSERT_EQ(state->written.size(), 1);
    const QList<QByteArray> frames = readFramesOf(state->written.first());
    ASSERT_EQ(frames.size(), 3);
    const char *expected[] = {"01 02 03", "12 34 56 78", "AB CD"};
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames.at(i).size(), 37);
        EXPECT_EQ(readData(link->exchange(pduOf(frames.at(i)))).toHex(' '), hex(expected[i]).toHex(' ')) << i;
    }
}

TEST_F(MpiFramesAtSnap7, WritesReachTheServersMemory)
{
    ASSERT_TRUE(server.setMemory("MK", 0, QByteArray(32, '\0')));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("MW20", Type::WordType), hex("78 56")));
    EXPECT_EQ(server.memory("MK", 20, 2), hex("56 78"));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("DB1.DBD4", Type::DWordType), hex("04 03 02 01")));
    EXPECT_EQ(server.memory("DB1", 4, 4), hex("01 02 03 04"));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("QB2", Type::ByteType, 3), hex("0A 0B 0C")));
    EXPECT_EQ(server.memory("PA", 2, 3), hex("0A 0B 0C"));
    // A long write in several frames, across the frame borders.
    QByteArray block;
    for (int i = 0; i < 40; ++i)
        block.append(char(0x40 + i));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("DB1.DBB100", Type::BlockType, 40), block));
    EXPECT_EQ(server.memory("DB1", 100, 40), block);
    // Bits, one frame each, across a byte border.
    ASSERT_TRUE(server.setMemory("MK", 1, hex("00 FF")));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("M1.6", Type::BitType, 3), hex("05")));
    EXPECT_EQ(server.memory("MK", 1, 2), hex("40 FF"));
}

TEST_F(MpiFramesAtSnap7, TimersAndCountersAreBcdWordsTheServerTakes)
{
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("T1s4", Type::WordType), hex("7B 00")));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("C6", Type::WordType), hex("E7 03")));
    driver.setSessionCommand({driverCommand("T1s4", Type::WordType), driverCommand("C6", Type::WordType)});
    const QList<QByteArray> frames = readFramesOf(state->written.last());
    ASSERT_EQ(frames.size(), 2);
    // Counters come first (key 0x1C), then timers (0x1D).
    EXPECT_EQ(readData(link->exchange(pduOf(frames.at(0)))), hex("09 99"));
    EXPECT_EQ(readData(link->exchange(pduOf(frames.at(1)))), hex("21 23"));
}

TEST_F(MpiFramesAtSnap7, TheDissectorReadsEveryRequestAndReply)
{
    driver.setSessionCommand({driverCommand("DB1.DBW4", Type::WordType), driverCommand("MW10", Type::WordType),
                              driverCommand("T10ms2", Type::WordType), driverCommand("C3", Type::WordType)});
    for (const QByteArray &frame : readFramesOf(state->written.first()))
        ASSERT_FALSE(link->exchange(pduOf(frame)).isEmpty());
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("MW20", Type::WordType), hex("78 56")));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("T1s4", Type::WordType), hex("7B 00")));
    ASSERT_NO_FATAL_FAILURE(write(driverCommand("Q0.7", Type::BitType), hex("01")));

    const DissectedFrames frames = dissectFrames(link->sent, link->received, 102);
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    const QString &dissected = frames.text;
    EXPECT_EQ(dissected.count("Function: Read Var (0x04)"), 8) << qPrintable(dissected);
    EXPECT_EQ(dissected.count("Function: Write Var (0x05)"), 6) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("DB 1.DBX 4.0 BYTE 2")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("M 10.0 BYTE 2")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("Q 0.7 BIT 1")) << qPrintable(dissected);
    EXPECT_TRUE(frames.isClean()) << qPrintable(dissected);
}
