#include "dissectedframes.h"
#include "mpiadapterstandin.h"
#include "waituntil.h"

#include <QFileInfo>
#include <QMap>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The session message of one block, MB10 to MB13, with identifier 0x0101:
// head, image (section 0x83 with its data headers at 10, the block's data
// at 18, status 1), one entry (data header 10, a 37-byte read frame).
const QByteArray oneBlockSession = QByteArray::fromHex(
    "5353 3c00 1200"
    "0101 0100 8300 0100 0a00 0a00 0400 1200 0100"
    "0100 0a00 25"
    "681f1f68 8281 0000 14f1 00"
    "3201 0000 0000 000e 0000 0401 120a10 02 0004 0000 83 000050"
    "0016");

// A write message (data-header offset 0) of MB10 = 0x99.
const QByteArray flagByteWrite = QByteArray::fromHex(
    "5744 2a00 0000"
    "68242468 8281 0000 14f1 00"
    "3201 0000 0000 000e 0005 0501 120a10 02 0001 0000 83 000050 0004 0008 99"
    "0016");

// The adapter's own message fields are little-endian, while the S7 fields inside the frames go
// through be(); mixing the two would swap bytes.
QByteArray le16(int value)
{
    QByteArray bytes(2, 0);
    qToLittleEndian(quint16(value), bytes.data());
    return bytes;
}

QByteArray be(quint32 value, int width)
{
    QByteArray bytes;
    // Starts at the highest byte wanted: width 3 shifts by 16, 8 and 0, so 0x50 becomes 00 00 50.
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.append(char(value >> shift));
    return bytes;
}

// A frame as the panel's driver builds it: DA 2, SA 1, a zero FCS.
QByteArray sd2(const QByteArray &pdu)
{
    // Counts the PDU and the 7 bytes between the second 68 and the PDU, not the delimiters or the
    // FCS. A 24-byte read PDU gives 31 (1F) and a frame of 24 + 13 = 37 bytes. The field is one
    // byte, so a PDU may have at most 248 bytes.
    const char length = char(pdu.size() + 7);
    return QByteArray::fromHex("68") + length + length + QByteArray::fromHex("68 8281 0000 14f1 00") + pdu
        + QByteArray::fromHex("0016");
}

QByteArray item(quint8 ts, quint16 count, quint16 db, quint8 area, quint32 address)
{
    return QByteArray::fromHex("120a10") + char(ts) + be(count, 2) + be(db, 2) + char(area) + be(address, 3);
}

QByteArray job(quint8 function, const QList<QByteArray> &items, const QByteArray &data = {})
{
    // The item count is one byte and the items follow without separators; for one 12-byte item the
    // parameter part is 14 bytes long.
    const QByteArray parameter = QByteArray(1, char(function)) + char(items.size()) + items.join();
    return QByteArray::fromHex("3201 0000 0000") + be(parameter.size(), 2) + be(data.size(), 2) + parameter + data;
}

struct Block
{
    int key;
    int start;
    int length;
};

// The session message of `blocks` (ascending by key, then start).
QByteArray sessionMessage(quint16 identifier, const QList<Block> &blocks)
{
    // The map sorts its sections by key. The blocks must come in the same order, as each section
    // finds its block headers by offset alone.
    QMap<int, int> counts;
    for (const Block &block : blocks)
        ++counts[block.key];
    QByteArray image = le16(identifier) + le16(counts.size());
    // The identifier and the section count take 4 bytes and each section 6, so with three sections
    // the first block header lies at 4 + 18 = 22.
    int header = 4 + 6 * counts.size();
    for (auto section = counts.cbegin(); section != counts.cend(); ++section) {
        image += le16(section.key()) + le16(section.value()) + le16(header);
        header += 8 * section.value();
    }
    // Here the offset has passed all block headers: 22 + 3 * 8 = 46 for three blocks. Block data
    // starts there in the adapter's memory, but the message carries none of it.
    const int imageLength = header;
    QByteArray entries = le16(blocks.size());
    int data = imageLength;
    // Back to the first block header, as the entries below refer to their blocks by header offset.
    header = 4 + 6 * counts.size();
    for (const Block &block : blocks) {
        // Every block starts with status 1, which the adapter has to turn into 0 once it holds
        // data.
        image += le16(block.start) + le16(block.length) + le16(data) + le16(1);
        // Timers and counters are addressed by number and counted in 2-byte elements; the other
        // areas are counted in bytes and addressed in bits. T3 with length 2 asks for one element
        // at 3, whereas MB10 has address 80.
        const bool words = block.key == 0x1C || block.key == 0x1D;
        const bool db = block.key & 0x1000;
        const QByteArray frame = sd2(job(0x04, {item(words ? block.key : 0x02, words ? block.length / 2 : block.length,
                                                      db ? block.key - 0x1000 : 0, db ? 0x84 : block.key,
                                                      words ? block.start : block.start * 8)}));
        entries += le16(header) + char(frame.size()) + frame;
        data += block.length;
        header += 8;
    }
    const QByteArray body = image + entries;
    return "SS" + le16(body.size()) + le16(imageLength) + body;
}

QByteArray writeMessage(const QByteArray &pdu)
{
    const QByteArray frame = sd2(pdu);
    return "WD" + le16(frame.size()) + le16(0) + frame;
}

// The PDU of a logged frame (hex), as it travels on ISO on TCP.
QByteArray isoOnTcpPdu(const QString &frameHex)
{
    // Drops the 4 bytes of the frame's start and the 7 after them, then the FCS and the end byte.
    // The new length covers 7 bytes of TPKT and COTP header, so a 24-byte PDU gives 31.
    const QByteArray pdu = QByteArray::fromHex(frameHex.toLatin1()).mid(11).chopped(2);
    return QByteArray::fromHex("0300") + be(pdu.size() + 7, 2) + QByteArray::fromHex("02f080") + pdu;
}

// One open of the adapter over its socket, as the driver's channel makes it.
class AdapterChannel
{
public:
    ~AdapterChannel() { close(); }

    bool connectTo(const QString &path)
    {
        // Closing first lets a test call this again and again on one object, as when it polls for
        // the adapter's return.
        close();
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    qint32 open() { return call('O', 0, {}); }
    qint32 write(const QByteArray &message) { return call('W', 0, message); }

    QByteArray pread(quint32 offset, quint32 length)
    {
        // A positive result is the number of bytes that follow. They have to be taken off the
        // stream here, or the next call would read them as its result.
        const qint32 result = call('R', offset, {}, length);
        return result > 0 ? receive(result) : QByteArray();
    }

    // The status comes after the start, length and data offset, 2 bytes each: the header at 10 has
    // it at 16.
    quint16 statusAt(quint32 header) { return qFromLittleEndian<quint16>(pread(header + 6, 2).constData()); }

private:
    qint32 call(char op, quint32 offset, const QByteArray &payload, quint32 length = 0)
    {
        // A request is the operation, a 4-byte offset and a 4-byte length, then the payload. When
        // there is a payload, its size replaces the length argument.
        QByteArray request(9, 0);
        request[0] = op;
        qToLittleEndian(offset, request.data() + 1);
        qToLittleEndian(payload.isEmpty() ? length : quint32(payload.size()), request.data() + 5);
        request += payload;
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would end
        // the test program once the adapter has been stopped.
        if (::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return INT32_MIN;
        const QByteArray result = receive(4);
        return result.size() == 4 ? qFromLittleEndian<qint32>(result.constData()) : INT32_MIN;
    }

    QByteArray receive(int count)
    {
        QByteArray data(count, 0);
        int got = 0;
        // A stream socket may deliver an answer in pieces, so this collects until the count is
        // reached. On a close or an error the caller gets the shorter part and must check its
        // size.
        while (got < count) {
            const ssize_t n = ::recv(m_fd, data.data() + got, size_t(count - got), 0);
            if (n <= 0)
                return data.left(got);
            got += int(n);
        }
        return data;
    }

    int m_fd = -1;
};

TEST(MpiAdapterStandIn, LaysOutASessionAndCarriesOutWritesOnItsSocket)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    ASSERT_TRUE(adapter.device.set(QStringLiteral("M"), 10, {1, 2, 3, 4}));
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    // A head of 6 bytes, an image of 18 and an entry of 2 + 2 + 1 + 37 = 42 bytes.
    ASSERT_EQ(oneBlockSession.size(), 66);
    EXPECT_EQ(mpad.write(oneBlockSession), 66);
    ASSERT_TRUE(adapter.waitUntilCurrent());
    // Stops just before the status at 16, the one image field that has changed since the session
    // was written.
    EXPECT_EQ(mpad.pread(0, 16), oneBlockSession.mid(6, 16));
    EXPECT_EQ(mpad.statusAt(10), 0);
    // Asks for 8 bytes but expects 4, as the memory ends with the block's data at 18 + 4 = 22.
    EXPECT_EQ(mpad.pread(18, 8), QByteArray::fromHex("01020304"));
    EXPECT_EQ(adapter.memory(18), QByteArray::fromHex("01020304"));
    EXPECT_EQ(adapter.sessions().at(0).toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("adopted"));

    EXPECT_EQ(mpad.write(flagByteWrite), flagByteWrite.size());
    EXPECT_EQ(adapter.device.get(QStringLiteral("M"), 10, 1), QList<int>{0x99});
    const QJsonObject written = adapter.writes().at(0).toObject();
    EXPECT_EQ(written.value(QStringLiteral("outcome")).toString(), QStringLiteral("done"));
    EXPECT_EQ(written.value(QStringLiteral("items")).toArray().at(0).toObject().value(QStringLiteral("code")).toInt(), 0xFF);
    // The PLC holds the new value already, but the adapter's copy may follow later, so this polls.
    EXPECT_TRUE(waitUntil([&] { return mpad.pread(18, 1) == QByteArray(1, char(0x99)); }));
}

TEST(MpiAdapterStandIn, ComesBackOnTheSamePathWithNoSession)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    mpad.write(oneBlockSession);
    ASSERT_TRUE(adapter.waitUntilCurrent());

    adapter.stop();
    // The old socket is still held here; the failed exchange yields INT32_MIN, which pread() turns
    // into an empty array.
    EXPECT_TRUE(mpad.pread(0, 2).isEmpty());
    EXPECT_FALSE(mpad.connectTo(adapter.socketPath()));
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    // Without a session the memory is 4 bytes long: identifier 0 and section count 0.
    EXPECT_EQ(mpad.pread(0, 16), QByteArray(4, 0));

    ASSERT_TRUE(adapter.device.goAway(300));
    EXPECT_FALSE(QFileInfo::exists(adapter.socketPath()));
    EXPECT_TRUE(waitUntil([&] { return mpad.connectTo(adapter.socketPath()); }));
}

TEST(MpiAdapterStandIn, HoldsBlockStatusesUntilTheFaultsAreCleared)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    mpad.write(oneBlockSession);
    ASSERT_TRUE(adapter.waitUntilCurrent());

    for (int code : {2, 3, 7}) {
        ASSERT_TRUE(adapter.holdStatus(code, 0x83, 10));
        EXPECT_EQ(mpad.statusAt(10), code);
        ASSERT_TRUE(adapter.device.clearFaults());
        // Clearing the fault need not restore the status at once, hence the wait before the next
        // code is held.
        EXPECT_TRUE(waitUntil([&] { return mpad.statusAt(10) == 0; }));
    }
    // A fault on the section of DB1 (0x1001) must leave the flag block alone; the one without a
    // key then reaches it.
    ASSERT_TRUE(adapter.holdUnready(MpiAdapterStandIn::dbKey(1)));
    EXPECT_EQ(mpad.statusAt(10), 0);
    ASSERT_TRUE(adapter.holdUnready());
    EXPECT_EQ(mpad.statusAt(10), 1);
    EXPECT_FALSE(adapter.waitUntilCurrent(200));
}

TEST(MpiAdapterStandIn, TakesTheFramesTsharksS7DissectorReads)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    ASSERT_TRUE(adapter.device.set(QStringLiteral("T"), 3, {0x1145}));
    ASSERT_TRUE(adapter.device.set(QStringLiteral("M"), 0, {0xAB, 0xCD}));
    ASSERT_TRUE(adapter.device.set(QStringLiteral("DB1"), 0, {0x12, 0x34}));
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    const QByteArray session = sessionMessage(500, {{0x1D, 3, 2}, {0x83, 0, 2}, {0x1001, 0, 2}});
    ASSERT_EQ(mpad.write(session), session.size());
    ASSERT_TRUE(adapter.waitUntilCurrent());
    // Three sections and three blocks put the data at 4 + 18 + 24 = 46, 2 bytes for each block.
    EXPECT_EQ(mpad.pread(46, 6), QByteArray::fromHex("1145 abcd 1234")) << "T3, MB0, DB1.DBB0 in key order";

    // The length after the transport size is in bits for 04 (0010 is 2 bytes) and in bytes for 09.
    // In the last message a fill byte follows the first bit's single data byte, so that the second
    // item starts at an even offset.
    const QByteArray writes[] = {
        writeMessage(job(0x05, {item(0x1D, 1, 0, 0x1D, 5)}, QByteArray::fromHex("0009 0002 2123"))),
        writeMessage(job(0x05, {item(0x1C, 1, 0, 0x1C, 5)}, QByteArray::fromHex("0009 0002 0567"))),
        writeMessage(job(0x05, {item(0x02, 2, 5, 0x84, 10 * 8)}, QByteArray::fromHex("0004 0010 beef"))),
        writeMessage(job(0x05, {item(0x01, 1, 0, 0x83, 10 * 8 + 3), item(0x01, 1, 0, 0x83, 10 * 8 + 4)},
                         QByteArray::fromHex("0003 0001 01 00 0003 0001 01"))),
    };
    for (const QByteArray &message : writes)
        EXPECT_EQ(mpad.write(message), message.size());
    EXPECT_EQ(adapter.device.get(QStringLiteral("T"), 5, 1), QList<int>{0x2123});
    EXPECT_EQ(adapter.device.get(QStringLiteral("C"), 5, 1), QList<int>{0x0567});
    EXPECT_EQ(adapter.device.get(QStringLiteral("DB5"), 10, 2), (QList<int>{0xBE, 0xEF}));
    // Bits 3 and 4 were set by two items of one write: 0x08 + 0x10 = 0x18.
    EXPECT_EQ(adapter.device.get(QStringLiteral("M"), 10, 1), QList<int>{0x18});

    QList<QByteArray> requests;
    for (const QJsonValue &block : adapter.sessions().at(0).toObject().value(QStringLiteral("blocks")).toArray())
        requests << isoOnTcpPdu(block.toObject().value(QStringLiteral("frame")).toString());
    for (const QJsonValue &write : adapter.writes()) {
        EXPECT_EQ(write.toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("done"));
        requests << isoOnTcpPdu(write.toObject().value(QStringLiteral("frame")).toString());
    }
    // Port 102 is the one on which tshark expects ISO on TCP, and S7 inside it.
    const DissectedFrames dissected = dissectFrames(requests, {}, 102);
    ASSERT_TRUE(dissected.ok) << dissected.text.toStdString();
    EXPECT_TRUE(dissected.isClean()) << dissected.text.toStdString();
    // One read per block and one write per message. The timer area shows up twice, in the read of
    // T3 and the write of T5, the counter area just in the write of C5.
    EXPECT_EQ(dissected.text.count(QStringLiteral("Function: Read Var (0x04)")), 3);
    EXPECT_EQ(dissected.text.count(QStringLiteral("Function: Write Var (0x05)")), 4);
    EXPECT_EQ(dissected.text.count(QStringLiteral("Area: S7 timers (T) (0x1d)")), 2);
    EXPECT_EQ(dissected.text.count(QStringLiteral("Area: S7 counters (C) (0x1c)")), 1);
}

} // namespace
