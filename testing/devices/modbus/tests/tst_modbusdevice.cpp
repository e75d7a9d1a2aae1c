// The scripted Modbus slave pinned by its frames: mbpoll, an outside
// master, reads and writes its registers in RTU framing; ASCII frames carry
// their LRC, and a frame whose CRC or LRC is wrong gets no reply.
#include "onaserialline.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <gtest/gtest.h>

namespace {

const QString script = QStringLiteral("modbus/modbusdevice.py");

class ModbusDeviceFrames : public OnASerialLine
{
protected:
    ModbusDeviceFrames()
        : OnASerialLine(script)
    {
    }
};

} // namespace

TEST(ModbusDeviceRtu, MbpollReadsAndWritesItsRegisters)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
    ScriptedDevice device(script, {"--station", "7"});
    ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
    ASSERT_TRUE(device.set(QStringLiteral("HR"), 0, {4321, 5, 300}));
    const QStringList line{"-m", "rtu", "-a", "7", "-b", "9600", "-d", "8", "-s", "1", "-P", "none", "-o", "3", "-1"};

    const QString read = PeerProcess::outputOf(QStringLiteral("mbpoll"),
                                               line + QStringList{"-t", "4", "-r", "1", "-c", "3", pair.masterSide()});
    EXPECT_TRUE(read.contains("[1]: \t4321")) << qPrintable(read);
    EXPECT_TRUE(read.contains("[2]: \t5")) << qPrintable(read);
    EXPECT_TRUE(read.contains("[3]: \t300")) << qPrintable(read);

    const QString written = PeerProcess::outputOf(
        QStringLiteral("mbpoll"), line + QStringList{"-t", "4", "-r", "10", pair.masterSide(), "777", "778"});
    EXPECT_EQ(device.get(QStringLiteral("HR"), 9, 2), QList<int>({777, 778})) << qPrintable(written);
}

TEST_F(ModbusDeviceFrames, RtuFramesCarryTheirCrcAndAWrongOneGetsNoReply)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("HR"), 0, {0x1234}));
    expectReply(QByteArray::fromHex("010300000001840a"), QByteArray::fromHex("0103021234b533"));
    expectSilence(QByteArray::fromHex("010300000001850a"));
}

TEST_F(ModbusDeviceFrames, AsciiFramesCarryTheirLrcAndAWrongOneGetsNoReply)
{
    ASSERT_NO_FATAL_FAILURE(start({"--framing", "ascii"}));
    ASSERT_TRUE(device().set(QStringLiteral("HR"), 0, {0x1234}));
    // 01 03 0000 0001: the LRC is the two's complement of their sum, 05.
    expectReply(":010300000001FB\r\n", ":0103021234B4\r\n");
    expectSilence(":010300000001FC\r\n");
    // Another station's frame is not answered either.
    expectSilence(":020300000001FA\r\n");
    // Register 2 past the memory's end: exception 02.
    expectReply(":0103FFFF0002FC\r\n", ":018302" "7A\r\n");
}
