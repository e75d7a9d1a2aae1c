// The VS drivers on a scripted channel: the requests of every device kind,
// replies assembled from pieces, split accesses, the reply checks with their
// texts and attempts, and the pass-through exchange.
#include "drivervigorbin.h"
#include "drivervigorbinethernet.h"
#include "scriptedchannel.h"
#include "vigortesting.h"

#include <gtest/gtest.h>

namespace {

// Hands a reply out in pieces of the given sizes, one per readSome.
class ChunkedChannel : public ScriptedChannel
{
public:
    // Sizes still to be handed out, first one first. Once the list is used up, readSome gives as
    // much as it is asked for, so a test names just the cuts it cares about.
    QList<int> pieces;

    int readSome(char *buf, int len) override
    {
        // takeFirst drops the size even when len is smaller, so the rest of such a piece is not
        // carried over to the next call.
        return read(buf, pieces.isEmpty() ? len : qMin(len, pieces.takeFirst()));
    }
};

class DriverVigorBinTest : public ::testing::Test
{
protected:
    // The data the tests expect from vsAnswer count up by one from the sum of the packed address
    // bytes: D2345 travels as 45 23 00, and 45 + 23 = 68 in hex, hence 68 69 6a 6b. A value
    // therefore also tells which address was asked.
    void SetUp() override { plc.setResponder(vsAnswer); }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&plc, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, int length, const QByteArray &data)
    {
        return driver.write(&plc, driverCommand(address, type, length), data);
    }
    // The plain bytes of request `i` from its station to its count.
    QByteArray body(int i) const
    {
        // Six bytes go: the head 10 02 in front, and 10 03 with the two sum characters behind.
        QByteArray plain = plc.sent.at(i).mid(2, plc.sent.at(i).size() - 6);
        // Ten plain bytes remain: station (1), length (2), command (1), device (1), address (3)
        // and count (2). Doubled 10s are joined first, since an escape in the address would
        // otherwise push the end of the count out of the ten.
        return plain.replace(QByteArray("\x10\x10", 2), QByteArray("\x10", 1)).left(10);
    }

    ChunkedChannel plc;
    DriverVigorBin driver;
};

} // namespace

TEST_F(DriverVigorBinTest, WordReadsSendTheFrameAndAnswerTheValues)
{
    EXPECT_EQ(read("D2345", CommunicatorCommand::WordType, 2).toHex(), "68696a6b");
    ASSERT_EQ(plc.sent.size(), 1);
    // The length 07 00 counts command, device, address and count. The sum adds the bytes from
    // station to count, 01 + 07 + 20 + a0 + 45 + 23 + 02 = 132 hex, and its low byte travels as
    // the characters '3' '2'.
    EXPECT_EQ(plc.sent.at(0).toHex(' '), "10 02 01 07 00 20 a0 45 23 00 02 00 10 03 33 32");
    EXPECT_EQ(plc.flushes, 1);
    EXPECT_FALSE(driver.hasError());

    // One byte of a word device: one word asked, one byte answered.
    EXPECT_EQ(read("R5", CommunicatorCommand::ByteType).toHex(), "05");
    EXPECT_EQ(body(1).toHex(' '), "01 07 00 20 a2 05 00 00 01 00");
    // The counters in double words.
    EXPECT_EQ(read("HC2", CommunicatorCommand::DWordType).toHex(), "02030405");
    // A counter is one element of four bytes, so a double word asks for a count of 1, not for two
    // words.
    EXPECT_EQ(body(2).toHex(' '), "01 07 00 20 ad 02 00 00 01 00");
}

TEST_F(DriverVigorBinTest, TheStationGoesOutEscaped)
{
    plc.setStation(16);
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType).toHex(), "0001");
    EXPECT_TRUE(plc.sent.at(0).startsWith(QByteArray::fromHex("10021010")));
}

TEST_F(DriverVigorBinTest, BitDevicesAreReadAsBits)
{
    // The count is in bits: a word of M asks for 16 (10 00), twenty bits for 14 00. A register bit
    // has its bit number as the lowest digit below the register's digits, so D100.A is 00100A,
    // sent as 0a 10 00, and R3.F is 3f 00 00. X17 keeps its octal digits.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *body;
    } cases[] = {
        {"X17", CommunicatorCommand::BitType, 1, "01 07 00 21 90 17 00 00 01 00"},
        {"x17", CommunicatorCommand::BitType, 1, "01 07 00 21 90 17 00 00 01 00"},
        {"D100.A", CommunicatorCommand::BitType, 1, "01 07 00 21 95 0a 10 00 01 00"},
        {"R3.F", CommunicatorCommand::BitRunType, 3, "01 07 00 21 97 3f 00 00 03 00"},
        {"M0", CommunicatorCommand::WordType, 1, "01 07 00 21 92 00 00 00 10 00"},
        {"TS12", CommunicatorCommand::BitRunType, 20, "01 07 00 21 98 12 00 00 14 00"},
    };
    for (const auto &c : cases) {
        plc.sent.clear();
        EXPECT_FALSE(read(c.address, c.type, c.length).isEmpty()) << c.address;
        ASSERT_EQ(plc.sent.size(), 1) << c.address;
        EXPECT_EQ(body(0).toHex(' '), c.body) << c.address;
    }
    // Twenty bits come back in three bytes.
    EXPECT_EQ(read("TS12", CommunicatorCommand::BitRunType, 20).toHex(), "121314");
}

TEST_F(DriverVigorBinTest, AddressesThatDoNotParseSendNothing)
{
    // X18 has a digit that is not octal, D100 lacks the bit number a bit access needs, 1-D100 has
    // something ahead of the symbol, and G is no hex digit.
    for (const char *address : {"X18", "D100", "1-D100", "D100.G"}) {
        EXPECT_TRUE(read(address, CommunicatorCommand::BitType).isEmpty()) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read %1> invalid address").arg(address));
    }
    EXPECT_FALSE(write("X18", CommunicatorCommand::WordType, 1, "\x01\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write X18> invalid address"));
    EXPECT_TRUE(plc.sent.isEmpty());
    // A split access does not wrap round past the last address.
    EXPECT_TRUE(read("D999990", CommunicatorCommand::WordType, 100).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D999990> invalid address"));
    // The first 64 words are asked before the failure shows: the second frame would start at
    // 999990 + 64 = 1000054, which does not fit six digits. The read then gives no value at all,
    // not the part already received.
    EXPECT_EQ(plc.sent.size(), 1);
}

TEST_F(DriverVigorBinTest, AReplyIsAssembledFromPiecesAndAnEscapedEndingInTheDataIsNotTheEnd)
{
    // Data 10 03 'A' 'B' escaped: a piece ending after ... 10 10 03 41 42
    // looks like a whole reply.
    const QByteArray data("\x10\x03" "AB", 4);
    const QByteArray reply = vsReply(1, 0, data);
    plc.setResponder([&](const QByteArray &) { return reply; });
    // Six bytes come before the data (10 06, station, length, status), so the second piece is 6 +
    // 5 - 3 = 8 bytes long and ends, 11 bytes in, right after the 'B'. The real trailer 10 03
    // follows byte by byte, then the sum.
    plc.pieces = {3, reply.indexOf("\x10\x10\x03" "AB") + 5 - 3, 1, 1, 100};
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType, 2), data);
    EXPECT_FALSE(driver.hasError());
}

// On a shared line a neighbour's late reply may come before the answer, and
// the next reply right behind it: the answer is read from its DLE ACK to
// its sum, nothing else taken with it.
TEST_F(DriverVigorBinTest, TheAnswerIsReadFromItsStartToItsSumWhateverComesAroundIt)
{
    const QByteArray answer = vsReply(1, 0, "\x01\x02");
    // The neighbour's data hold an escaped 10 03 as well, so skipping its reply must respect the
    // escapes. Its first eight bytes, used for the cut-off case, end after the doubled 10, so the
    // answer's own 10 06 follows a finished pair.
    const QByteArray neighbours = vsReply(2, 0, "\x10\x03");
    const struct
    {
        const char *what;
        QByteArray bytes;
        QList<int> pieces;
    } cases[] = {
        {"after stray bytes", QByteArray("\x10\x01", 2) + answer, {}},
        {"after a neighbour's late reply in the same read", neighbours + answer, {}},
        {"after a neighbour's late reply in a read of its own", neighbours + answer, {int(neighbours.size())}},
        {"after a neighbour's late reply cut off", neighbours.left(8) + answer, {}},
        {"with the next reply right behind it", answer + vsReply(1, 0, "\x0a\x0b"), {}},
        {"with the start of a reply right behind it", answer + neighbours.left(4), {}},
    };
    for (const auto &c : cases) {
        plc.sent.clear();
        plc.answerInTurn({c.bytes});
        // Assigned anew for each case, so that sizes left from the case before do not cut this
        // reply.
        plc.pieces = c.pieces;
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), "0102") << c.what;
        EXPECT_FALSE(driver.hasError()) << c.what << ": " << driver.getLastError().toStdString();
        // Passing over foreign bytes costs no second request; the answer is found within the same
        // attempt.
        EXPECT_EQ(plc.sent.size(), 1) << c.what;
    }
    // The pass-through hands its client that reply alone.
    plc.setStation(1);
    plc.answerInTurn({neighbours + answer + neighbours});
    EXPECT_EQ(driver.passThrough(&plc, vsReadRequest(1)), answer);
}

TEST_F(DriverVigorBinTest, LongReadsAreSplitIntoFramesOfAtMost128DataBytes)
{
    const QByteArray values = read("D10", CommunicatorCommand::WordType, 100);
    ASSERT_EQ(values.size(), 200);
    // 100 words are 200 bytes, asked as 64 words (40 00) and 36 words (24 00). The second frame
    // starts at D10 + 64 = D74.
    ASSERT_EQ(plc.sent.size(), 2);
    EXPECT_EQ(body(0).toHex(' '), "01 07 00 20 a0 10 00 00 40 00");
    EXPECT_EQ(body(1).toHex(' '), "01 07 00 20 a0 74 00 00 24 00");
    // Byte 128 is the first of the second reply, which starts at 74 for D74: the replies are
    // joined in order, without a gap.
    EXPECT_EQ(values.mid(128, 2).toHex(), "7475");
    plc.sent.clear();
    // 1030 bits need 129 bytes. The first frame takes 1024 bits, which are 128 bytes, and the
    // second the 6 left from M1024, packed as 24 10 00.
    EXPECT_EQ(read("M0", CommunicatorCommand::BitRunType, 1030).size(), 129);
    ASSERT_EQ(plc.sent.size(), 2);
    EXPECT_EQ(body(1).toHex(' '), "01 07 00 21 92 24 10 00 06 00");
}

TEST_F(DriverVigorBinTest, WritesCarryWordsBitsAndCounters)
{
    EXPECT_TRUE(write("D7", CommunicatorCommand::WordType, 1, "\x34\x12"));
    EXPECT_TRUE(write("D8", CommunicatorCommand::ByteType, 1, "\x34"));
    EXPECT_TRUE(write("HC1", CommunicatorCommand::WordType, 1, "\x01\x02"));
    EXPECT_TRUE(write("Y7", CommunicatorCommand::BitRunType, 3, "\x05"));
    EXPECT_TRUE(write("D100.A", CommunicatorCommand::BitType, 1, "\x01"));
    EXPECT_TRUE(write("M8", CommunicatorCommand::ByteType, 1, "\xa5"));
    // Short data are filled with zeros up to the element: the byte for D8 becomes a word, the word
    // for HC1 four bytes. The length is 7 plus the data, so 09, 0b or 08. These are the bytes on
    // the line, hence the doubled 10 in the address of D100.A.
    const QStringList frames = {
        "10 02 01 09 00 28 a0 07 00 00 01 00 34 12",
        "10 02 01 09 00 28 a0 08 00 00 01 00 34 00",
        "10 02 01 0b 00 28 ad 01 00 00 01 00 01 02 00 00",
        "10 02 01 08 00 29 91 07 00 00 03 00 05",
        "10 02 01 08 00 29 95 0a 10 10 00 01 00 01",
        "10 02 01 08 00 29 92 08 00 00 08 00 a5",
    };
    ASSERT_EQ(plc.sent.size(), frames.size());
    // The last four bytes, 10 03 and the sum, are left out of the comparison.
    for (int i = 0; i < frames.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(plc.sent.at(i).left(plc.sent.at(i).size() - 4).toHex(' ')), frames.at(i));
}

TEST_F(DriverVigorBinTest, WritesThatCannotBeFramedAreRefusedOrSplitBeforeSending)
{
    EXPECT_FALSE(write("D0", CommunicatorCommand::BlockType, 0, QByteArray()));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write D0> no data to write"));
    EXPECT_FALSE(write("M0", CommunicatorCommand::BitRunType, 0, QByteArray()));
    EXPECT_TRUE(plc.sent.isEmpty());

    // 300 bytes of 0x10: every frame carries at most 128 and stays within
    // 288 bytes escaped.
    EXPECT_TRUE(write("D16", CommunicatorCommand::BlockType, 300, QByteArray(300, '\x10')));
    // 150 words go as 64 + 64 + 22. A full frame here has 2 bytes of head, 10 plain ones up to the
    // count, 256 of doubled data and 4 of trailer and sum, 272 together.
    ASSERT_EQ(plc.sent.size(), 3);
    for (const QByteArray &frame : plc.sent)
        EXPECT_LE(frame.size(), 288);
    // The starts move on by 64 registers: D16, D80, D144. The last is packed as 44 01 00 and
    // carries 22 words, 16 in hex.
    EXPECT_EQ(body(1).mid(3).toHex(' '), "28 a0 80 00 00 40 00");
    EXPECT_EQ(body(2).mid(3).toHex(' '), "28 a0 44 01 00 16 00");
}

TEST_F(DriverVigorBinTest, BadRepliesFailWithTheirTextAfterEveryAttemptAndValuesResume)
{
    QByteArray badEscape = vsReply(1, 0, "\x01\x02");
    // The data start at index 6, so this puts a single 10 before 01, which is neither a doubled 10
    // nor the ending 10 03.
    badEscape.insert(6, '\x10');
    QByteArray wrongSum = vsReply(1, 0, "\x01\x02");
    // The last sum character is swapped for a different one whatever it was.
    wrongSum[wrongSum.size() - 1] = wrongSum.at(wrongSum.size() - 1) == '0' ? '1' : '0';
    QByteArray lengthZero = vsReply(1, 0, "\x01\x02");
    lengthZero[3] = 0;
    // The sum is made anew over station to data, so that the length is all that is wrong with the
    // reply. Index 3 is the low byte of the length; no byte before it is escaped, as the station
    // is 1.
    lengthZero.replace(lengthZero.size() - 2, 2, sumText(lengthZero.mid(2, lengthZero.size() - 6)));
    QByteArray length130 = lengthZero;
    length130[3] = char(130);
    length130.replace(length130.size() - 2, 2, sumText(length130.mid(2, length130.size() - 6)));
    const struct
    {
        QByteArray reply;
        const char *text;
        // The first attempt and the two retries set below.
        int attempts = 3;
    } cases[] = {
        // The PLC's error answer is not asked again.
        {vsReply(1, 0x05), "read D100> error code = 05H", 1},
        {vsReply(1, 0x7F), "read D100> error code = 7FH", 1},
        {vsReply(2, 0, "\x01\x02"), "read D100> invalid response header"},
        {badEscape, "read D100> invalid response"},
        {wrongSum, "read D100> checksum error"},
        {lengthZero, "read D100> invalid response length"},
        {length130, "read D100> invalid response length"},
        {vsReply(1, 0, "\x01"), "read D100> invalid response length"},
        {QByteArray(), "read D100> packet loss"},
        {vsReply(1, 0, "\x01\x02").left(10), "read D100> packet loss"},
    };
    plc.setRetryTimes(2);
    for (const auto &c : cases) {
        plc.sent.clear();
        plc.answerInTurn({c.reply});
        EXPECT_TRUE(read("D100", CommunicatorCommand::WordType).isEmpty()) << c.text;
        EXPECT_TRUE(driver.hasError()) << c.text;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text));
        EXPECT_EQ(plc.sent.size(), c.attempts) << c.text;
        // A reply with an error code counts as a refused address, as the PLC did answer; the other
        // failures, which used up their attempts, count against the device.
        EXPECT_EQ(driver.lastErrorKind(), c.attempts == 1 ? DriverInterface::ErrorKind::AddressRefused
                                                          : DriverInterface::ErrorKind::DeviceFailure)
            << c.text;

        plc.setResponder(vsAnswer);
        // A good read right after the failure must clear the error and find no remains of the bad
        // reply.
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), "0102") << c.text;
        EXPECT_FALSE(driver.hasError());
    }
    plc.sent.clear();
    plc.answerInTurn({vsReply(1, 0x05)});
    EXPECT_FALSE(write("D100", CommunicatorCommand::WordType, 1, "\x01\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write D100> error code = 05H"));
    EXPECT_EQ(plc.sent.size(), 1);
}

TEST_F(DriverVigorBinTest, APassThroughExchangeAnswersTheRawReplyOfTheLinksStation)
{
    plc.setStation(16);
    // Station 16 is doubled, while the sum takes it once: 10 + 07 + 20 + a0 + 01 = d8 hex. The
    // driver must send these bytes as they are, since escaping them again would change the
    // request.
    const QByteArray request = QByteArray::fromHex("10021010070020a00000000100" "1003") + "D8";
    const QByteArray reply = vsReply(16, 0, QByteArray::fromHex("1010"));
    plc.answerInTurn({reply});
    EXPECT_EQ(driver.passThrough(&plc, request), reply);
    ASSERT_EQ(plc.sent.size(), 1);
    EXPECT_EQ(plc.sent.at(0), request);

    // Its failure is its own: the poll's outcome, asked after the poll's
    // read, stays what the read left, a failure or none.
    QString failure;
    plc.answerInTurn({vsReply(1, 0, "\x01\x02")});
    EXPECT_TRUE(driver.passThrough(&plc, request, nullptr, &failure).isEmpty());
    // The text has no "read ...>" in front, as the exchange belongs to no address of the poll.
    EXPECT_EQ(failure, QStringLiteral("invalid response header"));
    EXPECT_FALSE(driver.hasError());
    // With no reply to come the write fails, which leaves a poll failure for the exchanges below
    // to keep.
    plc.answerInTurn({});
    EXPECT_FALSE(write("D100", CommunicatorCommand::WordType, 1, "\x01\x00"));
    const QString pollFailure = driver.getLastError();
    ASSERT_TRUE(driver.hasError());
    // The refused reply comes first and the good one second, so the good exchange also has to
    // clear the text the refused one left in failure.
    for (const QByteArray &answer : {vsReply(16, 0x05), reply}) {
        plc.answerInTurn({answer});
        driver.passThrough(&plc, request, nullptr, &failure);
        EXPECT_EQ(failure, answer == reply ? QString() : QStringLiteral("error code = 05H"));
        EXPECT_TRUE(driver.hasError());
        // An error code in a poll's own reply would give AddressRefused; the client's must not
        // change the kind.
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
        EXPECT_EQ(driver.getLastError(), pollFailure);
    }
}

TEST(DriverVigorBinEthernet, TheVariantsReadOverTheirChannelWithTheSameChecks)
{
    for (bool tcp : {false, true}) {
        std::unique_ptr<DriverVigorBin> driver;
        if (tcp)
            driver.reset(new DriverVigorBin_TCP);
        else
            driver.reset(new DriverVigorBin_UDP);
        ChunkedChannel plc;
        plc.setResponder(vsAnswer);
        EXPECT_TRUE(driver->initialize(&plc));
        // The reply to two words is 14 bytes long: three pieces of 4, and the last 2 once the list
        // is empty.
        plc.pieces = {4, 4, 4};
        EXPECT_EQ(driver->read(&plc, driverCommand("D1", CommunicatorCommand::WordType, 2)).toHex(), "01020304");
        plc.answerInTurn({vsReply(2, 0, "\x01\x02")});
        EXPECT_TRUE(driver->read(&plc, driverCommand("D1", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver->getLastError(), QStringLiteral("read D1> invalid response header"));
    }
}
