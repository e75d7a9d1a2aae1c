// The SIR driver on a scripted channel: the start, stop and set-parameter
// commands with their acknowledgements, the parameter and countdown queries,
// the countdown's pace, which answers count and how often a failed exchange is
// tried.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driversirctl.h"
#include "scriptedchannel.h"
#include "sirframe.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

CommunicatorCommand sirCommand(const char *address, int bytes = 1)
{
    return driverCommand(address, CommunicatorCommand::BlockType, bytes);
}

QByteArray parameterAnswer(const char *parameters)
{
    return SirFrame::frame(SirFrame::ReadParameters, hex(parameters));
}

QByteArray countdownAnswer(const char *countdown)
{
    return SirFrame::frame(SirFrame::ReadCountdown, hex(countdown));
}

// A driver on a clock the test moves.
class SirDriver : public ::testing::Test
{
protected:
    qint64 now = 5000;
    DriverSirCtl driver{[this] { return now; }};
    ScriptedChannel channel;
};

} // namespace

TEST_F(SirDriver, AWriteOfOneSendsTheCommandAndTheFlagReadsBackAfterItsAcknowledgement)
{
    const struct
    {
        const char *address;
        QByteArray frame;
        QByteArray acknowledgement;
    } cases[] = {
        {"START_SIR", hex("ffee0003f001"), hex("ffee010301f201")},
        {"STOP_SIR", hex("ffee0004f101"), hex("ffee010401f301")},
        {"SET_PARAM", hex("ffee0a0100000000000000000000f801"), hex("ffee010101f001")},
    };
    for (const auto &c : cases) {
        ScriptedChannel line;
        line.answerInTurn({c.acknowledgement});
        DriverSirCtl sir;
        EXPECT_TRUE(sir.write(&line, sirCommand(c.address), hex("01"))) << c.address;
        EXPECT_EQ(line.sent, QList<QByteArray>{c.frame}) << c.address;
        EXPECT_EQ(sir.read(&line, sirCommand(c.address)).toHex(), QByteArray("01")) << c.address;
        EXPECT_FALSE(sir.hasError()) << c.address;
        // Other values only clear the flag.
        EXPECT_TRUE(sir.write(&line, sirCommand(c.address), hex("00"))) << c.address;
        EXPECT_TRUE(sir.write(&line, sirCommand(c.address), hex("02"))) << c.address;
        EXPECT_EQ(line.sent.size(), 1) << c.address;
        EXPECT_EQ(sir.read(&line, sirCommand(c.address)).toHex(), QByteArray("00")) << c.address;
    }
}

TEST_F(SirDriver, WritingZeroToStopSendsNothingAndReadsBackZero)
{
    EXPECT_TRUE(driver.write(&channel, sirCommand("STOP_SIR"), hex("00")));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(driver.read(&channel, sirCommand("STOP_SIR")).toHex(), QByteArray("00"));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(SirDriver, ParametersWrittenGoOutInTheSetParameterFrame)
{
    EXPECT_TRUE(driver.write(&channel, sirCommand("SIR_PARAM0", 2), hex("0102")));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_TRUE(driver.write(&channel, sirCommand("SIR_PARAM8", 2), hex("0a0b")));
    channel.answerInTurn({hex("ffee010101f001")});
    EXPECT_TRUE(driver.write(&channel, sirCommand("SET_PARAM"), hex("01")));
    const QByteArray body = hex("ffee0a01") + hex("01020000000000000a0b");
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.sent.at(0).toHex(), (body + SirFrame::checkSum(body)).toHex());
    EXPECT_EQ(channel.sent.at(0).size(), 16);
}

TEST_F(SirDriver, AParameterWritePastTheTenBytesIsRefusedAndLeavesTheFrameAsItWas)
{
    const struct
    {
        const char *address;
        int bytes;
    } refused[] = {{"SIR_PARAM9", 2}, {"SIR_PARAM10", 1}, {"SIR_PARAM-1", 1}, {"SIR_PARAM0", 11}};
    for (const auto &c : refused) {
        EXPECT_FALSE(driver.write(&channel, sirCommand(c.address, c.bytes), QByteArray(c.bytes, '\x20')))
            << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << c.address;
    }
    channel.answerInTurn({hex("ffee010101f001")});
    EXPECT_TRUE(driver.write(&channel, sirCommand("SET_PARAM"), hex("01")));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.sent.at(0).toHex(), QByteArray("ffee0a0100000000000000000000f801"));
}

TEST_F(SirDriver, AParameterReadAsksTheUnitAndKeepsItsTenBytes)
{
    channel.answerInTurn({parameterAnswer("00112233445566778899")});
    EXPECT_EQ(driver.read(&channel, sirCommand("SIR_PARAM2", 4)).toHex(), QByteArray("22334455"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("ffee0002ef01df02")});
    EXPECT_FALSE(driver.hasError());
    // Near the end fewer bytes come.
    EXPECT_EQ(driver.read(&channel, sirCommand("SIR_PARAM8", 4)).toHex(), QByteArray("8899"));
    // The next set-parameter frame carries what the unit gave.
    channel.answerInTurn({hex("ffee010101f001")});
    EXPECT_TRUE(driver.write(&channel, sirCommand("SET_PARAM"), hex("01")));
    EXPECT_EQ(channel.sent.last(), SirFrame::setParameters(hex("00112233445566778899")));
}

TEST_F(SirDriver, WrongOrMissingAnswersAreTriedAgainAndGiveNothing)
{
    QByteArray badSum = parameterAnswer("00112233445566778899");
    badSum[14] = char(badSum.at(14) + 1);
    const struct
    {
        const char *name;
        const char *address;
        bool write;
        QList<QByteArray> replies;
    } cases[] = {
        {"start answered by stop", "START_SIR", true, {hex("ffee010401f301")}},
        {"start with a wrong sum", "START_SIR", true, {hex("ffee010301f301")}},
        {"stop unanswered", "STOP_SIR", true, {}},
        {"set answered short", "SET_PARAM", true, {hex("ffee010101f0")}},
        {"parameters with a wrong sum", "SIR_PARAM0", false, {badSum}},
        {"parameters unanswered", "SIR_PARAM0", false, {}},
        {"parameters short", "SIR_PARAM0", false, {parameterAnswer("00112233445566778899").left(12)}},
        {"countdown answered with parameters", "COUNTDOWN0", false, {parameterAnswer("00112233445566778899")}},
        {"countdown with a wrong sum", "COUNTDOWN0", false, {hex("ffee020512340000")}},
    };
    for (const int retries : {0, 3}) {
        for (const auto &c : cases) {
            ScriptedChannel line;
            line.setRetryTimes(retries);
            line.answerInTurn(c.replies);
            DriverSirCtl sir;
            if (c.write) {
                EXPECT_FALSE(sir.write(&line, sirCommand(c.address), hex("01"))) << c.name;
                EXPECT_EQ(sir.read(&line, sirCommand(c.address)).toHex(), QByteArray("00")) << c.name;
                // The flag read cleared the error; the write set it.
                EXPECT_FALSE(sir.write(&line, sirCommand(c.address), hex("01"))) << c.name;
                EXPECT_EQ(line.sent.size(), 2 * (retries + 1)) << c.name << " " << retries;
            } else {
                EXPECT_TRUE(sir.read(&line, sirCommand(c.address, 2)).isEmpty()) << c.name;
                EXPECT_EQ(line.sent.size(), retries + 1) << c.name << " " << retries;
            }
            EXPECT_TRUE(sir.hasError()) << c.name;
        }
    }
}

// A query answer damaged on the line says that its sum failed; a whole one
// with a right sum that is not the answer asked for says so.
TEST_F(SirDriver, AFailedQueryAnswerTellsAWrongSumFromAWrongAnswer)
{
    QByteArray badSum = parameterAnswer("00112233445566778899");
    badSum[14] = char(badSum.at(14) + 1);
    const struct
    {
        const char *address;
        QByteArray answer;
        const char *text;
    } cases[] = {
        {"SIR_PARAM0", badSum, "parameter answer check sum error"},
        {"COUNTDOWN0", hex("ffee020512340000"), "countdown answer check sum error"},
        // The countdown's command with the parameters' size, its sum right.
        {"SIR_PARAM0", SirFrame::frame(SirFrame::ReadCountdown, hex("00112233445566778899")), "wrong parameter answer"},
        {"COUNTDOWN0", SirFrame::frame(SirFrame::ReadParameters, hex("1234")), "wrong countdown answer"},
    };
    for (const auto &c : cases) {
        ScriptedChannel line;
        line.answerInTurn({c.answer});
        DriverSirCtl sir;
        EXPECT_TRUE(sir.read(&line, sirCommand(c.address, 2)).isEmpty()) << c.text;
        EXPECT_TRUE(sir.hasError()) << c.text;
        EXPECT_EQ(sir.getLastError(), QLatin1String(c.text));
    }
}

TEST_F(SirDriver, AFailedParameterReadKeepsTheBytesTheUnitLastGave)
{
    channel.answerInTurn({parameterAnswer("0a0b0c0d0e0f10111213"), hex("ffee0a02")});
    EXPECT_EQ(driver.read(&channel, sirCommand("SIR_PARAM0", 10)).toHex(), QByteArray("0a0b0c0d0e0f10111213"));
    EXPECT_TRUE(driver.read(&channel, sirCommand("SIR_PARAM0", 10)).isEmpty());
    channel.answerInTurn({hex("ffee010101f001")});
    EXPECT_TRUE(driver.write(&channel, sirCommand("SET_PARAM"), hex("01")));
    EXPECT_EQ(channel.sent.last(), SirFrame::setParameters(hex("0a0b0c0d0e0f10111213")));
}

TEST_F(SirDriver, TheCountdownIsAskedAtMostOncePer950Ms)
{
    channel.answerInTurn({countdownAnswer("3412"), countdownAnswer("3312")});
    EXPECT_EQ(driver.read(&channel, sirCommand("COUNTDOWN0", 2)).toHex(), QByteArray("3412"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("ffee0005f201e502")});
    now += 500;
    EXPECT_TRUE(driver.read(&channel, sirCommand("COUNTDOWN0", 2)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(channel.sent.size(), 1);
    now += 450;
    EXPECT_TRUE(driver.read(&channel, sirCommand("COUNTDOWN1", 1)).isEmpty());
    EXPECT_EQ(channel.sent.size(), 1);
    now += 1;
    EXPECT_EQ(driver.read(&channel, sirCommand("COUNTDOWN1", 1)).toHex(), QByteArray("12"));
    EXPECT_EQ(channel.sent.size(), 2);
}

TEST_F(SirDriver, AFailedCountdownQueryIsAskedAgainAtOnceAndKeepsTheLastValue)
{
    channel.answerInTurn({countdownAnswer("0100"), QByteArray(), countdownAnswer("0200")});
    EXPECT_EQ(driver.read(&channel, sirCommand("COUNTDOWN0", 2)).toHex(), QByteArray("0100"));
    now += 1000;
    EXPECT_TRUE(driver.read(&channel, sirCommand("COUNTDOWN0", 2)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // No answer came, so the pace still runs from the first.
    EXPECT_EQ(driver.read(&channel, sirCommand("COUNTDOWN0", 2)).toHex(), QByteArray("0200"));
    EXPECT_EQ(channel.sent.size(), 3);
}

TEST_F(SirDriver, AParameterReadThatIsNeverAnsweredIsTriedOnceWithNoRetries)
{
    channel.setRetryTimes(0);
    EXPECT_TRUE(driver.read(&channel, sirCommand("SIR_PARAM0", 10)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(channel.sent.size(), 1);
}

// A text that names no keyword of the access is refused with its text,
// unsent and untried; a keyword's access after it goes as before.
TEST_F(SirDriver, OtherAddressesAreRefusedUnsentWithTheirText)
{
    channel.setRetryTimes(3);
    const struct
    {
        const char *address;
        bool write;
    } cases[] = {{"D100", false}, {"sir_param0", false}, {"", false}, {"D100", true},
                 // COUNTDOWN is not a keyword of writes.
                 {"COUNTDOWN0", true}};
    for (const auto &c : cases) {
        if (c.write)
            EXPECT_FALSE(driver.write(&channel, sirCommand(c.address), hex("01"))) << c.address;
        else
            EXPECT_TRUE(driver.read(&channel, sirCommand(c.address)).isEmpty()) << c.address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(c.address));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(driver.read(&channel, sirCommand("START_SIR")).toHex(), QByteArray("00"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(SirDriver, EachAttemptWaitsTheNodesDelayFirst)
{
    channel.setRetryTimes(2);
    channel.setDelay(30);
    EXPECT_FALSE(driver.write(&channel, sirCommand("START_SIR"), hex("01")));
    ASSERT_EQ(channel.sentAtMs.size(), 3);
    EXPECT_GE(channel.sentAtMs.at(0), 30);
    EXPECT_GE(channel.sentAtMs.at(2) - channel.sentAtMs.at(1), 30);
}
