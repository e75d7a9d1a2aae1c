// The MC700 driver on a scripted channel: polls and their values per data
// type, selects with their acknowledgement and read-back, refusals and
// attempts.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivermkscontroller.h"
#include "mksframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

using namespace Mks;

namespace {

CommunicatorCommand mksCommand(const char *address, CommunicatorCommand::DataType type)
{
    return driverCommand(address, type, 1);
}

// A controller's answer as it should be. The check byte comes from the driver's own blockCheck(),
// so these messages cannot show an error in it; the literal 65 in the acknowledged select's test
// does that.
QByteArray dataMessage(const QByteArray &parameter, const QByteArray &value)
{
    return Stx + QByteArray("!") + parameter + "00" + value + Etx + blockCheck(parameter, value);
}

class MksDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The station appears in the frames as the decimal text "11".
        channel.setStation(11);
        // Three retries make four attempts, the count that the failure tests expect.
        channel.setRetryTimes(3);
    }

    DriverMksController driver;
    ScriptedChannel channel;
};

} // namespace

TEST_F(MksDriver, AReadPollsTheParameterAndGivesTheValueInTheCommandsSize)
{
    // The same kind of decimal text is cut to the size of the type: 258 gives the byte 02, and 256
    // the bit 0, because its low byte is zero. Results with a zero byte are given their length,
    // since QByteArray would end a plain literal there.
    const struct
    {
        CommunicatorCommand::DataType type;
        QByteArray value;
        QByteArray result;
    } cases[] = {
        {CommunicatorCommand::BitType, "256", QByteArray(1, '\0')},
        {CommunicatorCommand::BitType, "3", "\x01"},
        {CommunicatorCommand::ByteType, "258", "\x02"},
        {CommunicatorCommand::WordType, "250", QByteArray("\xfa\x00", 2)},
        {CommunicatorCommand::DWordType, "-2", "\xfe\xff\xff\xff"},
        {CommunicatorCommand::BlockType, "65536", QByteArray("\x00\x00\x01\x00", 4)},
        {CommunicatorCommand::BitRunType, "1", QByteArray("\x01\x00\x00\x00", 4)},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({dataMessage("001A", c.value)});
        EXPECT_EQ(driver.read(&channel, mksCommand("PV1A", c.type)).toHex(), c.result.toHex()) << c.value.constData();
        EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
        // The literal is split after \x04 because the digits of "11" would otherwise be read as
        // part of the escape. Comparing the whole list also shows that a good answer costs a
        // single request.
        EXPECT_EQ(channel.sent, QList<QByteArray>{QByteArray("\x04" "11!001A00\x05")});
    }
}

TEST_F(MksDriver, AnAnswerEndingWithEotAfterTheParameterReadsZero)
{
    // These seven bytes are the shortest complete answer, which bytesDue() asks for in its first
    // read; the EOT at the end stops the receive there.
    channel.answerInTurn({QByteArray("\x02!001A\x04")});
    EXPECT_EQ(driver.read(&channel, mksCommand("PV1A", CommunicatorCommand::WordType)), QByteArray(2, '\0'));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(MksDriver, AFailingPollIsTriedRetryPlusOneTimesAndGivesNothing)
{
    QByteArray badCheck = dataMessage("001A", "250");
    // The right check for 001A and 250 is 0x65, so zero is wrong for certain.
    badCheck[badCheck.size() - 1] = 0x00;
    // Each reply fails at a different step of parseDataReply(): the check byte, no bytes at all, a
    // first byte other than STX, and a good message for another parameter.
    const struct
    {
        QByteArray reply;
        const char *error;
    } cases[] = {
        {badCheck, "BCC value error"},
        {QByteArray(), "Device not connect.."},
        {QByteArray("\x15"), "invalid read format"},
        {dataMessage("001B", "1"), "invalid read address"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({c.reply});
        EXPECT_TRUE(driver.read(&channel, mksCommand("PV1A", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
        EXPECT_EQ(channel.sent.size(), 4) << c.error;
    }
}

TEST_F(MksDriver, APollThatFailsOnceResumesWithTheNextAnswer)
{
    // The given length of 12 ends the first answer at its ETX. The receive then gets one byte
    // where two are due and stops, and without a check byte the message fails; the second attempt
    // reads 251, which is 0xFB.
    channel.answerInTurn({QByteArray("\x02!001A00250\x03\x00", 12), dataMessage("001A", "251")});
    EXPECT_EQ(driver.read(&channel, mksCommand("PV1A", CommunicatorCommand::WordType)).toHex(), QByteArray("fb00"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(channel.sent.size(), 2);
}

// After a failed poll, every answer comes with another reply right behind
// it, as from a controller working off a backlog: the reply behind is left
// on the line, where it breaks the silence that would confirm the answer,
// so that no answer passes for the poll's.
TEST_F(MksDriver, AnAnswerAfterAFailureWithAReplyBehindItIsNoValue)
{
    channel.unreadBreaksSilence = true;
    // With no retries each read makes one attempt, so the first read takes the silence and the
    // second the answer with the reply behind it.
    channel.setRetryTimes(0);
    // The receive stops after the 13 bytes of the message with 250; the seven bytes of the empty
    // message stay unread.
    channel.answerInTurn({QByteArray(), dataMessage("001A", "250") + "\x02!001A\x04"});
    EXPECT_TRUE(driver.read(&channel, mksCommand("PV1A", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.read(&channel, mksCommand("PV1A", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
}

// Reading such a type gives nothing and no error, unlike writing it, which fails with one.
TEST_F(MksDriver, ReadsOfEightByteValuesAndUnknownTypesMakeNoExchange)
{
    for (auto type : {CommunicatorCommand::QWordType, CommunicatorCommand::TextType}) {
        EXPECT_TRUE(driver.read(&channel, mksCommand("PV1A", type)).isEmpty());
        EXPECT_FALSE(driver.hasError());
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(MksDriver, AnAddressThatIsNoParameterSendsNothing)
{
    // The first two characters are skipped unchecked. What is left is no hexadecimal number, has
    // five digits where four are allowed, or is empty.
    for (const char *address : {"PVxyz", "PV12345", "PV"}) {
        EXPECT_TRUE(driver.read(&channel, mksCommand(address, CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address"));
        EXPECT_FALSE(driver.write(&channel, mksCommand(address, CommunicatorCommand::WordType), "\x01\x00"));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address"));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(MksDriver, AnAcknowledgedSelectIsReadBackAndSucceeds)
{
    // STX occurs in a select but not in a poll, so it tells the responder whether to send ACK or
    // the value.
    channel.setResponder([](const QByteArray &request) {
        return request.contains(Stx) ? QByteArray(1, Ack) : dataMessage("001A", "250");
    });
    EXPECT_TRUE(driver.write(&channel, mksCommand("PV1A", CommunicatorCommand::WordType), QByteArray("\xfa\x00", 2)));
    EXPECT_FALSE(driver.hasError());
    // The select comes first and the poll that reads back second. The check byte 65 is the
    // exclusive-or of "!", "001A", "250" and ETX; the "00" before the value is not folded in.
    EXPECT_EQ(channel.sent,
              (QList<QByteArray>{QByteArray("\x04" "11\x02!001A00250\x03\x65"), QByteArray("\x04" "11!001A00\x05")}));
}

TEST_F(MksDriver, SelectsCarryTheValueOfTheCommandsType)
{
    // For bits the lowest bit counts: 3 is sent as 1 and 2 as 0. Bytes and words are sent
    // unsigned, FF FF as 65535, while a double word has a sign, so that four bytes FF are -1.
    const struct
    {
        CommunicatorCommand::DataType type;
        QByteArray data;
        QByteArray text;
    } cases[] = {
        {CommunicatorCommand::BitType, "\x03", "1"},
        {CommunicatorCommand::BitType, "\x02", "0"},
        {CommunicatorCommand::ByteType, "\xff", "255"},
        {CommunicatorCommand::WordType, "\xff\xff", "65535"},
        {CommunicatorCommand::DWordType, "\xff\xff\xff\xff", "-1"},
        {CommunicatorCommand::BlockType, "\x10\x27\x00\x00", "10000"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        // The second answer serves the poll that follows the ACK; it names 0002, the parameter of
        // "SP2".
        channel.answerInTurn({QByteArray(1, Ack), dataMessage("0002", c.text)});
        EXPECT_TRUE(driver.write(&channel, mksCommand("SP2", c.type), c.data)) << c.text.constData();
        // Without a request first() would have no element to give, so the test stops here.
        ASSERT_FALSE(channel.sent.isEmpty());
        EXPECT_EQ(channel.sent.first(), selectRequest(11, "0002", c.text.toInt())) << c.text.constData();
    }
}

TEST_F(MksDriver, ANakOrAnUnknownAnswerFailsTheWriteAfterEveryAttempt)
{
    const struct
    {
        QByteArray answer;
        const char *error;
    } cases[] = {
        {QByteArray(1, Nak), "write refused by the controller (NAK)"},
        {QByteArray("x"), "invalid write answer"},
        {QByteArray(), "Device not connect.."},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({c.answer});
        EXPECT_FALSE(driver.write(&channel, mksCommand("PV1A", CommunicatorCommand::WordType), "\x01\x00"));
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
        // Four selects and no read-back poll.
        EXPECT_EQ(channel.sent.size(), 4);
        // STX in every frame shows that all four were selects: a read-back poll is sent after an
        // ACK and after no other answer.
        for (const QByteArray &frame : channel.sent)
            EXPECT_TRUE(frame.contains(Stx));
    }
}

TEST_F(MksDriver, EightByteAndBitRunWritesSendAndReadNothingAndFail)
{
    // An ACK is ready, so a write that did read the line would find one; the count of answers at
    // the end shows that none was taken.
    channel.answerInTurn({QByteArray(1, Ack)});
    // Bit runs can be read but not written. The eight data bytes would be enough for any of these
    // types, so it is the type that is refused.
    for (auto type : {CommunicatorCommand::QWordType, CommunicatorCommand::BitRunType, CommunicatorCommand::TextType}) {
        EXPECT_FALSE(driver.write(&channel, mksCommand("PV1A", type), QByteArray(8, '\1')));
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("no support writing this data type"));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(channel.answered(), 0);
}
