// The SDC driver on a scripted channel: the frames of word and bit accesses in
// both notations, the checks of every reply, the session's random reads into
// the value table and how long the table's words are served, the refused
// stations and addresses, and the attempts.
#include "clock.h"
#include "cpldrivertesting.h"
#include "driveryamatakesdc.h"
#include "scriptedchannel.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The fixture is new for each test, and with it the value table, so no test is served words that
// another one left.
class DriverYamatakeSdcTest : public ::testing::Test
{
protected:
    QByteArray read(const CommunicatorCommand &command) { return driver.read(&channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return driver.write(&channel, command, data);
    }
    void startSession(std::initializer_list<const char *> addresses)
    {
        // The commands are handed over as one list, because setSessionCommand replaces the list it
        // had when the new one is not empty.
        QList<CommunicatorCommand> commands;
        for (const char *address : addresses)
            commands.append(wordCommand(address));
        driver.setSessionCommand(commands);
    }
    // Answers each request with the reply of the first pair whose bytes it
    // holds; nothing (a silent line) when none.
    void answerBy(const QList<QPair<QByteArray, QByteArray>> &replies)
    {
        // The pairs are captured by value because the responder runs after answerBy has returned;
        // a reference could then point to a list that is gone. The order of the pairs counts when
        // a request holds the bytes of more than one.
        channel.setResponder([replies](const QByteArray &request) {
            for (const auto &reply : replies) {
                if (request.contains(reply.first))
                    return reply.second;
            }
            return QByteArray();
        });
    }

    // Tests move this clock with advance to age the table to the millisecond. Members are built in
    // the order written and destroyed in reverse, so the clock exists before the driver and
    // outlives it.
    SteppedClock clock;
    ScriptedChannel channel;
    DriverYamatakeSdc driver;
};

} // namespace

TEST_F(DriverYamatakeSdcTest, WordsAreReadInTheNotationOfTheirArea)
{
    // Areas ending in H take hexadecimal addresses and use RD with four-digit words; the others
    // take decimal ones and use RS with signed decimal values, a comma before each. So RAMH0064
    // and RAM100 ask for the same word number in two ways. The value is the same kind of bytes
    // either way, low byte first: -2 is FFFE and gives FE FF, 300 is 012C and gives 2C 01.
    const struct
    {
        const char *address;
        int length;
        QByteArray reply;
        QByteArray request;
        QByteArray value;
    } cases[] = {
        {"RAMH0064", 1, cplReply("1234"), cplFrame("0100XRD00640001"), QByteArray("\x34\x12", 2)},
        {"RAMH10", 1, cplReply("FFFF"), cplFrame("0100XRD00100001"), QByteArray("\xFF\xFF", 2)},
        {"ROMHa0", 2, cplReply("0000000A"), cplFrame("0100XRD00A00002"), QByteArray("\0\0\x0A\0", 4)},
        {"RAM100", 1, cplReply(",-2"), cplFrame("0100XRS,100W,1"), QByteArray("\xFE\xFF", 2)},
        {"ROM7", 2, cplReply(",1,300"), cplFrame("0100XRS,7W,2"), QByteArray("\x01\0\x2C\x01", 4)},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({c.reply});
        EXPECT_EQ(read(wordCommand(c.address, c.length)), c.value) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(channel.sent, QList<QByteArray>{c.request}) << c.address;
    }
}

TEST_F(DriverYamatakeSdcTest, WordsAreWrittenInTheNotationOfTheirArea)
{
    channel.answerInTurn({cplWritten});
    EXPECT_TRUE(write(wordCommand("RAMH0064"), QByteArray("\x0A\0", 2)));
    EXPECT_TRUE(write(wordCommand("RAM100", 2), QByteArray("\xFF\xFF\x05\x00", 4)));
    EXPECT_FALSE(driver.hasError());
    // The same two bytes FF FF that an H area would carry as FFFF go out as -1 here, since the
    // decimal notation is signed.
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XWD0064000A"), cplFrame("0100XWS,100W,-1,5")}));
}

TEST_F(DriverYamatakeSdcTest, LongRunsAreReadInFramesThatFitTheReceiveBuffer)
{
    // The answer has as many words as the frame asks for, so each frame of the split gets a reply
    // of the right length.
    channel.setResponder([](const QByteArray &request) {
        const int count = request.mid(12, 4).toInt(nullptr, 16);
        return cplReply(QByteArray("0001").repeated(count));
    });
    const QByteArray words = read(wordCommand("RAMH0100", 150));
    EXPECT_EQ(words.size(), 300) << qPrintable(driver.getLastError());
    // Of 150 words the first frame takes 101 (0065). The second starts at 0100 + 0065 = 0165 and
    // takes the other 49 (0031).
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRD01000065"), cplFrame("0100XRD01650031")}));

    channel.sent.clear();
    channel.setResponder([](const QByteArray &request) {
        // The decimal count stands between the last comma and the ETX, and its length varies, so
        // it is found by those two and not by a fixed index.
        const int comma = request.lastIndexOf(',');
        const int count = request.mid(comma + 1, request.indexOf('\x03') - comma - 1).toInt();
        // This is the longest text a signed word can have, 7 bytes with its comma. The 58 words of
        // a full frame then make 406 bytes of data, near the 404 of 101 hexadecimal words, so the
        // split must reckon with the longest values and not with those that happen to come.
        return cplReply(QByteArray(",-32768").repeated(count));
    });
    EXPECT_EQ(read(wordCommand("RAM10", 60)).size(), 120) << qPrintable(driver.getLastError());
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRS,10W,58"), cplFrame("0100XRS,68W,2")}));
}

TEST_F(DriverYamatakeSdcTest, RepliesThatAreNotWholeAndRightGiveNoValue)
{
    const QByteArray good = cplReply("1234");
    // An end code other than 00 decides the text even when data follows it, as with 41, and a code
    // without a text of its own is still shown by its number. Two words for one asked and half a
    // word both have a right checksum and fail on their length.
    expectBadRepliesRefused(driver, channel, wordCommand("RAMH0064"), {
        {QByteArray(), "PLC not connect"},
        {good.left(12), "RS response's command is not completed"},
        {good.left(good.size() - 2), "RS response's command is not completed"},
        {withWrongChecksum(good), "Command checksum doesn't match."},
        {cplReply("1234", "41"), "Data address is out of the range. (code 41)"},
        {cplReply("", "99"), "Undefined command/Other error (code 99)"},
        {cplReply("1234", "01"), "Unknown Error Code (code 01)"},
        {cplReply("12345678"), "RS response's command is not completed"},
        {cplReply("12"), "RS response's command is not completed"},
        {cplReply("1234", "00", "02"), "Response's station doesn't match."},
        // Longer than the receive buffer: cut, never judged by its first bytes.
        {cplReply(QByteArray("1234").repeated(110)), "RS response's command is not completed"},
    });
}

TEST_F(DriverYamatakeSdcTest, AFailingReadIsTriedRetriesPlusOneTimesAndResumes)
{
    channel.setRetryTimes(3);
    // Silence and half a word use up two attempts, and the third gets the value.
    channel.answerInTurn({QByteArray(), cplReply("12"), cplReply("0007")});
    EXPECT_EQ(read(wordCommand("RAMH0001")), QByteArray("\x07\0", 2));
    EXPECT_FALSE(driver.hasError());
    // The text of the last failed attempt remains after the success, so hasError must be asked
    // first.
    EXPECT_EQ(driver.getLastError(), "RS response's command is not completed");
    EXPECT_EQ(channel.sent.size(), 3);

    channel.sent.clear();
    channel.answerInTurn({QByteArray()});
    // The word was read a moment ago, with the clock unmoved, and is asked again: outside a
    // session a read does not put its word into the table.
    EXPECT_TRUE(read(wordCommand("RAMH0001")).isEmpty());
    EXPECT_EQ(channel.sent.size(), 4);
    EXPECT_EQ(driver.getLastError(), "PLC not connect");
}

TEST_F(DriverYamatakeSdcTest, OtherTypesAreRefusedAsThePluginSays)
{
    channel.setRetryTimes(3);
    channel.setDelay(50);
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(read(driverCommand("RAMH0001", CommunicatorCommand::DWordType)).isEmpty());
    // The refused read still lasts as long as four attempts of 50 ms, though nothing is sent; the
    // refused write below returns at once. QElapsedTimer measures real time here, apart from the
    // stepped clock.
    EXPECT_GE(took.elapsed(), 200);
    EXPECT_EQ(driver.getLastError(), "Wrong Data Type");
    took.restart();
    EXPECT_FALSE(write(driverCommand("RAMH0001", CommunicatorCommand::ByteType), "\x01"));
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_EQ(driver.getLastError(), "Wrong Data Type");

    // These types fail with no error set, so the empty value or the false is the sole sign of it.
    for (auto type : {CommunicatorCommand::QWordType, CommunicatorCommand::TextType, CommunicatorCommand::InvalidType}) {
        EXPECT_TRUE(read(driverCommand("RAMH0001", type)).isEmpty()) << type;
        EXPECT_FALSE(driver.hasError()) << type;
        EXPECT_FALSE(write(driverCommand("RAMH0001", type), "\x01\x02")) << type;
        EXPECT_FALSE(driver.hasError()) << type;
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(DriverYamatakeSdcTest, AnAddressOfNoKnownAreaFailsWithAText)
{
    channel.setRetryTimes(3);
    // Area names are matched in capitals, so ramh10 is refused where RAMH10 is read.
    for (const char *address : {"D100", "ramh10", "X", ""}) {
        EXPECT_TRUE(read(wordCommand(address)).isEmpty()) << address;
        EXPECT_TRUE(driver.hasError()) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        EXPECT_FALSE(write(wordCommand(address), QByteArray(2, '\0'))) << address;
        EXPECT_TRUE(driver.hasError()) << address;
        EXPECT_TRUE(read(bitCommand(address)).isEmpty()) << address;
        EXPECT_TRUE(driver.hasError()) << address;
    }
    // Despite three retries no frame has gone out for any of the addresses, in reads, writes or
    // bit reads.
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(DriverYamatakeSdcTest, StationsBeyondTheLinesRangeAreRefusedBeforeSending)
{
    // The text gives the station as it was set, in decimal and with its sign, so -1 is not first
    // cut to a byte.
    for (int station : {128, 200, -1}) {
        channel.setStation(station);
        EXPECT_TRUE(read(wordCommand("RAMH0064")).isEmpty()) << station;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("Station %1 is outside 0 to 127").arg(station));
        EXPECT_FALSE(write(wordCommand("RAM1"), QByteArray(2, '\0'))) << station;
        EXPECT_TRUE(driver.hasError());
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    // The highest station is still served. It goes out as 7F, and the reply has to carry the same
    // two digits to be taken.
    channel.setStation(127);
    channel.answerInTurn({cplReply("0001", "00", "7F")});
    EXPECT_EQ(read(wordCommand("RAMH0064")), QByteArray("\x01\0", 2));
    EXPECT_EQ(channel.sent, QList<QByteArray>{cplFrame("7F00XRD00640001")});
}

TEST_F(DriverYamatakeSdcTest, WriteRepliesMustBeThirteenBytesWithTheNormalEnd)
{
    // Cutting the first byte leaves 12 of the 13, and four digits of data make 17: both fail on
    // length, although the second has a normal end code and a right checksum.
    const struct
    {
        QByteArray reply;
        const char *error;
    } cases[] = {
        {QByteArray(), "PLC not connect"},
        {cplWritten.mid(1), "RS response's command is not completed"},
        {cplReply("0000"), "RS response's command is not completed"},
        {cplReply("", "23"),
         "Writing disabled due to instrument set value conditions, instrument external conditions, etc. (code 23)"},
        {cplReply("", "22"), "The value of written data is out of the specified range. (code 22)"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({c.reply});
        // The retries are set to show that they do not count for a write; a read with the same
        // setting sends four frames.
        channel.setRetryTimes(3);
        EXPECT_FALSE(write(wordCommand("RAM5"), QByteArray("\x01\0", 2))) << c.error;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        // A write is sent once.
        EXPECT_EQ(channel.sent.size(), 1);
    }
}

TEST_F(DriverYamatakeSdcTest, BitsAreReadInsideTheirWords)
{
    // 3C00 has bits 10 to 13 set, which are the four bits from A on. They fit in one word, so one
    // word is asked for.
    channel.answerInTurn({cplReply("3C00")});
    EXPECT_EQ(read(bitCommand("RAMH0010.A", 4)), "\x0F");
    EXPECT_EQ(channel.sent, QList<QByteArray>{cplFrame("0100XRD00100001")});

    channel.sent.clear();
    // From bit E the run takes bits 14 and 15 of the first word and bits 0 and 1 of the second, so
    // two words are needed: C000 gives the two low bits of the value and 0003 the two above them.
    channel.answerInTurn({cplReply("C0000003")});
    EXPECT_EQ(read(bitCommand("RAMH0010.E", 4)), "\x0F");
    EXPECT_EQ(channel.sent, QList<QByteArray>{cplFrame("0100XRD00100002")});

    channel.sent.clear();
    // -32768 is 8000, with bit 15 alone set. Read from F it is the first bit of the value, 01;
    // read from E it is the second, after the clear bit 14, which gives 02.
    channel.answerInTurn({cplReply(",-32768")});
    EXPECT_EQ(read(bitCommand("RAM100.F")), "\x01");
    EXPECT_EQ(read(driverCommand("RAM100.E", CommunicatorCommand::BitRunType, 2)), "\x02");
    EXPECT_EQ(channel.sent.first(), cplFrame("0100XRS,100W,1"));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(DriverYamatakeSdcTest, ABitWriteChangesOnlyItsBitOfTheWordReadFromTheController)
{
    // Setting bit 3 turns 8001 into 8009. Bits 15 and 0 must come through unchanged, as the whole
    // word is written back.
    channel.answerInTurn({cplReply("8001"), cplWritten});
    EXPECT_TRUE(write(bitCommand("RAMH0010.3"), "\x01"));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRD00100001"), cplFrame("0100XWD00108009")}));
    // The written word is served from the table for a while.
    EXPECT_EQ(read(wordCommand("RAMH0010")), QByteArray("\x09\x80", 2));
    // Still two frames, so the word came from the table although no session is set: a write puts
    // its words there.
    EXPECT_EQ(channel.sent.size(), 2);

    channel.sent.clear();
    // The run covers bits 14 and 15 of word 7 and bit 0 of word 8, and 02 sets the middle one and
    // clears the others. FFFF becomes BFFF, sent as -16385, and the next word becomes FFFE, sent
    // as -2.
    channel.answerInTurn({cplReply(",-1,-1"), cplWritten});
    EXPECT_TRUE(write(driverCommand("RAM7.E", CommunicatorCommand::BitRunType, 3), "\x02"));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRS,7W,2"), cplFrame("0100XWS,7W,-16385,-2")}));

    channel.sent.clear();
    // RAMH0010 is still fresh in the table from the write above, yet the bit write asks the
    // controller. A table word may be up to a refresh period old, and writing it back could undo a
    // change made there since. The silent read ends the write after one frame.
    channel.answerInTurn({QByteArray()});
    EXPECT_FALSE(write(bitCommand("RAMH0010.3"), QByteArray(1, '\0')));
    EXPECT_EQ(driver.getLastError(), "PLC not connect");
    EXPECT_EQ(channel.sent.size(), 1);
}

TEST_F(DriverYamatakeSdcTest, ASessionsSingleWordsAreReadTogetherAndServedFromTheTable)
{
    // Single words and the word of a bit address are listed; the run of two words and D5, of no
    // known area, are not.
    QList<CommunicatorCommand> session{wordCommand("RAM100"), wordCommand("RAM101"), wordCommand("RAMH0010"),
                                       wordCommand("RAM200", 2), bitCommand("RAMH0020.4"), wordCommand("D5")};
    driver.setSessionCommand(session);
    // A word of an H area is listed twice, with the digits as given and without leading zeros, so
    // RAMH0010 makes 0010 and 10. Decimal addresses become hexadecimal, 100 as 64. The keys are in
    // text order, and the reply's words belong to them in that order.
    EXPECT_EQ(driver.randomReadKeys(), (QStringList{"0010", "0020", "10", "20", "64", "65"}));
    channel.answerInTurn({cplReply("000100020003000400050006")});
    // The first read of a listed word sends the random read for the whole list. 65 is the sixth
    // key, so RAM101 gets the sixth word.
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x06\0", 2));
    EXPECT_EQ(channel.sent, QList<QByteArray>{cplFrame("0100XRU00001000200010002000640065")});
    // Within a refresh period every listed word comes from the table.
    clock.advance(1000);
    // An age of exactly 1000 ms is still served. RAMH0010 and RAMH10 are one word of the
    // controller but two keys, so they get the first and the third word of the reply.
    EXPECT_EQ(read(wordCommand("RAMH0010")), QByteArray("\x01\0", 2));
    EXPECT_EQ(read(wordCommand("RAMH10")), QByteArray("\x03\0", 2));
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
    EXPECT_EQ(read(bitCommand("RAMH0020.4")), QByteArray(1, '\0'));
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_FALSE(driver.hasError());
    // Then the next read refreshes the table.
    clock.advance(1);
    // At 1001 ms the table is too old, and one read renews all its words.
    channel.answerInTurn({cplReply("001100220033004400550066")});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x55\0", 2));
    EXPECT_EQ(channel.sent.size(), 2);
}

// The table is the default station's: another controller on the line is
// asked for its own words and never given the table's.
TEST_F(DriverYamatakeSdcTest, AnotherStationOnTheLineIsNotAnsweredFromTheSessionsTable)
{
    ASSERT_TRUE(driver.initialize(&channel));
    startSession({"RAM100"});
    // The random read is answered in hexadecimal, even for decimal addresses such as RAM100.
    channel.answerInTurn({cplReply("0005")});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
    channel.setStation(2);
    // Station 2 is asked with RS for the word itself, so its reply is decimal and must carry 02.
    channel.answerInTurn({cplReply(",7", "00", "02")});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x07\0", 2));
    channel.setStation(1);
    // Back on station 1 the word is still 5 and no third frame is sent: the 7 of station 2 did not
    // get into the table.
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_TRUE(channel.sent.at(1).startsWith("\x02" "0200X")) << channel.sent.at(1).constData();
}

TEST_F(DriverYamatakeSdcTest, ThirtyAddressesAreReadInFramesOfTwentyEightAndTwo)
{
    QList<CommunicatorCommand> session;
    // The numbers 256 to 285 have three hexadecimal digits each, 100 to 11D, so text order and
    // number order agree and the split falls after 011B.
    for (int word = 0x100; word < 0x100 + 30; ++word)
        session.append(wordCommand(QByteArray("RAM" + QByteArray::number(word)).constData()));
    driver.setSessionCommand(session);
    channel.setResponder([](const QByteArray &request) {
        QByteArray data;
        // Addresses start at index 10, after STX, 0100X, RU and 00, and end before the 5 bytes
        // that close the frame. Each is sent back as the value of its word, so a value under the
        // wrong key shows.
        for (int at = 10; at + 4 <= request.size() - 5; at += 4)
            data += request.mid(at, 4);
        return cplReply(data);
    });
    EXPECT_EQ(read(wordCommand("RAM284")), QByteArray("\x1C\x01", 2));
    ASSERT_EQ(channel.sent.size(), 2);
    // 13 bytes frame the request, 2 are the 00 after RU, and 28 addresses take 4 digits each.
    EXPECT_EQ(channel.sent.at(0).size(), 13 + 2 + 28 * 4);
    EXPECT_EQ(channel.sent.at(1), cplFrame("0100XRU00011C011D"));
    EXPECT_EQ(read(wordCommand("RAM285")), QByteArray("\x1D\x01", 2));
    EXPECT_EQ(read(wordCommand("RAM256")), QByteArray("\x00\x01", 2));
    // Words of both frames come from the table, so one refresh filled it from the two replies.
    EXPECT_EQ(channel.sent.size(), 2);
}

// The random read left unanswered, or answered malformed, because of word
// 101 (0065): the words are read on their own in that refresh, so the read
// has no error and the others their values; word 101 fails its own reads
// alone. The refresh is not tried again before a refresh period, and then
// without word 101, which joins the random reads once it gets an answer.
TEST_F(DriverYamatakeSdcTest, AFailedRefreshLeavesNoErrorOnAReadTheControllerAnswers)
{
    channel.setRetryTimes(3);
    // The second spoilt reply is whole and has a normal end code, but holds one word where three
    // were asked for.
    for (const QByteArray &spoilt : {QByteArray(), cplReply("0001")}) {
        driver.clearSessionCommand();
        startSession({"RAM100", "RAM101", "RAM102"});
        // The step lets the refresh period of the round before run out, so both rounds start with
        // a refresh that is due.
        clock.advance(1001);
        channel.sent.clear();
        // No pair matches 0065 or the decimal read of 101, so that word stays silent in both
        // notations.
        answerBy({{"XRU", spoilt}, {"XRD0064", cplReply("0005")}, {"XRD0066", cplReply("0007")}});
        EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        // In a refresh each frame is sent once, whatever the retries. The silence of 0065 does not
        // stop it, as 0064 has been answered before.
        EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU00006400650066"), cplFrame("0100XRD00640001"),
                                                  cplFrame("0100XRD00650001"), cplFrame("0100XRD00660001")}));
        EXPECT_EQ(read(wordCommand("RAM102")), QByteArray("\x07\0", 2));
        EXPECT_TRUE(read(wordCommand("RAM101")).isEmpty());
        EXPECT_EQ(driver.getLastError(), "PLC not connect");
        // Four frames of the refresh, then four attempts of RAM101's own read, in the decimal
        // notation of its address.
        EXPECT_EQ(channel.sent.size(), 4 + 4);
        EXPECT_EQ(channel.sent.last(), cplFrame("0100XRS,101W,1"));
        clock.advance(1000);
        EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
        // Neither the failed refresh nor the word it fetched is more than 1000 ms old, so RAM100
        // is still served.
        EXPECT_EQ(channel.sent.size(), 8) << "a failed refresh waits a refresh period";

        clock.advance(1);
        channel.sent.clear();
        // The random read now lists two words, so its second value belongs to 66. Word 101 is
        // asked by its own read, and that answer takes it back into the list.
        answerBy({{"XRU", cplReply("00010003")}, {"XRS,101W", cplReply(",9")}});
        EXPECT_EQ(read(wordCommand("RAM102")), QByteArray("\x03\0", 2));
        EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x09\0", 2));
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU0000640066"), cplFrame("0100XRS,101W,1")}));
        clock.advance(1001);
        answerBy({{"XRU", cplReply("000100020003")}});
        EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x02\0", 2));
        EXPECT_EQ(channel.sent.last(), cplFrame("0100XRU00006400650066"));
    }
}

// A controller that answers nothing costs a refresh the random read and
// one word's read, once a refresh period, beside each read's own attempts;
// its words come back one by one as their reads get answers.
TEST_F(DriverYamatakeSdcTest, ASilentControllerIsAskedOneWordAfterTheRandomReadOnceARefreshPeriod)
{
    startSession({"RAM100", "RAM101"});
    channel.setRetryTimes(1);
    // With no pairs, each request meets a silent line.
    answerBy({});
    EXPECT_TRUE(read(wordCommand("RAM101")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), "PLC not connect");
    // The random read and the first word both stay silent, so the refresh stops without asking
    // 0065. The last two frames are the read's own attempts, one and one retry.
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU0000640065"), cplFrame("0100XRD00640001"),
                                              cplFrame("0100XRS,101W,1"), cplFrame("0100XRS,101W,1")}));
    channel.sent.clear();
    EXPECT_TRUE(read(wordCommand("RAM100")).isEmpty());
    // No refresh is due yet, so the read makes its own attempts and nothing else.
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRS,100W,1"), cplFrame("0100XRS,100W,1")}));
    clock.advance(1001);
    channel.sent.clear();
    EXPECT_TRUE(read(wordCommand("RAM100")).isEmpty());
    // Word 64 was left unanswered on its own and is out of the random read, which now lists 65
    // alone. That word is asked next, and then it is out too.
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU000065"), cplFrame("0100XRD00650001"),
                                              cplFrame("0100XRS,100W,1"), cplFrame("0100XRS,100W,1")}));

    clock.advance(1001);
    channel.sent.clear();
    answerBy({{"XRS,100W", cplReply(",4")}, {"XRS,101W", cplReply(",5")}, {"XRU", cplReply("00060007")}});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x04\0", 2));
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x05\0", 2));
    // Both words are out of the list, so a refresh period has passed and still no random read is
    // sent, although one would be answered. Each word's own answer brings it back, and the next
    // refresh lists both.
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRS,100W,1"), cplFrame("0100XRS,101W,1")}));
    clock.advance(1001);
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x07\0", 2));
    EXPECT_EQ(channel.sent.last(), cplFrame("0100XRU0000640065"));
}

// One word the controller refuses answers the whole random read with its
// end code: the words are read one by one in that refresh, the refused one
// fails its reads alone until the next refresh, unasked again, and is read
// on its own while refused.
TEST_F(DriverYamatakeSdcTest, AWordTheControllerRefusesInARandomReadFailsAloneUntilTheNextRefresh)
{
    startSession({"RAM100", "RAM101", "RAM102"});
    channel.setRetryTimes(3);
    // The answers go to the random read, 0064, 0065 and 0066 in turn, and the refusal of 0065 does
    // not keep 0066 from being asked.
    channel.answerInTurn({cplReply("", "77"), cplReply("0005"), cplReply("", "77"), cplReply("0007")});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x05\0", 2));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU00006400650066"), cplFrame("0100XRD00640001"),
                                              cplFrame("0100XRD00650001"), cplFrame("0100XRD00660001")}));
    EXPECT_TRUE(read(wordCommand("RAM101")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // The kind and the text come from the refresh's reply to 0065; no new frame is sent, and the
    // count below stays at four.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(driver.getLastError().endsWith(QLatin1String("(code 77)"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(read(wordCommand("RAM102")), QByteArray("\x07\0", 2));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(channel.sent.size(), 4);

    // The next refresh asks for it on its own, once, the others in the
    // random read; once answered it joins them again.
    clock.advance(1001);
    channel.sent.clear();
    // The two words answer 64 and 66, the next one 65 alone, and the last three the refresh after
    // that, where 65 gets the middle value, 5.
    channel.answerInTurn({cplReply("00010003"), cplReply("0002"), cplReply("000400050006")});
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x02\0", 2));
    EXPECT_EQ(read(wordCommand("RAM102")), QByteArray("\x03\0", 2));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRU0000640066"), cplFrame("0100XRD00650001")}));
    clock.advance(1001);
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x05\0", 2));
    EXPECT_EQ(channel.sent.last(), cplFrame("0100XRU00006400650066"));

    // A word left unanswered in the words' reads, the controller having
    // answered the random read, fails alone: the others keep their values,
    // and its own read asks it.
    clock.advance(1001);
    channel.sent.clear();
    // 77 refuses the random read, 0064 stays silent, 0065 and 0066 are answered, and the last
    // answer is for RAM100's own decimal read. As the controller did answer the random read,
    // silence on the first word does not end the refresh, as it does on a line that is silent
    // throughout.
    channel.answerInTurn({cplReply("", "77"), QByteArray(), cplReply("0002"), cplReply("0003"), cplReply(",9")});
    EXPECT_EQ(read(wordCommand("RAM102")), QByteArray("\x03\0", 2));
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x02\0", 2));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x09\0", 2));
    EXPECT_EQ(channel.sent.size(), 5);
    EXPECT_EQ(channel.sent.last(), cplFrame("0100XRS,100W,1"));
}

TEST_F(DriverYamatakeSdcTest, NoWordIsServedOlderThanARefreshPeriod)
{
    channel.answerInTurn({cplWritten, cplReply(",9")});
    // The written word enters the table without a session and is served until it is over 1000 ms
    // old; then the controller's own value, 9, replaces it.
    ASSERT_TRUE(write(wordCommand("RAM100"), QByteArray("\x07\0", 2)));
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x07\0", 2));
    EXPECT_EQ(channel.sent.size(), 1);
    clock.advance(1001);
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x09\0", 2));
    EXPECT_EQ(channel.sent.size(), 2);

    // After the session the refreshed words age the same way.
    startSession({"RAM100"});
    channel.answerInTurn({cplReply("0003"), cplReply(",4")});
    // The list is new, so this read refreshes at once although the clock has not moved since the
    // last one.
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x03\0", 2));
    // Clearing the session ends the refreshes but leaves the words: at 500 ms the 3 is still
    // served, and at 1001 ms the word is asked for on its own.
    driver.clearSessionCommand();
    clock.advance(500);
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x03\0", 2));
    clock.advance(501);
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x04\0", 2));
    EXPECT_EQ(channel.sent.size(), 4);
}

TEST_F(DriverYamatakeSdcTest, AWriteReplacesEveryTableWordItChanged)
{
    startSession({"RAMH0064", "RAM101"});
    // The keys are 0064, 64 and 65, so the refresh takes three words, and RAM100 gets the second.
    channel.answerInTurn({cplReply("000100020003"), cplWritten, cplReply(",8"), cplReply(",9")});
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x02\0", 2));
    // The write starts at 0064, which is 100, and covers 101 too. It must also drop the words kept
    // under 64 and 65, or the decimal reads would return 2 and 3 from before the write.
    ASSERT_TRUE(write(wordCommand("RAMH0064", 2), QByteArray("\x08\0\x09\0", 4)));
    // RAM100 and RAM101 are the words just written: read again, not the
    // words of the refresh.
    EXPECT_EQ(read(wordCommand("RAM100")), QByteArray("\x08\0", 2));
    EXPECT_EQ(read(wordCommand("RAM101")), QByteArray("\x09\0", 2));
    EXPECT_EQ(read(wordCommand("RAMH0064", 2)), QByteArray("\x08\0\x09\0", 4));
    // The refresh, the write and the two decimal reads make four, so the last read was served from
    // the words as written, under the notation of the write.
    EXPECT_EQ(channel.sent.size(), 4);
}

TEST_F(DriverYamatakeSdcTest, AnEmptySessionKeepsTheListAndLongWordNumbersAreNotRandomRead)
{
    startSession({"RAM100"});
    // An empty list is ignored, so clearSessionCommand is the way to end a session.
    driver.setSessionCommand({});
    EXPECT_EQ(driver.randomReadKeys(), QStringList{"64"});
    // A random read has four digits for an address: 12345 has five, and 70000 is above FFFF. XY is
    // no number. 65535 is the last word that fits.
    startSession({"RAMH12345", "RAM70000", "RAMHXY", "RAM65535"});
    EXPECT_EQ(driver.randomReadKeys(), QStringList{"FFFF"});
    driver.clearSessionCommand();
    EXPECT_TRUE(driver.randomReadKeys().isEmpty());
}
