// The sewing controller driver through the serial channel against the
// scripted controller on a socat pty pair: blocks received and
// acknowledged, the write buffer sent and acknowledged, and a controller
// that cuts its blocks or goes away.
#include "driversirubasewing.h"
#include "serialdevicelink.h"
#include "sirubadevicetesting.h"
#include "sirubatesting.h"

#include <gtest/gtest.h>

namespace {

// Runs DriverSirubaSewing on a live serial channel against a scripted controller, with blocks
// going both ways. Tests set the buffer lengths through write(), start a transfer with tellPeer()
// or the sendWriteBuf address, wait in blocksWhen() for the controller's records, and compare
// these with what read() gives. The link has to be up before the driver is initialised, and the
// channel is released before the members go. Records pile up in the controller's log until
// clear_log is sent.
class SewingDeviceLink : public ::testing::Test
{
protected:
    SewingDeviceLink()
        : link(QStringLiteral("siruba/sewingcontroller.py"),
               {QStringLiteral("--block"), QStringLiteral("4"), QStringLiteral("--write-length"), QStringLiteral("4"),
                QStringLiteral("--ack-ms"), QStringLiteral("800")},
               9600, DriverSetting(200, 0, 0, 0))
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(link.start());
        ASSERT_TRUE(driver.initialize(&link.channel));
    }
    void TearDown() override { driver.releaseChannel(&link.channel); }

    bool write(const QString &address, const QByteArray &data,
               CommunicatorCommand::DataType type = CommunicatorCommand::BlockType)
    {
        // A bit command has length 1 for its one bit; the other types count the bytes of the data.
        const int length = type == CommunicatorCommand::BitType ? 1 : data.size();
        return driver.write(&link.channel, sirubaCommand(address, type, length), data);
    }
    QByteArray read(const QString &address, int length)
    {
        return driver.read(&link.channel, sirubaCommand(address, CommunicatorCommand::BlockType, length));
    }
    QJsonArray blocksWhen(const std::function<bool(const QJsonArray &)> &enough)
    {
        return peerRecordsWhen(link.device, "blocks", enough);
    }
    static bool lastAcknowledged(const QJsonArray &records)
    {
        // The empty check must come first, because last() may not be called on an empty array and
        // the first poll can find no record yet.
        return !records.isEmpty() && records.last().toObject().value("acknowledged").toBool();
    }

    // The driver is declared after the link and so destroyed first, while the channel it was given
    // still exists.
    SerialDeviceLink link;
    DriverSirubaSewing driver;
};

} // namespace

TEST_F(SewingDeviceLink, TheControllersBlockIsAcknowledgedAndRead)
{
    // The read length is set to the block's four bytes before the controller sends.
    ASSERT_TRUE(write(QStringLiteral("readBufLen"), QByteArray(1, '\x04')));
    ASSERT_TRUE(tellPeer(link.device, "block", {{"hex", "01020304"}}));
    // Waits for the acknowledgement and not just for the record, so that the read below comes
    // after the driver has answered the block.
    const QJsonArray blocks = blocksWhen(lastAcknowledged);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].toObject().value("acknowledged").toBool());
    EXPECT_EQ(blocks[0].toObject().value("hex").toString(), "01020304");
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 4), QByteArray::fromHex("01020304"));
}

TEST_F(SewingDeviceLink, TheWriteBufferReachesTheControllerAndItsAcknowledgementIsNotData)
{
    // Six is the size of the controller's acknowledgement: taken for data, it would fill a whole
    // block and show in readBuffer0.
    ASSERT_TRUE(write(QStringLiteral("readBufLen"), QByteArray(1, '\x06')));
    ASSERT_TRUE(write(QStringLiteral("writeBufLen"), QByteArray(1, '\x04')));
    ASSERT_TRUE(write(QStringLiteral("writeBuffer0"), QByteArray::fromHex("a1")));
    // Bit 3 of byte 2 is 08, so with a1 in byte 0 and the untouched bytes at zero the buffer goes
    // out as a1 00 08 00.
    ASSERT_TRUE(write(QStringLiteral("writeBuffer2.3"), QByteArray(1, '\x01'), CommunicatorCommand::BitType));
    ASSERT_TRUE(write(QStringLiteral("sendWriteBuf"), QByteArray(1, '\x01')));
    const QJsonArray records = blocksWhen([](const QJsonArray &r) { return !r.isEmpty(); });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].toObject().value("kind").toString(), "write_buffer");
    EXPECT_EQ(records[0].toObject().value("hex").toString(), "a1000800");
    // The fifth byte stays 0: no more than writeBufLen bytes arrive.
    EXPECT_EQ(link.device.get("WRITE", 0, 5), (QList<int>{0xA1, 0, 0x08, 0, 0}));
    // The controller's AA 00 00 00 00 00 came back; it is not a block.
    QThread::msleep(300);
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 6), QByteArray(6, '\0'));
}

TEST_F(SewingDeviceLink, ACutBlockIsDroppedAndTheNextWholeOneTaken)
{
    ASSERT_TRUE(write(QStringLiteral("readBufLen"), QByteArray(1, '\x04')));
    ASSERT_TRUE(link.device.fault("cut", 1, {{"on", "block"}, {"keep", 2}}));
    ASSERT_TRUE(tellPeer(link.device, "block", {{"hex", "0a0b0c0d"}}));
    // Longer than the 800 passed as --ack-ms, so the cut block's record is judged after that time
    // has run out.
    QThread::msleep(1000);
    const QJsonArray cut = blocksWhen([](const QJsonArray &r) { return !r.isEmpty(); });
    ASSERT_EQ(cut.size(), 1);
    EXPECT_FALSE(cut[0].toObject().value("acknowledged").toBool());
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 4), QByteArray(4, '\0'));
    ASSERT_TRUE(tellPeer(link.device, "block", {{"hex", "01020304"}}));
    // The cut block's record stays in the log unacknowledged, so the wait ends only when the
    // second one is acknowledged, and two are expected.
    const QJsonArray blocks = blocksWhen(lastAcknowledged);
    ASSERT_EQ(blocks.size(), 2);
    // Had the two bytes of the cut block been kept, the buffer would begin with 0a 0b.
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 4), QByteArray::fromHex("01020304"));
}

TEST_F(SewingDeviceLink, AControllerGoneDuringASendIsHeardAgainOnceBack)
{
    ASSERT_TRUE(write(QStringLiteral("readBufLen"), QByteArray(1, '\x04')));
    ASSERT_TRUE(write(QStringLiteral("writeBufLen"), QByteArray(1, '\x04')));
    ASSERT_TRUE(link.device.fault("away", 1, {{"after", 1}, {"ms", 300}}));
    const bool sent = write(QStringLiteral("sendWriteBuf"), QByteArray(1, '\x01'));
    // The controller may go before or after the bytes are out, so either result passes as long as
    // hasError() tells the same.
    EXPECT_EQ(sent, !driver.hasError());
    ASSERT_TRUE(peerLineBack(link.device));
    // Removes what the interrupted send may have logged; the one record counted below is then the
    // new block.
    ASSERT_TRUE(tellPeer(link.device, "clear_log"));
    ASSERT_TRUE(tellPeer(link.device, "block", {{"hex", "05060708"}}));
    const QJsonArray blocks = blocksWhen(lastAcknowledged);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(read(QStringLiteral("readBuffer0"), 4), QByteArray::fromHex("05060708"));
}
