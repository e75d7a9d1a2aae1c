/*
 * Plays the panel's side of the S7 protocol over TCP against the scripted CPU in s7/s7device.py
 * and compares the replies byte for byte. The helpers build a packet from the inside out: an item
 * goes into a read or write job, the job into a data packet, and the expected reply is a header
 * helper plus literal bytes. The fixture owns the session, which start() or startSetUp() must
 * create before anything else is called. Jobs travel over the data socket, while memory contents,
 * faults and connection counts go through the device's separate control connection. Data is
 * answered only once the connection request has been confirmed, which startSetUp() takes care of
 * together with the setup job.
 */
#include "tcpdevicesession.h"

#include <QDeadlineTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// High byte first, so 240 becomes 00 F0. Only the low 16 bits survive, so a larger value is
// silently cut.
QByteArray be16(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// TPKT header, COTP data header and the PDU.
QByteArray dataPacket(const QByteArray &pdu)
{
    // The TPKT length counts the whole packet, hence 7 more than the PDU: 4 bytes of TPKT and 3 of
    // COTP. The 18-byte setup job gives 25, sent as 00 19.
    return hex("0300") + be16(pdu.size() + 7) + hex("02F080") + pdu;
}

QByteArray job(int ref, const QByteArray &parameter, const QByteArray &data = {})
{
    return hex("32010000") + be16(ref) + be16(parameter.size()) + be16(data.size()) + parameter + data;
}

// An acknowledgement header is 12 bytes, two more than a job's, because the error class and code
// follow the lengths. Here both are zero. The lengths are passed as numbers, so a test states them
// apart from the bytes it appends.
QByteArray ackHeader(int ref, int parameterLength, int dataLength)
{
    return hex("32030000") + be16(ref) + be16(parameterLength) + be16(dataLength) + hex("0000");
}

// A refusal of the whole job: 12 bytes with both lengths zero and nothing after the error class
// and code, given as four hex digits.
QByteArray errorReply(int ref, const char *classAndCode)
{
    return hex("32020000") + be16(ref) + hex("00000000") + hex(classAndCode);
}

// A variable item: transport size, count, DB, area code and the address
// (byte * 8 + bit).
QByteArray item(int ts, int count, int db, int area, int address)
{
    // The address takes three bytes, the top one written on its own because be16() holds only two.
    // Bit 3 of byte 3 is 3 * 8 + 3 = 27, sent as 00 00 1B. The whole item is 12 bytes.
    return hex("120A10") + char(ts) + be16(count) + be16(db) + char(area)
           + char(address >> 16) + be16(address & 0xFFFF);
}

// The count is not derived from the items, so a caller passing three items joined together must
// also pass 3.
QByteArray readJob(int ref, const QByteArray &items, int count = 1)
{
    return job(ref, hex("04") + char(count) + items);
}

// Carries exactly one item. The data item starts with a zero byte and a size code, then a length:
// 00 04 00 18 announces 24 bits, so three bytes follow, and 00 03 00 01 announces a single bit.
QByteArray writeJob(int ref, const QByteArray &anItem, const QByteArray &dataItem)
{
    return job(ref, hex("0501") + anItem, dataItem);
}

// 22 bytes long, as its own length field 00 16 says. The confirmation has the same length, which
// is why the tests check for 22.
const QByteArray connectionRequest = hex("0300001611E00000000100C1020100C2020102C00109");
// Asks for a PDU length of 03 C0, which is 960.
const QByteArray setupJob = job(0xFFFF, hex("F0000001000103C0"));

enum Area { Inputs = 0x81, Outputs = 0x82, Flags = 0x83, DataBlock = 0x84 };

// Reads bytes 2 and 3, so the header passed in must hold at least four bytes. The quint8 casts
// matter where char is signed: a length byte such as F0 would otherwise turn negative and spoil
// the sum.
int tpktLength(const QByteArray &header)
{
    return (quint8(header[2]) << 8) | quint8(header[3]);
}

// GoogleTest builds a new fixture for each test, so memory, faults and counters never carry over
// from one test to the next.
class S7Cpu : public ::testing::Test
{
protected:
    void start(const QStringList &arguments = {})
    {
        m_session = std::make_unique<TcpDeviceSession>(QStringLiteral("s7/s7device.py"), arguments, 4, tpktLength,
                                                       5000);
        // A failed ASSERT leaves only this function, not the test calling it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would run on with a device that did
        // not start.
        ASSERT_TRUE(m_session->started) << m_session->device.lastError().toStdString();
    }

    // Connected and set up as the panel does it.
    void startSetUp(const QStringList &arguments = {})
    {
        ASSERT_NO_FATAL_FAILURE(start(arguments));
        ASSERT_EQ(send(connectionRequest).size(), 22);
        // 7 bytes of packet headers, then a 12-byte acknowledgement header and 8 bytes of setup
        // parameters.
        ASSERT_EQ(send(dataPacket(setupJob)).size(), 7 + 20);
    }

    bool connect() { return m_session->connect(); }
    ScriptedDevice &device() { return m_session->device; }

    // Sends `bytes` and returns one whole packet as its TPKT length tells,
    // or what came within `quietMs`.
    QByteArray send(const QByteArray &bytes, int quietMs = 5000) { return m_session->ask(bytes, quietMs); }

    // The reply PDU to the job `pdu` in a data packet; checks the packet's
    // TPKT and COTP headers.
    QByteArray ask(const QByteArray &pdu, int quietMs = 5000)
    {
        const QByteArray reply = send(dataPacket(pdu), quietMs);
        // Silence is handed back as it is, without header checks, so a test that expects no answer
        // can compare with an empty array.
        if (reply.isEmpty())
            return reply;
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(reply.left(2), hex("0300"));
        EXPECT_EQ(reply.mid(4, 3), hex("02F080"));
        return reply.mid(7);
    }

    bool closedByPeer(int waitMs = 3000)
    {
        QTcpSocket &socket = m_session->socket;
        for (QDeadlineTimer deadline(waitMs); !deadline.hasExpired();) {
            if (socket.state() == QAbstractSocket::UnconnectedState)
                return true;
            // No event loop runs here, so the socket notices the close only while one of its wait
            // functions is working. Short slices of 50 ms let the state be looked at again soon
            // after.
            socket.waitForReadyRead(50);
        }
        return false;
    }

private:
    std::unique_ptr<TcpDeviceSession> m_session;
};

TEST_F(S7Cpu, TheConnectionIsConfirmedAndThePduLengthAgreed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(send(connectionRequest), hex("0300001611D00001000100C1020100C2020102C00109"));
    EXPECT_EQ(send(dataPacket(setupJob)), dataPacket(ackHeader(0xFFFF, 8, 0) + hex("F0000001000101E0")))
        << "960 asked, 480 granted";
    // Setup is sent a second time on the same connection, now asking for 00 C8, or 200, which is
    // below the limit of 480 and so comes back unchanged.
    EXPECT_EQ(ask(job(0, hex("F0000001000100C8"))), ackHeader(0, 8, 0) + hex("F0000001000100C8"))
        << "less than the CPU's most is granted as asked";
}

TEST_F(S7Cpu, TheGrantedLengthIsTheCommandLines)
{
    ASSERT_NO_FATAL_FAILURE(start({"--pdu", "240"}));
    ASSERT_EQ(send(connectionRequest).size(), 22);
    EXPECT_EQ(ask(setupJob), ackHeader(0xFFFF, 8, 0) + hex("F0000001000100F0"));
    ASSERT_TRUE(device().set("DB1", 0, QList<int>::fromVector(QVector<int>(230, 7))));
    // 12 bytes of header, 2 of parameters and 4 before the data leave room for 222 data bytes in a
    // PDU of 240. One byte more makes 241, and the job is refused as a whole with an error class
    // instead of an item code.
    EXPECT_EQ(ask(readJob(1, item(2, 222, 1, DataBlock, 0))).size(), 12 + 2 + 4 + 222) << "240 bytes";
    EXPECT_EQ(ask(readJob(2, item(2, 223, 1, DataBlock, 0))), errorReply(2, "8500"));
}

TEST_F(S7Cpu, ReadsAnswerEveryAreaInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    struct Case { const char *area; int start; QList<int> values; QByteArray item; QByteArray data; };
    // Size codes 2, 4 and 6 are answered with 1, 2 and 4 bytes per element, under code 04 and a
    // length in bits: five bytes give 00 28, or 40. A single bit comes back under code 03 with
    // length 1 and a whole byte of 00 or 01. Byte 4095 holding 7F has bit 7 clear, so that row
    // expects 00.
    const Case cases[] = {
        {"DB10", 4, {1, 2, 3, 4, 5}, item(2, 5, 10, DataBlock, 4 * 8), hex("FF0400280102030405")},
        {"DB1", 8191, {0xAB}, item(2, 1, 1, DataBlock, 8191 * 8), hex("FF040008AB")},
        {"DB2", 6, {0x12, 0x34}, item(4, 1, 2, DataBlock, 6 * 8), hex("FF0400101234")},
        {"DB3", 0, {1, 2, 3, 4}, item(6, 1, 3, DataBlock, 0), hex("FF04002001020304")},
        {"DB10", 3, {0x08}, item(1, 1, 10, DataBlock, 3 * 8 + 3), hex("FF03000101")},
        {"M", 100, {0xFF, 0x00}, item(2, 2, 0, Flags, 100 * 8), hex("FF040010FF00")},
        {"M", 4095, {0x7F}, item(1, 1, 0, Flags, 4095 * 8 + 7), hex("FF03000100")},
        {"I", 0, {0x5A}, item(2, 1, 0, Inputs, 0), hex("FF0400085A")},
        {"I", 1023, {0x01}, item(1, 1, 0, Inputs, 1023 * 8), hex("FF03000101")},
        {"Q", 2, {0xC3, 0x3C}, item(4, 1, 0, Outputs, 2 * 8), hex("FF040010C33C")},
        {"Q", 7, {0x80}, item(1, 1, 0, Outputs, 7 * 8 + 7), hex("FF03000101")},
    };
    int ref = 1;
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.area;
        EXPECT_EQ(ask(readJob(ref, c.item)), ackHeader(ref, 2, c.data.size()) + hex("0401") + c.data)
            << c.area << " " << c.start;
        ++ref;
    }
}

TEST_F(S7Cpu, WritesLandInTheirAreas)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    struct Case { QByteArray item; QByteArray data; const char *area; int start; QList<int> values; };
    // The order of the rows matters, since bit writes must leave the neighbouring bits alone. The
    // first flag row puts 34 into byte 11, and setting bit 7 then gives B4. Output byte 4 is first
    // written as 5A, and clearing bit 1 leaves 58.
    const Case cases[] = {
        {item(2, 3, 10, DataBlock, 20 * 8), hex("000400180A0B0C"), "DB10", 20, {0x0A, 0x0B, 0x0C}},
        {item(2, 2, 1, DataBlock, 8190 * 8), hex("00040010FFEE"), "DB1", 8190, {0xFF, 0xEE}},
        {item(1, 1, 2, DataBlock, 5 * 8 + 2), hex("0003000101"), "DB2", 5, {0x04}},
        {item(2, 2, 0, Flags, 10 * 8), hex("000400101234"), "M", 10, {0x12, 0x34}},
        {item(1, 1, 0, Flags, 11 * 8 + 7), hex("0003000101"), "M", 11, {0x34 | 0x80}}, // beside the byte above
        {item(2, 1, 0, Inputs, 3 * 8), hex("00040008A5"), "I", 3, {0xA5}},
        {item(2, 1, 0, Outputs, 4 * 8), hex("000400085A"), "Q", 4, {0x5A}},
        {item(1, 1, 0, Outputs, 4 * 8 + 1), hex("0003000100"), "Q", 4, {0x58}},
    };
    int ref = 1;
    for (const Case &c : cases) {
        EXPECT_EQ(ask(writeJob(ref, c.item, c.data)), ackHeader(ref, 2, 1) + hex("0501FF")) << c.area;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.area << " " << c.start;
        ++ref;
    }
}

TEST_F(S7Cpu, ItemsTheCpuCannotServeGetTheirReturnCodesAndChangeNothing)
{
    // Only data blocks 1 and 10 exist here, so DB2 and DB7 below are missing ones.
    ASSERT_NO_FATAL_FAILURE(startSetUp({"--dbs", "1,10"}));
    struct Case { QByteArray item; int code; };
    // 0A answers a missing block, an unknown area or a count of zero. 05 answers an address past
    // the end, such as two bytes from 8191, and also a byte read that starts at bit 3. 06 answers
    // two bits in one item and the size code 9.
    const Case reads[] = {
        {item(2, 1, 2, DataBlock, 0), 0x0A},
        {item(2, 1, 0, 0x1D, 0), 0x0A},
        {item(2, 0, 1, DataBlock, 0), 0x0A},
        {item(2, 2, 1, DataBlock, 8191 * 8), 0x05},
        {item(2, 1, 0, Flags, 4096 * 8), 0x05},
        {item(2, 1, 0, Inputs, 3), 0x05},
        {item(1, 2, 0, Outputs, 0), 0x06},
        {item(9, 1, 0, Flags, 0), 0x06},
    };
    for (const Case &c : reads)
        EXPECT_EQ(ask(readJob(3, c.item)), ackHeader(3, 2, 4) + hex("0401") + char(c.code) + hex("000000"))
            << c.item.toHex().constData();

    // Each write carries one byte of data. The last row asks for two and gets 07, but the row
    // before it has the same mismatch and gets 05, so the address is checked before the data
    // length.
    const Case writes[] = {
        {item(2, 1, 2, DataBlock, 0), 0x0A},
        {item(2, 2, 10, DataBlock, 8191 * 8), 0x05},
        {item(2, 2, 10, DataBlock, 0), 0x07},
    };
    for (const Case &c : writes)
        EXPECT_EQ(ask(writeJob(4, c.item, hex("0004000801"))), ackHeader(4, 2, 1) + hex("0501") + char(c.code))
            << c.item.toHex().constData();
    EXPECT_EQ(device().get("DB10", 0, 2), (QList<int>{0, 0}));

    ASSERT_TRUE(device().set("DB1", 0, {0x11}));
    // The 15 data bytes are 5 for the first item, 1 fill byte, 4 for the refused item and 5 for
    // the last. The last item gets no fill byte, although its length is odd.
    EXPECT_EQ(ask(readJob(5, item(2, 1, 1, DataBlock, 0) + item(2, 1, 7, DataBlock, 0) + item(2, 1, 1, DataBlock, 0), 3)),
              ackHeader(5, 2, 15) + hex("0403") + hex("FF04000811") + hex("00") + hex("0A000000") + hex("FF04000811"))
        << "the refused item alone; odd data gets its fill byte";
}

TEST_F(S7Cpu, AReturnCodeFaultRefusesTheMatchedAddressOnly)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    ASSERT_TRUE(device().set("DB1", 10, {0x21, 0x22}));
    ASSERT_TRUE(device().set("M", 0, {0x33}));
    const QByteArray refused = item(2, 2, 1, DataBlock, 10 * 8);
    // The hex text of the item occurs in the read job and in the write job alike, so one fault
    // covers both. The flag read that comes first does not match and uses up neither of the two
    // refusals.
    ASSERT_TRUE(device().fault(QStringLiteral("return_code"), 2,
                               {{"code", 0x0B}, {"match", QString::fromLatin1(refused.toHex())}}));
    EXPECT_EQ(ask(readJob(1, item(2, 1, 0, Flags, 0))), ackHeader(1, 2, 5) + hex("0401FF04000833"));
    EXPECT_EQ(ask(readJob(2, refused)), ackHeader(2, 2, 4) + hex("04010B000000"));
    EXPECT_EQ(ask(writeJob(3, refused, hex("000400100102"))), ackHeader(3, 2, 1) + hex("05010B"));
    EXPECT_EQ(device().get("DB1", 10, 2), (QList<int>{0x21, 0x22})) << "the refused write changed nothing";
    EXPECT_EQ(ask(readJob(4, refused)), ackHeader(4, 2, 6) + hex("0401FF0400102122")) << "two refusals ordered";
}

TEST_F(S7Cpu, FamilyFaultsHitTheNextJobOnly)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    ASSERT_TRUE(device().set("DB1", 0, {0x01, 0x02}));
    // The same job with reference 7 is sent throughout, so a difference in the reply comes from
    // the fault alone.
    const QByteArray read = readJob(7, item(2, 2, 1, DataBlock, 0));
    const QByteArray good = ackHeader(7, 2, 6) + hex("0401FF0400100102");
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    // The broken replies each go wrong in one place. wrong_ref answers 8 instead of 7, and
    // message_type puts a job's type in front of an otherwise good reply. short_data is consistent
    // in itself but delivers one byte of the two asked for, while overlong announces 00 18, three
    // bytes, and carries two.
    const Case cases[] = {
        {"error_class", {}, errorReply(7, "8500")},
        {"error_class", {{"class", 0x81}, {"code", 0x04}}, errorReply(7, "8104")},
        {"return_code", {}, ackHeader(7, 2, 4) + hex("04010A000000")},
        {"wrong_ref", {}, ackHeader(8, 2, 6) + hex("0401FF0400100102")},
        {"message_type", {}, hex("32010000") + good.mid(4)},
        {"short_data", {}, ackHeader(7, 2, 5) + hex("0401FF04000801")},
        {"overlong", {}, ackHeader(7, 2, 6) + hex("0401FF0400180102")},
    };
    // Asked twice per fault: the first reply is the faulty one, the second shows that a count of 1
    // is used up and the connection still works.
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        EXPECT_EQ(ask(read), c.reply) << c.mode;
        EXPECT_EQ(ask(read), good) << "after " << c.mode;
    }
}

TEST_F(S7Cpu, GenericFaultsWaitForTheMatchedJob)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    const QByteArray quiet = item(2, 1, 0, Inputs, 8);
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"match", QString::fromLatin1(quiet.toHex())}}));
    // The same address in another area. Only the area code differs, 82 instead of 81, and that is
    // enough for the fault to stay waiting.
    EXPECT_EQ(ask(readJob(1, item(2, 1, 0, Outputs, 8))), ackHeader(1, 2, 5) + hex("0401FF04000800"));
    // Silence can only be shown by waiting it out, so the wait is cut to 300 ms instead of the
    // usual 5000.
    EXPECT_EQ(ask(readJob(2, quiet), 300), QByteArray());
    EXPECT_EQ(ask(readJob(3, quiet)), ackHeader(3, 2, 5) + hex("0401FF04000800"));

    ASSERT_TRUE(device().fault(QStringLiteral("cut"), 1, {{"keep", 9}}));
    // send() is used because ask() would strip the first 7 bytes. The header still promises 26
    // bytes (00 1A), of which 9 arrive.
    EXPECT_EQ(send(dataPacket(readJob(4, quiet)), 300), hex("0300001A02F0803203")) << "a packet cut short";
}

TEST_F(S7Cpu, GarbageAndJobsOutOfTurnGetNoAnswer)
{
    // Plain start(), because the first check needs a connection that has not been confirmed yet.
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(send(dataPacket(setupJob), 300), QByteArray()) << "data before the connection is confirmed";
    EXPECT_EQ(send(hex("48454C4C4F0D0A"), 300), QByteArray()) << "not a TPKT packet";
    EXPECT_EQ(send(hex("03000004"), 300), QByteArray()) << "a packet shorter than a COTP header";
    // The header promises 9 bytes and 6 are sent. The three bytes of the next step bring the total
    // to 9.
    EXPECT_EQ(send(hex("0300000902F0"), 300), QByteArray()) << "half a packet";
    EXPECT_EQ(send(hex("FFFFFF"), 300), QByteArray()) << "the half packet and its garbage are dropped";
    EXPECT_EQ(send(connectionRequest).size(), 22) << "a sound packet after garbage";
    EXPECT_EQ(send(hex("0300000702F080"), 300).size(), 0) << "a data unit without a PDU";

    EXPECT_EQ(ask(setupJob).size(), 20);
    ASSERT_TRUE(device().set("M", 1, {0x42}));
    const QByteArray read = readJob(9, item(2, 1, 0, Flags, 8));
    // dataPacket() works out the outer length afresh, so the packet itself is sound and only the
    // lengths inside the PDU disagree with its size. That is why an error reply comes back here
    // and not silence.
    EXPECT_EQ(ask(read.left(read.size() - 1)), errorReply(9, "8104")) << "an item cut short";
    EXPECT_EQ(ask(read + hex("00")), errorReply(9, "8104")) << "a PDU longer than its lengths";
    EXPECT_EQ(ask(job(9, hex("0400"))), errorReply(9, "8104")) << "no item";
    EXPECT_EQ(ask(job(9, hex("1A01") + item(2, 1, 0, Flags, 8))), errorReply(9, "8104")) << "another function";
    QByteArray wrongSpec = read;
    // Byte 12 is the first byte of the item, after 10 bytes of job header, the function and the
    // count.
    wrongSpec[12] = char(0x11);
    EXPECT_EQ(ask(wrongSpec), errorReply(9, "8104")) << "not a variable item";
    // The correct job still works on the same connection, so none of the refusals above closed it.
    EXPECT_EQ(ask(read), ackHeader(9, 2, 5) + hex("0401FF04000842"));
}

TEST_F(S7Cpu, ADroppedConnectionIsServedAgainOnTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(startSetUp());
    ASSERT_TRUE(device().fault(QStringLiteral("drop")));
    EXPECT_EQ(ask(writeJob(1, item(2, 1, 5, DataBlock, 0), hex("000400087E")), 300), QByteArray());
    EXPECT_TRUE(closedByPeer());
    // Asked over the control connection, which the drop of the data connection does not touch.
    EXPECT_EQ(device().get("DB5", 0, 1), QList<int>{0x7E}) << "the write was carried out before the drop";
    ASSERT_TRUE(connect());
    EXPECT_EQ(send(dataPacket(readJob(2, item(2, 1, 5, DataBlock, 0))), 300), QByteArray())
        << "a new connection is confirmed first";
    EXPECT_EQ(send(connectionRequest).size(), 22);
    // The value written before the drop is read back, so memory outlives the connection.
    EXPECT_EQ(ask(readJob(2, item(2, 1, 5, DataBlock, 0))), ackHeader(2, 2, 5) + hex("0401FF0400087E"));
    // The first connection and the one after the drop. The control connection is not counted.
    EXPECT_EQ(device().acceptedConnections(), 2);
}

} // namespace
