/*
 * Drives a scripted serial unit with hand-built frames and checks both what it answers and what it
 * holds afterwards. Requests go out through line(), while device() reads and sets the unit's areas
 * and arms its faults. Google Test builds the fixture anew for each test, so counters and
 * parameters do not carry over. Many expected answers are literal hex, so that a mistake in
 * frame() cannot cancel itself out on both sides.
 */
#include "bytesum.h"
#include "onaserialline.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The 16-bit sum of `bytes`, low byte first: the check that closes a frame.
QByteArray sumOf(const QByteArray &bytes)
{
    const unsigned sum = unsignedSum(bytes);
    return QByteArray(1, char(sum & 0xFF)) + char((sum >> 8) & 0xFF);
}

// FF EE, the length byte, the command, the data and the sum.
QByteArray frame(int command, const QByteArray &data = {})
{
    // The length byte counts the data alone, not the command or the sum. For command 3 without
    // data the body is FF EE 00 03, which adds up to 0x1F0 and is closed by F0 01.
    const QByteArray body = QByteArray("\xFF\xEE", 2) + char(data.size()) + char(command) + data;
    return body + sumOf(body);
}

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray parameters()
{
    return hex("0102030405060708090A");
}

class SirUnit : public OnASerialLine
{
protected:
    SirUnit()
        : OnASerialLine(QStringLiteral("sir/sirdevice.py"))
    {
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    // A frame the unit must not answer.
    QByteArray askSilent(const QByteArray &bytes) { return line().ask(bytes, 1, 400); }
    // Six counters: index 0 for refused frames, 1 to 5 for the accepted frames of the command with
    // that number.
    QList<int> taken() { return device().get(QStringLiteral("TAKEN"), 0, 6); }
};

TEST_F(SirUnit, TheProtocolsExampleFrames)
{
    EXPECT_EQ(frame(3), hex("FFEE0003F001"));
    EXPECT_EQ(frame(4), hex("FFEE0004F101"));
    EXPECT_EQ(line().ask(hex("FFEE0003F001"), 7), hex("FFEE010301F201"));
    EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{1});
    EXPECT_EQ(line().ask(hex("FFEE0004F101"), 7), hex("FFEE010401F301"));
    EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{0});
    const QByteArray set = frame(1, parameters());
    EXPECT_EQ(set.size(), 16);
    EXPECT_EQ(line().ask(set, 7), hex("FFEE010101F001"));
    EXPECT_EQ(device().get(QStringLiteral("PARAM"), 0, 10), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(taken(), (QList<int>{0, 1, 0, 1, 1, 0}));
}

TEST_F(SirUnit, TheTwiceSummedQueriesAreAnsweredOnce)
{
    ASSERT_TRUE(device().set(QStringLiteral("PARAM"), 0, {1, 2, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF}));
    ASSERT_TRUE(device().set(QStringLiteral("COUNTDOWN"), 0, {0x34, 0x12}));
    struct Case { const char *query; QByteArray answer; };
    // The first two queries carry a second sum that covers the first one too: FF EE 00 02 adds up
    // to 0x1EF, sent as EF 01, and with those two bytes to 0x2DF, sent as DF 02. The third has a
    // single sum and gets the same answer as the first.
    const Case cases[] = {
        {"FFEE0002EF01DF02", hex("FFEE0A020102000000000000FEFFF903")},
        {"FFEE0005F201E502", hex("FFEE020534123A02")},
        {"FFEE0002EF01", hex("FFEE0A020102000000000000FEFFF903")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line().ask(hex(c.query), c.answer.size()), c.answer) << c.query;
        EXPECT_EQ(line().drain(), QByteArray()) << c.query << ": one answer only";
    }
    EXPECT_EQ(taken(), (QList<int>{0, 0, 2, 0, 0, 1}));
}

TEST_F(SirUnit, AFrameItCannotCarryOutIsRefused)
{
    struct Case { QByteArray request; int command; };
    // Unknown commands, a set frame with 2 of its 10 bytes, and data on commands that take none. A
    // refusal repeats the command with data byte 00, where commands 1, 3 and 4 confirm with 01.
    const Case cases[] = {
        {frame(6), 6},
        {frame(0), 0},
        {frame(1, hex("0102")), 1},
        {frame(3, hex("01")), 3},
        {frame(2, hex("00")), 2},
    };
    for (const Case &c : cases) {
        const QByteArray refusal = frame(c.command, hex("00"));
        EXPECT_EQ(line().ask(c.request, refusal.size()), refusal) << c.request.toHex().constData();
    }
    EXPECT_EQ(taken(), (QList<int>{5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(device().get(QStringLiteral("PARAM"), 0, 2), (QList<int>{0, 0})) << "a short set frame changes nothing";
    EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{0});
}

TEST_F(SirUnit, AWrongSumOrABrokenHeaderGetsNoAnswer)
{
    QByteArray badSum = frame(3);
    badSum[5] = char(badSum[5] + 1);
    EXPECT_EQ(askSilent(badSum), QByteArray());
    // A set frame carrying more than its length byte says: the sum falls on
    // data bytes.
    const QByteArray longer = QByteArray("\xFF\xEE\x0A\x01", 4) + parameters() + hex("2020");
    // The unit expects the sum right after the 10 data bytes and meets 20 20 there, while the
    // bytes so far add up to 0x22F.
    EXPECT_EQ(askSilent(longer + sumOf(longer)), QByteArray());
    EXPECT_EQ(device().get(QStringLiteral("PARAM"), 0, 1), QList<int>{0});
    EXPECT_EQ(askSilent(hex("FFEE0B01")), QByteArray()) << "no command has 11 data bytes";
    EXPECT_EQ(device().requestsOnceHeard(2).size(), 2);
    // The unit finds the next good frame behind all that.
    EXPECT_EQ(line().ask(hex("00FF11FFEE0003F001"), 7), hex("FFEE010301F201"));
    EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{1});
}

TEST_F(SirUnit, AFrameCutShortIsForgottenWhenTheLineGoesQuiet)
{
    // The six bytes announce 10 data bytes and bring 2. The 400 ms askSilent waits are the quiet
    // in which the unit drops them; otherwise the next frame could pass for the missing data.
    EXPECT_EQ(askSilent(frame(1, parameters()).left(6)), QByteArray());
    EXPECT_EQ(line().ask(frame(3), 7), hex("FFEE010301F201"));
    EXPECT_EQ(device().get(QStringLiteral("PARAM"), 0, 2), (QList<int>{0, 0}));
    EXPECT_EQ(taken(), (QList<int>{0, 0, 0, 1, 0, 0}));
}

TEST_F(SirUnit, FamilyFaultsHitTheNextGoodFrames)
{
    ASSERT_TRUE(device().set(QStringLiteral("COUNTDOWN"), 0, {0x05, 0x00}));
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray answer; int run; };
    const QByteArray countdown = frame(5, hex("0500"));
    // With bad_sum the command is still carried out, so RUN becomes 1 and only the answer's low
    // sum byte is one too high, F3 for F2. A refused start leaves RUN at 0.
    const Case cases[] = {
        {"refuse", {}, frame(3), frame(3, hex("00")), 0},
        {"refuse", {}, frame(5), frame(5, hex("00")), 0},
        {"bad_sum", {}, frame(5), countdown.left(6) + char(countdown[6] + 1) + countdown.mid(7), 0},
        {"bad_sum", {}, frame(3), hex("FFEE010301F301"), 1},
        {"other_command", {}, frame(4), frame(5, hex("01")), 0},
        {"other_command", {{"command", 2}}, frame(5), frame(2, hex("0500")), 0},
    };
    for (const Case &c : cases) {
        // The bad_sum case for command 3 leaves RUN at 1, so every case starts again from 0.
        ASSERT_TRUE(device().set(QStringLiteral("RUN"), 0, {0}));
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(askSilent(hex("FFEE0003F002")), QByteArray()) << c.mode << ": a bad frame does not take the fault";
        EXPECT_EQ(line().ask(c.request, c.answer.size()), c.answer) << c.mode;
        EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{c.run}) << c.mode;
        EXPECT_EQ(line().ask(frame(5), countdown.size()), countdown) << c.mode << ": one frame only";
    }
}

TEST_F(SirUnit, GenericFaultsMisshapeTheAnswer)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence")));
    EXPECT_EQ(askSilent(frame(3)), QByteArray());
    EXPECT_EQ(device().get(QStringLiteral("RUN"), 0, 1), QList<int>{1}) << "heard, but not answered";
    ASSERT_TRUE(device().fault(QStringLiteral("cut"), 1, {{"keep", 4}}));
    EXPECT_EQ(line().ask(frame(4), 7, 400), hex("FFEE0104"));
    EXPECT_EQ(line().ask(frame(4), 7), hex("FFEE010401F301"));
}

} // namespace
