// The slave's serial framing: frames taken by the counts of their function
// codes, the line's set-up, and how responses go out.
#include "devicesetting.h"
#include "modbusframes.h"
#include "rtuframereader.h"
#include "rtuserialbackend.h"
#include "scriptedserialdevice.h"
#include "slavetesting.h"

#include <gtest/gtest.h>

namespace {

using RtuFrameReader::Kind;
using RtuFrameReader::Outcome;

// The line gives one byte a read, as a slow master sends them.
RtuFrameReader::ByteSource byteByByte(QByteArray &line)
{
    // Holds a reference, so `line` must outlive the source. Bytes given are removed from it, and
    // what is left shows how far the reader went. A result of 0 stands for a silent line.
    return [&line](char *into, int count) {
        if (line.isEmpty() || count <= 0)
            return 0;
        *into = line.at(0);
        line.remove(0, 1);
        return 1;
    };
}

struct FrameCase
{
    const char *name;
    Kind kind;
    QByteArray frame;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside FrameCase. Failures then
// show the name and not the raw bytes of the struct.
void PrintTo(const FrameCase &c, std::ostream *out)
{
    *out << c.name;
}

QByteArray rtu(int station, const QByteArray &pdu)
{
    return ModbusFrames::rtuFrame(station, pdu);
}

} // namespace

class RtuFrameReaderTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(RtuFrameReaderTest, TakesTheWholeFrameAndNoMore)
{
    // Follows with no pause between, so the end of the first frame can be told only from its
    // contents. A reader that takes one byte too many damages this frame, one that stops early
    // leaves a rest before it.
    const QByteArray next = rtu(1, readRequest(3, 0, 1));
    QByteArray line = GetParam().frame + next;
    QByteArray frame;
    ASSERT_EQ(RtuFrameReader::read(GetParam().kind, byteByByte(line), frame), Outcome::Complete);
    EXPECT_EQ(frame.toHex(), GetParam().frame.toHex());
    EXPECT_EQ(line.toHex(), next.toHex());
}

// The kind matters as much as the function. A request with function 3 has 8 bytes whatever it asks
// for, while the reply here names 4 data bytes and has 3 + 4 + 2 = 9. Writes of several values go
// by their byte count: three registers make 7 + 6 + 2 = 15. The names become parts of test names,
// so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, RtuFrameReaderTest,
    ::testing::Values(FrameCase{"ReadCoils", Kind::Request, rtu(1, readRequest(1, 10, 9))},
                      FrameCase{"ReadInputs", Kind::Request, rtu(1, readRequest(4, 0, 2))},
                      FrameCase{"WriteRegister", Kind::Request, rtu(7, writeSingleRequest(6, 3, 0xBEEF))},
                      FrameCase{"WriteCoils", Kind::Request, rtu(1, writeCoilsRequest(0, 10, QByteArray("\x55\x01", 2)))},
                      FrameCase{"WriteRegisters", Kind::Request, rtu(1, writeRegistersRequest(5, {1, 2, 3}))},
                      FrameCase{"NoFixedPart", Kind::Request, rtu(1, QByteArray(1, '\x07'))},
                      FrameCase{"MaskWrite", Kind::Request, rtu(1, QByteArray::fromHex("16000100f20025"))},
                      FrameCase{"ReadWriteRegisters", Kind::Request,
                                rtu(1, QByteArray::fromHex("1700030006000e0003060102030405ff"))},
                      FrameCase{"RegistersReply", Kind::Response, rtu(5, QByteArray::fromHex("0304002a0001"))},
                      FrameCase{"WriteEcho", Kind::Response, rtu(5, writeSingleRequest(6, 3, 9))},
                      FrameCase{"MultiWriteEcho", Kind::Response, rtu(5, readRequest(16, 3, 9))},
                      FrameCase{"ExceptionReply", Kind::Response, rtu(5, exceptionPdu(3, 2))}),
    [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST(RtuFrameReaderLimitsTest, AFrameLongerThan256BytesIsNotRead)
{
    // Function 16 with 255 data bytes: 264 bytes in all.
    QByteArray line = QByteArray::fromHex("011000000080ff") + QByteArray(257, '\0');
    QByteArray frame;
    EXPECT_EQ(RtuFrameReader::read(Kind::Request, byteByByte(line), frame), Outcome::TooLong);
    // The head up to the byte count is enough to know the length, and none of the data is read
    // after it.
    EXPECT_EQ(frame.size(), 7);
    // 247 data bytes make 256 in all, which is still a frame.
    QByteArray longest = QByteArray::fromHex("011000000080f7") + QByteArray(247, '\0') + QByteArray(2, '\0');
    EXPECT_EQ(RtuFrameReader::read(Kind::Request, byteByByte(longest), frame), Outcome::Complete);
    EXPECT_EQ(frame.size(), 256);
}

TEST(RtuFrameReaderLimitsTest, ALineFallingSilentCutsTheFrame)
{
    const QByteArray whole = rtu(1, writeRegistersRequest(5, {1, 2, 3}));
    // The frame has 15 bytes. The cuts fall before the first byte, after the station, after the
    // function, on both sides of the byte count and before the last byte.
    for (const int cutAt : {0, 1, 2, 6, 7, whole.size() - 1}) {
        QByteArray line = whole.left(cutAt);
        QByteArray frame;
        EXPECT_EQ(RtuFrameReader::read(Kind::Request, byteByByte(line), frame), Outcome::TimedOut) << cutAt;
        // What did arrive is handed over, so the caller can tell a silent line (nothing) from a
        // cut frame.
        EXPECT_EQ(frame, whole.left(cutAt)) << cutAt;
    }
}

// No thread here: the test calls the backend itself, and the scripted device has recorded
// everything by the time a call returns. The backend keeps pointers to device and setting, so both
// are declared before it.
class RtuSerialBackendTest : public ::testing::Test
{
protected:
    ScriptedSerialDevice device;
    DeviceSetting setting{DEVICE_RS232, QStringLiteral("COM2"), 19200, 8, 2, 1, 3, QString()};
    RtuSerialBackend backend{&device, &setting};
};

TEST_F(RtuSerialBackendTest, ConnectSetsTheLineUpInOrder)
{
    ASSERT_TRUE(backend.connect());
    // In order: data bits 8, stop bits 2, parity 1, the read time-out of 1000 ms, the baud rate
    // and, after all of these, the device type.
    EXPECT_EQ(device.calls(), (QStringList{"open COM2", "ioctl 128 3=8", "ioctl 128 4=2", "ioctl 128 5=1",
                                           "ioctl 128 10=1000", "ioctl 128 2=19200", "type 16"}));
}

TEST_F(RtuSerialBackendTest, ConnectStopsAtTheFirstStepThatFails)
{
    const QStringList steps{"open COM2", "ioctl 128 3=8", "ioctl 128 4=2", "ioctl 128 5=1", "ioctl 128 10=1000",
                            "ioctl 128 2=19200"};
    const int codes[] = {3, 4, 5, 10, 2};
    for (int step = 0; step < int(std::size(codes)); ++step) {
        // A new device for each step, so its list of calls starts empty.
        ScriptedSerialDevice failing;
        failing.setFailingControl(codes[step]);
        RtuSerialBackend line(&failing, &setting);
        EXPECT_FALSE(line.connect()) << codes[step];
        // The failing call is recorded too. For step 0 that is the open and the first io-control,
        // two entries; the type is never set.
        EXPECT_EQ(failing.calls(), steps.mid(0, step + 2)) << codes[step];
    }
    ScriptedSerialDevice closed;
    closed.setFailingOpen(true);
    RtuSerialBackend line(&closed, &setting);
    EXPECT_FALSE(line.connect());
    EXPECT_EQ(closed.calls(), QStringList{"open COM2"});
}

TEST_F(RtuSerialBackendTest, TakesRequestsForItsStationAndBroadcasts)
{
    ASSERT_TRUE(backend.connect());
    for (const int station : {3, 0}) {
        device.feed(rtu(station, readRequest(3, 0x1234, 2)));
        ModbusRequestFrame frame;
        // The result is the length of the PDU: function, address and count make 1 + 2 + 2. Station
        // and checksum are taken off.
        ASSERT_EQ(backend.receive(frame), 5) << station;
        // A broadcast is passed on with station 0, which lets the caller serve it without
        // answering.
        EXPECT_EQ(frame.unitId, station);
        EXPECT_EQ(frame.pdu.toHex(), readRequest(3, 0x1234, 2).toHex());
    }
    EXPECT_EQ(backend.droppedFrames(), 0);
}

TEST_F(RtuSerialBackendTest, AnotherStationsRequestAndTheReplyAfterItAreDropped)
{
    ASSERT_TRUE(backend.connect());
    device.feed(rtu(5, readRequest(3, 0, 1)));
    // Shaped as a write of ours, but read as station 5's reply.
    device.feed(rtu(3, writeSingleRequest(6, 0, 1)));
    device.feed(rtu(3, readRequest(3, 7, 1)));
    ModbusRequestFrame frame;
    // Each dropped frame ends one call, first the request to station 5, then its supposed reply.
    // The third call starts afresh and takes the request.
    EXPECT_EQ(backend.receive(frame), ModbusFrameChannel::Incomplete);
    EXPECT_EQ(backend.receive(frame), ModbusFrameChannel::Incomplete);
    ASSERT_EQ(backend.receive(frame), 5);
    EXPECT_EQ(frame.pdu.toHex(), readRequest(3, 7, 1).toHex());
    EXPECT_EQ(backend.droppedFrames(), 2);
}

TEST_F(RtuSerialBackendTest, DamagedAndOverlongFramesAreDroppedAndThePortPurged)
{
    ASSERT_TRUE(backend.connect());
    QByteArray damaged = rtu(3, readRequest(3, 0, 1));
    // One flipped bit in the checksum; the length and the rest of the frame are as they should be.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x40);
    // The byte count of 255 is refused as soon as the head is read, which leaves these 20 bytes on
    // the line for the purge.
    const QByteArray overlong = QByteArray::fromHex("031000000080ff") + QByteArray(20, '\x11');
    struct Case
    {
        QByteArray line;
        RtuSerialBackend::Error error;
    };
    for (const Case &c : {Case{damaged, RtuSerialBackend::BadCrc}, Case{overlong, RtuSerialBackend::BadData}}) {
        // Counted anew for each case, since both run on the same backend and device.
        const int purgesBefore = device.calls().count("purge");
        const int droppedBefore = backend.droppedFrames();
        device.feed(c.line);
        ModbusRequestFrame frame;
        EXPECT_EQ(backend.receive(frame), ModbusFrameChannel::Incomplete);
        EXPECT_EQ(backend.lastError(), c.error);
        EXPECT_EQ(backend.droppedFrames(), droppedBefore + 1);
        EXPECT_EQ(device.calls().count("purge"), purgesBefore + 1);
        // Bytes left over would be read as the start of the next frame.
        EXPECT_EQ(device.unread(), 0);
    }
}

TEST_F(RtuSerialBackendTest, ACutFrameIsDroppedOnceTheLineIsSilent)
{
    ASSERT_TRUE(backend.connect());
    // 5 of 8 bytes. The call waits out the line's read time-out for the rest before it gives up.
    device.feed(rtu(3, readRequest(3, 0, 1)).left(5));
    ModbusRequestFrame frame;
    EXPECT_EQ(backend.receive(frame), ModbusFrameChannel::Incomplete);
    EXPECT_EQ(backend.lastError(), RtuSerialBackend::TimedOut);
    EXPECT_EQ(backend.droppedFrames(), 1);
    device.feed(rtu(3, readRequest(3, 0, 1)));
    // The cut bytes are gone, so this request is read from its own first byte.
    EXPECT_EQ(backend.receive(frame), 5);
}

TEST_F(RtuSerialBackendTest, AResponseGoesOutAfterAPurge)
{
    ASSERT_TRUE(backend.connect());
    ModbusRequestFrame request;
    // The answer is addressed with the station of the request, so a request made by hand needs it
    // set.
    request.unitId = 3;
    ASSERT_TRUE(backend.send(request, exceptionPdu(4, 1)));
    const QStringList calls = device.calls();
    ASSERT_GE(calls.size(), 2);
    // The whole reply goes out in one write here, and what was still unread on the line is thrown
    // away just before it.
    EXPECT_EQ(calls.mid(calls.size() - 2),
              (QStringList{"purge", "write " + QString::fromLatin1(rtu(3, exceptionPdu(4, 1)).toHex())}));
}

TEST_F(RtuSerialBackendTest, AnRs485LineSendsEachChunkInTheSendDirection)
{
    setting.deviceType = DEVICE_RS485;
    ASSERT_TRUE(backend.connect());
    // The reply has 9 bytes, so it takes three writes of 3.
    device.setWriteLimit(3);
    ModbusRequestFrame request;
    request.unitId = 3;
    const QByteArray reply = rtu(3, QByteArray::fromHex("0304002a0001"));
    ASSERT_TRUE(backend.send(request, QByteArray::fromHex("0304002a0001")));
    QByteArray written;
    // No waiting is needed, as send() has returned; the first empty result means all chunks are
    // taken.
    for (QByteArray chunk = device.nextWrite(0); !chunk.isEmpty(); chunk = device.nextWrite(0))
        written += chunk;
    EXPECT_EQ(written.toHex(), reply.toHex());
    const QStringList calls = device.calls();
    const int firstChunk = calls.indexOf("send on");
    ASSERT_GE(firstChunk, 0);
    // Three calls for each chunk: switch to sending, write, wait until the bytes are out. The last
    // one keeps the next step from coming while the chunk is still on its way.
    for (int index = firstChunk; index < calls.size(); index += 3) {
        EXPECT_EQ(calls.at(index), "send on") << index;
        EXPECT_TRUE(calls.value(index + 1).startsWith("write ")) << index;
        EXPECT_EQ(calls.value(index + 2), "sent") << index;
    }
    // Rounded up: (9 + 2) / 3 = 3 chunks.
    EXPECT_EQ(calls.count("send on"), (reply.size() + 2) / 3);
    // A write that takes nothing ends the reply as failed.
    device.setWriteLimit(0);
    EXPECT_FALSE(backend.send(request, exceptionPdu(3, 2)));
}

TEST_F(RtuSerialBackendTest, AnRs485LineGoesBackToReceivingWhenTheLineIsSilent)
{
    setting.deviceType = DEVICE_RS485;
    ASSERT_TRUE(backend.connect());
    ModbusRequestFrame frame;
    EXPECT_EQ(backend.receive(frame), ModbusFrameChannel::Incomplete);
    // Nothing was fed, so the call ran into the time-out. Leaving the line in the send direction
    // would keep the slave from hearing the next request.
    EXPECT_EQ(device.calls().last(), "send off");
    EXPECT_EQ(backend.droppedFrames(), 0) << "silence drops nothing";
}
