/*
 * Checks framing, the TCP channel and the value conversions with no driver or link involved.
 * Frames and values are written as hex and compared byte for byte. The channel tests run over a
 * local socket pair whose far end plays the master; that end is non-blocking, so a full or empty
 * socket shows as a failed call and does not stop the test.
 */
#include "slavetesting.h"
#include "modbusframes.h"
#include "modbusframechannel.h"
#include "modbusvalues.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(ModbusFrames, RtuCrcMatchesTheKnownFrame)
{
    // The last two bytes are the CRC over the unit id and the data unit, low byte first.
    EXPECT_EQ(ModbusFrames::rtuFrame(1, QByteArray::fromHex("030000000a")), QByteArray::fromHex("01030000000ac5cd"));
}

TEST(ModbusFrames, RtuFrameWithAWrongCrcIsRefused)
{
    ModbusRequestFrame frame;
    EXPECT_TRUE(ModbusFrames::parseRtuFrame(QByteArray::fromHex("01030000000ac5cd"), frame));
    EXPECT_EQ(frame.unitId, 1);
    EXPECT_EQ(frame.pdu, QByteArray::fromHex("030000000a"));
    EXPECT_FALSE(ModbusFrames::parseRtuFrame(QByteArray::fromHex("01030000000ac5ce"), frame));
    // Two bytes cannot hold even a unit id and a CRC.
    EXPECT_FALSE(ModbusFrames::parseRtuFrame(QByteArray::fromHex("01c5"), frame));
}

TEST(ModbusFrames, MbapFramesAreTakenOneByOne)
{
    // The frames are 12 and 8 bytes long, a 7-byte header plus the data unit. Taking the first
    // must leave exactly the second in the buffer.
    QByteArray received = ModbusFrames::mbapFrame(0x1234, 1, QByteArray::fromHex("0300000001"))
        + ModbusFrames::mbapFrame(0x1235, 2, QByteArray::fromHex("01"));
    ModbusRequestFrame frame;
    ASSERT_EQ(ModbusFrames::takeMbapFrame(received, frame), ModbusFrames::Parse::Complete);
    EXPECT_EQ(frame.transactionId, 0x1234);
    EXPECT_EQ(frame.unitId, 1);
    EXPECT_EQ(frame.pdu, QByteArray::fromHex("0300000001"));
    ASSERT_EQ(ModbusFrames::takeMbapFrame(received, frame), ModbusFrames::Parse::Complete);
    EXPECT_EQ(frame.unitId, 2);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(ModbusFrames::takeMbapFrame(received, frame), ModbusFrames::Parse::NeedMore);
}

TEST(ModbusFrames, MbapHeaderIsChecked)
{
    struct Case
    {
        const char *hex;
        ModbusFrames::Parse parse;
    };
    // In order: length 6 promises 12 bytes but 10 are there; the protocol id is 1 and not 0; the
    // unit id is still to come, so a length of 1 is not judged yet; with the unit id there, a
    // length of 1 leaves no room for a function code; a length of 0xffff exceeds the longest
    // frame.
    const Case cases[] = {
        {"00010000000601030000", ModbusFrames::Parse::NeedMore},
        {"000100010006010300000001", ModbusFrames::Parse::Malformed},
        {"000100000001", ModbusFrames::Parse::NeedMore},
        {"00010000000101", ModbusFrames::Parse::Malformed},
        {"00010000ffff01", ModbusFrames::Parse::Malformed},
    };
    for (const Case &item : cases) {
        QByteArray received = QByteArray::fromHex(item.hex);
        ModbusRequestFrame frame;
        EXPECT_EQ(ModbusFrames::takeMbapFrame(received, frame), item.parse) << item.hex;
    }
}

// A master that sends faster than it is answered leaves its bytes with
// the system: the channel reads no more than the longest frame, and nothing
// while it holds a whole request.
TEST(ModbusTcpChannel, HoldsNoMoreThanTheLongestFrame)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const QByteArray request = ModbusFrames::mbapFrame(7, 1, QByteArray::fromHex("0300000001"));
    QByteArray stream;
    for (int index = 0; index < 1000; ++index)
        stream += request;
    // All 12000 bytes have to fit into the socket at once, or the counts below would not start
    // from a known total.
    ASSERT_EQ(::write(ends[1], stream.constData(), size_t(stream.size())), stream.size());
    ModbusTcpChannel channel(ends[0], 1);
    // Bytes the channel has not read yet; the stream size less this is what it took from the
    // socket.
    const auto queued = [&] {
        int bytes = 0;
        ::ioctl(ends[0], FIONREAD, &bytes);
        return bytes;
    };
    ModbusRequestFrame frame;
    ASSERT_EQ(channel.receive(frame), 5);
    EXPECT_EQ(stream.size() - queued(), ModbusFrames::MaxMbapFrameSize);
    int served = 1;
    while (channel.holdsRequest()) {
        ASSERT_EQ(channel.receive(frame), 5);
        ++served;
    }
    // The division drops the part of a 12-byte request that the read cut off at its end.
    EXPECT_EQ(served, ModbusFrames::MaxMbapFrameSize / request.size());
    // The same amount as after the first receive: serving the held requests read nothing more.
    EXPECT_EQ(stream.size() - queued(), ModbusFrames::MaxMbapFrameSize);
    EXPECT_EQ(frame.transactionId, 7);
    ::close(ends[1]);
}

// A master that does not read its responses is slowed down, not cut off:
// a response the socket cannot take yet waits in the channel, which serves
// no further request until it went out, and then goes on in order.
TEST(ModbusTcpChannel, AResponseWaitsForAMasterThatDoesNotRead)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const QByteArray request = ModbusFrames::mbapFrame(7, 1, QByteArray::fromHex("0300000001"));
    // With two requests queued, one is left for the last check even if a receive inside the loop
    // below already takes the first.
    const QByteArray twoRequests = request + request;
    ASSERT_EQ(::write(ends[1], twoRequests.constData(), size_t(twoRequests.size())), twoRequests.size());
    ModbusTcpChannel channel(ends[0], 1);
    ModbusRequestFrame frame;
    const QByteArray pdu = QByteArray::fromHex("03021234");
    int sent = 0;
    // Responses go out unread until the socket is full and the channel has to keep one. send()
    // must still report success for that one.
    while (!channel.sending()) {
        ASSERT_TRUE(channel.send(frame, pdu));
        ++sent;
    }
    // Whole requests wait in the socket, yet none is handed out while a response is held back.
    ASSERT_EQ(channel.receive(frame), ModbusFrameChannel::Incomplete);
    EXPECT_FALSE(channel.holdsRequest());
    const int responseSize = ModbusFrames::mbapFrame(0, 1, pdu).size();
    QByteArray taken;
    char buffer[65536];
    // The master reads until the socket is empty, then a receive lets the channel send on what it
    // holds. The limit on passes turns a channel that never sends the rest into a failed check
    // instead of an endless loop.
    for (int pass = 0; pass < 1000 && taken.size() < sent * responseSize; ++pass) {
        const ssize_t got = ::read(ends[1], buffer, sizeof buffer);
        if (got > 0)
            taken.append(buffer, int(got));
        else
            channel.receive(frame);
    }
    // Exactly 11 bytes for each response: the one that was split is neither lost nor sent twice.
    EXPECT_EQ(taken.size(), sent * responseSize);
    EXPECT_FALSE(channel.sending());
    EXPECT_EQ(channel.receive(frame), 5);
    EXPECT_EQ(frame.transactionId, 7);
    ::close(ends[1]);
}

TEST(ModbusValues, RegistersCarryEveryWordMostSignificantByteFirst)
{
    struct Case
    {
        int dataType;
        const char *value;
        int position;
        const char *data;
    };
    // 78563412 is 0x12345678 with its lowest byte first, so register 0x5678 comes before 0x1234.
    // The byte 7f at position 2 fills a whole register, 00 7f.
    const Case cases[] = {
        {CommunicatorCommand::WordType, "3412", 0, "12340000"},
        {CommunicatorCommand::DWordType, "78563412", 0, "56781234"},
        {CommunicatorCommand::ByteType, "7f", 2, "0000007f"},
        // The high word would fall behind the data.
        {CommunicatorCommand::DWordType, "78563412", 2, "00005678"},
    };
    for (const Case &item : cases) {
        QByteArray data(4, '\0');
        EXPECT_TRUE(ModbusValues::placeRegisters(data, item.position, item.dataType, QByteArray::fromHex(item.value)));
        EXPECT_EQ(data, QByteArray::fromHex(item.data)) << item.value;
    }
    QByteArray data(2, '\0');
    // Bit types are no register values; they reach the reply through placeBit().
    EXPECT_FALSE(ModbusValues::placeRegisters(data, 0, CommunicatorCommand::BitRunType, "\x01"));
    EXPECT_FALSE(ModbusValues::placeRegisters(data, 0, CommunicatorCommand::BitType, "\x01"));
}

TEST(ModbusValues, WrittenRegistersTurnBackIntoValues)
{
    const QByteArray data = QByteArray::fromHex("12345678");
    // Registers 0x1234 and 0x5678 each swap their bytes, giving 34 12 78 56. Starting at register
    // 1, a single byte is the low one, 78, and four bytes run past the data and end in zeros.
    EXPECT_EQ(ModbusValues::fromRegisters(data, 2, 0, 4), QByteArray::fromHex("34127856"));
    EXPECT_EQ(ModbusValues::fromRegisters(data, 2, 1, 1), QByteArray::fromHex("78"));
    EXPECT_EQ(ModbusValues::fromRegisters(data, 2, 1, 4), QByteArray::fromHex("78560000"));
    EXPECT_EQ(ModbusValues::fromSingleRegister(0x1234), QByteArray::fromHex("3412"));
}

TEST(ModbusValues, CoilsAreTakenLeastSignificantBitFirst)
{
    // 05 holds coils 0 and 2, and 03 holds coils 8 and 9.
    const QByteArray bits = QByteArray::fromHex("0503");
    EXPECT_EQ(ModbusValues::fromCoils(bits, 10, 0, 1), QByteArray::fromHex("01"));
    EXPECT_EQ(ModbusValues::fromCoils(bits, 10, 1, 1), QByteArray::fromHex("00"));
    EXPECT_EQ(ModbusValues::fromCoils(bits, 10, 8, 1), QByteArray::fromHex("01"));
    // The bit of coil 9 is set in the data, but a request of 9 coils ends at coil 8, so it reads
    // as 0.
    EXPECT_EQ(ModbusValues::fromCoils(bits, 9, 9, 1), QByteArray::fromHex("00"));
    struct Case
    {
        quint16 word;
        char value;
    };
    for (const Case &item : {Case{0xFF00, 1}, Case{0x0000, 0}, Case{0x1234, 0}, Case{0x00FF, 0}})
        EXPECT_EQ(ModbusValues::fromSingleCoil(item.word), QByteArray(1, item.value)) << item.word;
}
