// The sewing controller driver on a line the test plays the controller on:
// the lengths, the buffers by byte and bit, the send, the blocks received
// and acknowledged, and what the line does wrong.
#include "driversirubasewing.h"
#include "sirubalinetest.h"
#include "sirubatesting.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QByteArray ack = QByteArray::fromHex("AA0000000000");

class SewingLink : public SirubaLineTest<DriverSirubaSewing>
{
protected:
    QByteArray read(const QString &address, int length = 1,
                    CommunicatorCommand::DataType type = CommunicatorCommand::ByteType)
    {
        return driver.read(&line, sirubaCommand(address, type, length));
    }
    bool write(const QString &address, const QByteArray &data,
               CommunicatorCommand::DataType type = CommunicatorCommand::BlockType)
    {
        return driver.write(&line, sirubaCommand(address, type, type == CommunicatorCommand::BitType ? 1 : data.size()),
                            data);
    }
    bool writeByte(const QString &address, char value) { return write(address, QByteArray(1, value)); }
};

} // namespace

TEST_F(SewingLink, DescribesItselfAsTheSewingController)
{
    EXPECT_EQ(driver.name(), "Siruba Sewing");
    EXPECT_EQ(driver.vender(), "Siruba");
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), "RS232,115200,NONE,8,1");
    EXPECT_EQ(driver.supportedCommunicationFlags(), 16);
    EXPECT_EQ(read(QStringLiteral("writeBufLen")), QByteArray(1, '\x06'));
    EXPECT_EQ(read(QStringLiteral("readBufLen")), QByteArray(1, '\x06'));
    EXPECT_EQ(read(QStringLiteral("sendWriteBuf")), QByteArray(1, '\0'));
    EXPECT_EQ(read(QStringLiteral("ControlMode")), QByteArray(1, '\0'));
    EXPECT_TRUE(read(QStringLiteral("D100")).isEmpty());
}

TEST_F(SewingLink, WithNoBlockLengthNothingIsReceivedOrAcknowledged)
{
    line.arrive(QByteArray::fromHex("010203040506"));
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 6), QByteArray(6, '\0'));
}

TEST_F(SewingLink, BothBuffersStartAtTheirLengths)
{
    EXPECT_EQ(read(QStringLiteral("writeBuffer0"), 8), QByteArray(6, '\0'));
    EXPECT_TRUE(write(QStringLiteral("writeBuffer5"), QByteArray(1, '\x07')));
    EXPECT_FALSE(write(QStringLiteral("writeBuffer6"), QByteArray(1, '\x07')));
    EXPECT_TRUE(read(QStringLiteral("readBuffer6")).isEmpty());
    EXPECT_EQ(driver.getLastError(), "Read address is over then the range of buffer");
}

TEST_F(SewingLink, ABlockOfTheSetLengthIsAcknowledgedAndReadBack)
{
    ASSERT_TRUE(writeByte(QStringLiteral("readBufLen"), 4));
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 4), QByteArray(4, '\0'));
    line.arrive(QByteArray::fromHex("01020304"));
    EXPECT_EQ(waitForWrites(1), QList<QByteArray>{ack});
    ASSERT_TRUE(waitUntil([&] { return read(QStringLiteral("readBuffer0"), 4) == QByteArray::fromHex("01020304"); }));
    EXPECT_EQ(read(QStringLiteral("readBuffer2.1"), 1, CommunicatorCommand::BitType), QByteArray(1, '\x01'));
    EXPECT_EQ(read(QStringLiteral("readBuffer2.2"), 1, CommunicatorCommand::BitType), QByteArray(1, '\0'));
}

TEST_F(SewingLink, AShortBlockIsDroppedAndTheNextWholeOneTaken)
{
    ASSERT_TRUE(writeByte(QStringLiteral("readBufLen"), 4));
    line.arrive(QByteArray::fromHex("0102"));
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    line.arrive(QByteArray::fromHex("0a0b0c0d"));
    EXPECT_EQ(waitForWrites(1).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return read(QStringLiteral("readBuffer0"), 4) == QByteArray::fromHex("0a0b0c0d"); }));
}

// Blocks have no start mark: the line's pauses align them. Each case's
// pieces arrive `pauseMs` apart (ReadByRead: each as soon as the listener
// has read the one before, a pause no load can stretch); `last` is the block
// the read buffer then holds and `acknowledged` how many blocks were taken.
TEST_F(SewingLink, ThePausesOfTheLineAlignTheBlocks)
{
    ASSERT_TRUE(writeByte(QStringLiteral("readBufLen"), 4));
    constexpr int ReadByRead = 0;
    const QByteArray b1 = QByteArray::fromHex("01020304");
    const QByteArray b2 = QByteArray::fromHex("11121314");
    const QByteArray b3 = QByteArray::fromHex("21222324");
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        int pauseMs;
        QByteArray last;
        int acknowledged;
    } cases[] = {
        {"split across reads", {b1.left(2), b1.mid(2)}, ReadByRead, b1, 1},
        // The block the stray byte shifted is lost; the pause realigns the rest.
        {"a stray byte before a run 50 ms apart", {QByteArray(1, '\0') + b1, b2, b3}, 50, b3, 3},
        {"noise, then a pause", {QByteArray(4002, '\x55'), b2}, 50, b2, 1001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        line.clearWritten();
        if (c.pauseMs == ReadByRead)
            line.arriveReadByRead(c.pieces);
        else
            line.arriveInPieces(c.pieces, c.pauseMs);
        EXPECT_TRUE(waitUntil([&] { return read(QStringLiteral("readBuffer0"), 4) == c.last; }));
        EXPECT_EQ(writesAfterQuiet().size(), c.acknowledged);
    }
}

TEST_F(SewingLink, TheAcknowledgementAfterASendIsTracedNotStored)
{
    ASSERT_TRUE(writeByte(QStringLiteral("readBufLen"), 6));
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 6));
    // Before any send the same block is data.
    line.arrive(ack);
    ASSERT_EQ(waitForWrites(1).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return read(QStringLiteral("readBuffer0"), 6) == ack; }));
    line.arrive(QByteArray::fromHex("111111111111"));
    ASSERT_EQ(waitForWrites(2).size(), 2);
    ASSERT_TRUE(writeByte(QStringLiteral("sendWriteBuf"), 1));
    ASSERT_EQ(line.written().size(), 3);
    line.arrive(ack);
    EXPECT_EQ(writesAfterQuiet().size(), 3);
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 6), QByteArray::fromHex("111111111111"));
}

TEST_F(SewingLink, TheWriteBufferGoesOutWholeAfterTheRest)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 4));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer1"), QByteArray::fromHex("a1a2")));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer3.7"), QByteArray(1, '\x01'), CommunicatorCommand::BitType));
    const qint64 asked = line.elapsedMs();
    ASSERT_TRUE(writeByte(QStringLiteral("sendWriteBuf"), 1));
    EXPECT_EQ(read(QStringLiteral("sendWriteBuf")), QByteArray(1, '\x01'));
    EXPECT_EQ(line.written(), QList<QByteArray>{QByteArray::fromHex("00a1a280")});
    EXPECT_GE(line.writeTimes().first() - asked, SerialListener::SendPauseMs);
    EXPECT_EQ(line.flushes(), 1);
}

TEST_F(SewingLink, SendValuesOtherThanOneSendNothing)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 2));
    ASSERT_TRUE(writeByte(QStringLiteral("sendWriteBuf"), 1));
    ASSERT_TRUE(writeByte(QStringLiteral("sendWriteBuf"), 2));
    EXPECT_EQ(read(QStringLiteral("sendWriteBuf")), QByteArray(1, '\0'));
    EXPECT_EQ(line.written().size(), 1);
}

TEST_F(SewingLink, ASendTheLineDoesNotTakeWholeFails)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 8));
    line.takeOnly(5);
    EXPECT_FALSE(writeByte(QStringLiteral("sendWriteBuf"), 1));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(read(QStringLiteral("sendWriteBuf")), QByteArray(1, '\0'));
}

TEST_F(SewingLink, ABitWriteChangesThatBitAlone)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 6));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer2"), QByteArray(1, '\x41')));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer2.3"), QByteArray(1, '\x01'), CommunicatorCommand::BitType));
    EXPECT_EQ(read(QStringLiteral("writeBuffer2")), QByteArray(1, '\x49'));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer2.0"), QByteArray(1, '\0'), CommunicatorCommand::BitType));
    EXPECT_EQ(read(QStringLiteral("writeBuffer0"), 6), QByteArray::fromHex("000048000000"));
    EXPECT_EQ(read(QStringLiteral("writeBuffer2.3"), 1, CommunicatorCommand::BitType), QByteArray(1, '\x01'));
}

TEST_F(SewingLink, AddressesOutsideTheBuffersAreRefused)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 6));
    const struct
    {
        const char *address;
        bool write;
        int size;
        CommunicatorCommand::DataType type;
        const char *error;
    } cases[] = {
        {"writeBuffer6", false, 1, CommunicatorCommand::ByteType, "Write address is over then the range of buffer"},
        {"writeBuffer6", true, 1, CommunicatorCommand::ByteType, "Write address is over then the range of buffer"},
        {"writeBuffer4", true, 3, CommunicatorCommand::BlockType, "Write address is over then the range of buffer"},
        {"writeBuffer6.0", true, 1, CommunicatorCommand::BitType, "Write address is over then the range of buffer"},
        {"writeBuffer1.8", true, 1, CommunicatorCommand::BitType, "Write address is over then the range of buffer"},
        {"readBuffer6", false, 1, CommunicatorCommand::ByteType, "Read address is over then the range of buffer"},
        {"readBuffer5", true, 2, CommunicatorCommand::BlockType, "Read address is over then the range of buffer"},
        {"writeBufferX", false, 1, CommunicatorCommand::ByteType, "Write address is over then the range of buffer"},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand command = sirubaCommand(QLatin1String(c.address), c.type, c.size);
        if (c.write)
            EXPECT_FALSE(driver.write(&line, command, QByteArray(c.size, '\x01'))) << c.address;
        else
            EXPECT_TRUE(driver.read(&line, command).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
        EXPECT_EQ(read(QStringLiteral("writeBuffer0"), 6), QByteArray(6, '\0'));
        EXPECT_FALSE(driver.hasError());
    }
    EXPECT_EQ(read(QStringLiteral("writeBuffer"), 2), QByteArray(2, '\0'));
    // A read that starts inside runs up to the end.
    EXPECT_EQ(read(QStringLiteral("writeBuffer4"), 4), QByteArray(2, '\0'));
}

TEST_F(SewingLink, LengthZeroKeepsTheBufferAsItWas)
{
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 3));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer0"), QByteArray("abc")));
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 0));
    EXPECT_EQ(read(QStringLiteral("writeBufLen")), QByteArray(1, '\0'));
    EXPECT_EQ(read(QStringLiteral("writeBuffer0"), 3), QByteArray("abc"));
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 2));
    EXPECT_EQ(read(QStringLiteral("writeBuffer0"), 3), QByteArray(2, '\0'));
}

TEST_F(SewingLink, AcknowledgementsAndSendsNeverOverlapOnTheLine)
{
    line.setWriteTimeMs(20);
    ASSERT_TRUE(writeByte(QStringLiteral("readBufLen"), 3));
    ASSERT_TRUE(writeByte(QStringLiteral("writeBufLen"), 3));
    std::thread controller([this] {
        for (int i = 0; i < 6; ++i) {
            line.arrive(QByteArray::fromHex("0102") + char(i));
            QThread::msleep(40);
        }
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(writeByte(QStringLiteral("sendWriteBuf"), 1));
    controller.join();
    EXPECT_EQ(waitForWrites(9).size(), 9);
    EXPECT_EQ(line.overlappedWrites(), 0);
}

TEST_F(SewingLink, MonitorDataHasNoValue)
{
    EXPECT_TRUE(read(QStringLiteral("MonitorData3")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
}

// An address of no buffer or command is refused, read or written; it used
// to read as nothing and write as done.
TEST_F(SewingLink, AnAddressOfNothingIsRefused)
{
    const CommunicatorCommand command = sirubaCommand(QStringLiteral("pressureBuffer2"), CommunicatorCommand::ByteType, 1);
    EXPECT_TRUE(driver.read(&line, command).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no such address"));
    EXPECT_FALSE(driver.write(&line, command, QByteArray(1, '\x01')));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(line.written().isEmpty());
}

TEST(SewingLinkLifetime, ADriverGoesWhileItsListenerReads)
{
    ThreadedTestLine line;
    QElapsedTimer gone;
    {
        DriverSirubaSewing driver;
        driver.initialize(&line);
        driver.write(&line, sirubaCommand(QStringLiteral("readBufLen")), QByteArray(1, '\x02'));
        QThread::msleep(20);
        gone.start();
    }
    EXPECT_LT(gone.elapsed(), 2000);
    line.arrive(QByteArray::fromHex("0102"));
    QThread::msleep(3 * ThreadedTestLine::QuietMs);
    EXPECT_TRUE(line.written().isEmpty());
}
