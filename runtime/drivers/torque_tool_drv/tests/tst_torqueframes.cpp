// The controller's 48-byte frames: the envelope of every command, the
// power-on requests and answers, reply recognition, and the conversions of
// the work, TW and board commands.
#include "torqueframes.h"
#include "torquetesting.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace TorqueFrames;

namespace {

QByteArray bytesOf(quint32 value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

const QByteArray identity = QByteArray::fromHex("0102030405060708090a0b");

} // namespace

TEST(TorqueFrames, EveryCommandIsSealedWithItsSumAndEndByte)
{
    float reduction = 0, torque = 0;
    const QByteArray buffer(80, '\x07');
    const struct
    {
        const char *name;
        QByteArray frame;
        quint8 code;
    } cases[] = {
        {"work start", workStart(identity, buffer), 0x11},
        {"curve settings", workCurveSettings(identity, buffer), 0x12},
        {"impact parameters", impactParameterSave(identity, buffer), 0x21},
        {"training", thresholdTraining(identity, buffer), 0x31},
        {"torque/angle", torqueAngleSetting(identity, buffer), 0x32},
        {"air flow", airFlowSetting(identity, buffer), 0x33},
        {"second training", secondThresholdTraining(), 0x34},
        {"TW work start", twWorkStart(identity, buffer, 1.0f, 1.0f), 0x41},
        {"TW parameters", twParameterSave(identity, buffer, reduction, torque), 0x51},
        {"pairing", rfPairStart(buffer), 0x61},
        {"power-on", powerOnRequest(2), 0x62},
        {"lock sequence", lockSequenceSetting(identity, buffer), 0x63},
        {"engineer", engineerRequest(identity, buffer), 0x64},
        {"TT work start", ttWorkStart(identity, buffer), 0x71},
        {"TT parameters", ttParameterSave(identity, buffer), 0x81},
        {"system", systemCommand(identity, buffer), 0x91},
        {"board", boardSystemCommand(identity, buffer, QDate(2026, 12, 16)), 0x9B},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.frame.size(), FrameSize) << c.name;
        EXPECT_EQ(quint8(c.frame.at(0)), c.code) << c.name;
        int sum = 0;
        for (int i = 0; i < 46; ++i)
            sum += quint8(c.frame.at(i));
        EXPECT_EQ(quint8(c.frame.at(46)), quint8(sum)) << c.name;
        EXPECT_EQ(quint8(c.frame.at(47)), 255 - c.code) << c.name;
    }
}

TEST(TorqueFrames, APayloadShorterThanItsFrameReadsAsZeros)
{
    const QByteArray frame = systemCommand(identity, QByteArray::fromHex("0102"));
    ASSERT_EQ(frame.size(), FrameSize);
    EXPECT_EQ(frame.mid(9, 36).toHex(), "0102" + QByteArray(68, '0'));
}

TEST(TorqueFrames, TheIdentityHeadsTheFrameAndItsModelTheSaves)
{
    const QByteArray frame = impactParameterSave(identity, QByteArray(50, '\0'));
    EXPECT_EQ(frame.mid(1, 8).toHex(), "0403020108070605");
    EXPECT_EQ(frame.mid(43, 3).toHex(), "0b0a09");
    // The pairing carries no identity: its bytes 1-45 are the buffer's.
    QByteArray pairing(88, '\0');
    pairing.replace(0, 4, QByteArray::fromHex("11223344"));
    pairing[44] = 0x55;
    const QByteArray pair = rfPairStart(pairing);
    EXPECT_EQ(pair.mid(1, 4).toHex(), "44332211");
    EXPECT_EQ(quint8(pair.at(45)), 0x55);
}

TEST(TorqueFrames, PowerOnRequestsCountTheirStep)
{
    EXPECT_EQ(powerOnRequest(1), QByteArray::fromHex("6201") + QByteArray(44, '\0') + QByteArray::fromHex("639d"));
    const QByteArray fourth = powerOnRequest(4);
    EXPECT_EQ(fourth.at(1), 4);
    EXPECT_EQ(quint8(fourth.at(46)), 0x66);
}

TEST(TorqueFrames, APowerOnAnswerIsGoodWithItsCodeStepAndEndByte)
{
    QByteArray answer(FrameSize, '\0');
    answer[0] = char(0x6B);
    answer[5] = 2;
    answer[47] = char(0x94);
    EXPECT_TRUE(isGoodPowerOnAnswer(answer, 2));
    EXPECT_FALSE(isGoodPowerOnAnswer(answer, 3));
    EXPECT_FALSE(isGoodPowerOnAnswer(answer.left(47), 2));
    QByteArray wrongEnd = answer;
    wrongEnd[47] = char(0x93);
    EXPECT_FALSE(isGoodPowerOnAnswer(wrongEnd, 2));
}

TEST(TorqueFrames, PowerOnAnswersFillTheirFieldsOfTheRecord)
{
    QByteArray record(PowerOnRecordSize, '\0');
    const QByteArray first = QByteArray::fromHex("6b0001e2400101") + QByteArray::fromHex("0102")
        + QByteArray(39, '\0');
    takePowerOnAnswer(record, first, 1);
    QByteArray second(FrameSize, '\0');
    second.replace(6, 7, QByteArray::fromHex("01 0bb8 07d0 00c8"));
    takePowerOnAnswer(record, second, 2);
    EXPECT_EQ(record.left(18).toHex(), "40e20100" "0000" "01010000" "0201" "b80b" "d007" "c800");
    EXPECT_EQ(record.size(), PowerOnRecordSize);
}

TEST(TorqueFrames, RepliesAreKnownByCodeAndEndByteAlone)
{
    QByteArray work = torqueReply(0x1A);
    work[46] = char(work.at(46) + 1);
    EXPECT_EQ(replyType(work), WorkReply) << "the check sum plays no part";
    work[47] = char(0xE4);
    EXPECT_EQ(replyType(work), NoReply);
    EXPECT_EQ(replyType(torqueReply(0x1A).left(47)), NoReply);
    EXPECT_EQ(replyType(torqueReply(0x1A) + '\0'), NoReply);
    EXPECT_EQ(replyType(torqueReply(0x5A)), NoReply);
    const struct
    {
        quint8 code;
        ReplyType type;
    } known[] = {{0x1A, WorkReply},        {0x2A, ImpactParameterReply}, {0x3A, TrainingReply},
                 {0x3D, SecondTrainingReply}, {0x4A, TwWorkReply},    {0x6A, RfPairReply},
                 {0x7A, TtWorkReply},      {0x9A, SystemReply},        {0x92, BoardSystemReply},
                 {0x3B, TorqueAngleReply}, {0x3C, AirFlowReply},       {0x6C, LockSequenceReply},
                 {0x6D, EngineerReply}};
    for (const auto &k : known)
        EXPECT_EQ(replyType(torqueReply(k.code)), k.type) << int(k.code);
}

TEST(TorqueFrames, FloatsGoOutTruncatedAndSaturated)
{
    EXPECT_EQ(wireValueOf(-3.7f), 0u);
    EXPECT_EQ(wireValueOf(2.9f), 2u);
    EXPECT_EQ(wireValueOf(1e10f), 4294967295u);
    EXPECT_EQ(wireValueOf(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(wireValueOf(std::numeric_limits<float>::infinity()), 4294967295u);

    QByteArray work(80, '\0');
    work.replace(12, 4, floatBytes(-3.7f));
    EXPECT_EQ(workStart(identity, work).mid(21, 4).toHex(), "00000000");
    work.replace(12, 4, floatBytes(2.9f));
    EXPECT_EQ(workStart(identity, work).mid(21, 4).toHex(), "00000002");
    work.replace(12, 4, floatBytes(5e9f));
    EXPECT_EQ(workStart(identity, work).mid(21, 4).toHex(), "ffffffff");
}

TEST(TorqueFrames, AWorkStartScalesItsTargetsByThePercentageUnlessTold)
{
    QByteArray work(80, '\0');
    work[16] = 1;
    work.replace(17, 4, bytesOf(50));
    work.replace(0, 4, bytesOf(1000));
    work.replace(4, 4, bytesOf(300));
    const QByteArray scaled = workStart(identity, work);
    EXPECT_EQ(scaled.mid(9, 4).toHex(), "000001f4");
    EXPECT_EQ(scaled.mid(13, 4).toHex(), "00000096");
    EXPECT_EQ(scaled.mid(26, 4).toHex(), "00000032");
    EXPECT_EQ(scaled.at(25), 1);
    work[23] = 1;
    EXPECT_EQ(workStart(identity, work).mid(9, 4).toHex(), "000003e8");
}

TEST(TorqueFrames, TheCurveSettingsFrameConvertsItsFields)
{
    QByteArray work2(50, '\0');
    work2.replace(0, 4, floatBytes(12.5f));
    work2.replace(8, 4, bytesOf(0x01020304));
    work2.replace(16, 2, QByteArray::fromHex("3412"));
    work2[18] = 9;
    const QByteArray frame = workCurveSettings(identity, work2);
    EXPECT_EQ(frame.mid(9, 4).toHex(), "0000000c");
    EXPECT_EQ(frame.mid(17, 4).toHex(), "01020304");
    EXPECT_EQ(frame.mid(25, 3).toHex(), "123409");
    EXPECT_EQ(quint8(frame.at(47)), 0xED);
}

TEST(TorqueFrames, TwTargetsInModeOneNeedTheRatiosOfAParameterSave)
{
    QByteArray v(79, '\0');
    v.replace(0, 4, bytesOf(100));
    v.replace(4, 4, bytesOf(1000));
    v[9] = 1;
    EXPECT_TRUE(twWorkStart(identity, v, 0.0f, 0.0f).isEmpty()) << "no torque divided by 0";

    QByteArray parameters(35, '\0');
    parameters.replace(4, 4, bytesOf(20));
    parameters.replace(8, 4, bytesOf(25));
    float reduction = 0, torqueRatio = 0;
    const QByteArray save = twParameterSave(identity, parameters, reduction, torqueRatio);
    EXPECT_FLOAT_EQ(torqueRatio, 2.0f);
    EXPECT_FLOAT_EQ(reduction, 2.5f);
    EXPECT_EQ(save.mid(13, 8).toHex(), "0000001400000019");

    const QByteArray frame = twWorkStart(identity, v, reduction, torqueRatio);
    EXPECT_EQ(frame.mid(9, 4).toHex(), "000000c8");
    EXPECT_EQ(frame.mid(13, 4).toHex(), "00000190");
    v[9] = 0;
    EXPECT_EQ(twWorkStart(identity, v, 0.0f, 0.0f).mid(9, 8).toHex(), "00000064000003e8");
}

TEST(TorqueFrames, ABoardCommandCarriesTodayWhenAsked)
{
    QByteArray board(37, '\0');
    board[1] = 1;
    board[34] = 7;
    board[35] = 8;
    EXPECT_EQ(boardSystemCommand(identity, board, QDate(2026, 12, 16)).mid(43, 3).toHex(), "1a0c10");
    board[1] = 0;
    const QByteArray frame = boardSystemCommand(identity, board, QDate(2026, 12, 16));
    EXPECT_EQ(frame.mid(43, 3).toHex(), "070800");
    EXPECT_EQ(quint8(frame.at(47)), 0x64);
}
