// The reply records: what each reply puts into the symbol buffers, the
// status bytes and their levels, the work counters, and the curves a
// tightening gathers for the panels.
#include "clock.h"
#include "cpctorquecontroller.h"
#include "torquetesting.h"
#include "widgetwrapper.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray be32(quint32 value)
{
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
}

float floatAt(const QByteArray &buffer, int at)
{
    float value = 0;
    std::memcpy(&value, buffer.constData() + at, 4);
    return value;
}

quint32 uintAt(const QByteArray &buffer, int at)
{
    quint32 value = 0;
    std::memcpy(&value, buffer.constData() + at, 4);
    return value;
}

void expectSeries(const doubleList &got, const doubleList &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got.at(i), expected.at(i)) << i;
}

class TorqueReplies : public ::testing::Test
{
protected:
    QByteArray buffer(cpcTorqueController::Buffer which) { return driver.buffer(which); }
    void enableCurves()
    {
        ASSERT_TRUE(driver.write(nullptr, torqueCommand(QStringLiteral("EnableCurve")), QByteArray(1, 1)));
    }
    // A work reply: angle reading, torque in 0.01 units, result code.
    static QByteArray workReply(quint32 angle, quint32 torque, quint8 result, quint32 number = 1)
    {
        return torqueReply(0x1A, {{11, be32(0x8000 | angle)}, {15, be32(torque)}, {27, QByteArray(1, char(result))},
                                  {32, be32(number)}, {44, QByteArray::fromHex("5014")}});
    }

    cpcTorqueController driver;
};

} // namespace

TEST_F(TorqueReplies, StatusBytesCarryTheirLevels)
{
    const struct
    {
        quint8 value;
        quint8 level;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {60, 3}, {79, 3}, {80, 4}, {255, 4}};
    for (const auto &c : cases) {
        driver.updateBoardSYSCMD(torqueReply(0x92, {{44, QByteArray(1, char(c.value))}, {45, QByteArray(1, 20)}}));
        const QByteArray status = buffer(cpcTorqueController::statusBarVar);
        EXPECT_EQ(quint8(status.at(0)), c.value);
        EXPECT_EQ(quint8(status.at(2)), c.level) << int(c.value);
        EXPECT_EQ(status.at(3), 1);
    }
}

TEST_F(TorqueReplies, AWorkReplyFillsWorkVarAndCountsItsResult)
{
    driver.updateWorkVariable(workReply(100, 1250, 0, 7));
    QByteArray w = buffer(cpcTorqueController::WorkVar);
    EXPECT_EQ(uintAt(w, 39), 100u);
    EXPECT_FLOAT_EQ(floatAt(w, 43), 1250.0f);
    EXPECT_EQ(w.at(51), 0);
    EXPECT_EQ(uintAt(w, 67), 7u);
    EXPECT_EQ(uintAt(w, 58), 1u);
    EXPECT_EQ(uintAt(w, 62), 0u);
    driver.updateWorkVariable(workReply(100, 1250, 1, 8));
    driver.updateWorkVariable(workReply(100, 1250, 5, 9));
    w = buffer(cpcTorqueController::WorkVar);
    EXPECT_EQ(uintAt(w, 58), 2u);
    EXPECT_EQ(uintAt(w, 62), 1u);
    driver.updateWorkVariable(workReply(100, 1250, 2, 10));
    EXPECT_EQ(uintAt(buffer(cpcTorqueController::WorkVar), 58), 2u) << "a running result counts nothing";
}

TEST_F(TorqueReplies, AFifteenBitReadingNeedsItsTopBit)
{
    driver.updateWorkVariable(torqueReply(0x1A, {{11, QByteArray::fromHex("00008064")}, {27, "\x02"}}));
    EXPECT_EQ(uintAt(buffer(cpcTorqueController::WorkVar), 39), 100u);
    driver.updateWorkVariable(torqueReply(0x1A, {{11, QByteArray::fromHex("00000064")}, {27, "\x02"}}));
    EXPECT_EQ(uintAt(buffer(cpcTorqueController::WorkVar), 39), 0u);
}

TEST_F(TorqueReplies, AnEqualWorkReplyChangesNothingWhileCurvesAreOff)
{
    const QByteArray reply = workReply(100, 1250, 0);
    driver.updateWorkVariable(reply);
    driver.updateWorkVariable(reply);
    EXPECT_EQ(uintAt(buffer(cpcTorqueController::WorkVar), 58), 1u);
}

TEST_F(TorqueReplies, AWorkReplyOfResultThreeChangesItsFewBytesOnly)
{
    const QByteArray before = buffer(cpcTorqueController::WorkVar);
    driver.updateWorkVariable(torqueReply(0x1A, {{9, QByteArray::fromHex("ffff")}, {11, be32(0x80ff)},
                                                 {19, be32(42)}, {27, "\x03"}, {29, QByteArray::fromHex("0102")},
                                                 {31, "\x05"}, {32, be32(9)}}));
    const QByteArray after = buffer(cpcTorqueController::WorkVar);
    for (int i = 0; i < after.size(); ++i) {
        const bool expected = (i >= 47 && i <= 50) || (i >= 53 && i <= 55) || (i >= 67 && i <= 70);
        if (!expected) {
            EXPECT_EQ(after.at(i), before.at(i)) << i;
        }
    }
    EXPECT_FLOAT_EQ(floatAt(after, 47), 42.0f);
    EXPECT_EQ(after.mid(53, 3).toHex(), "020105");
}

TEST_F(TorqueReplies, TrainingRepliesFillTheirSlots)
{
    driver.updateTH_TL_PH_PL(torqueReply(0x3A, {{9, "\x01"}, {10, "\x01"}, {11, be32(10)}, {15, be32(20)},
                                                {27, "\x01"}, {28, QByteArray::fromHex("1234")}}));
    QByteArray h = buffer(cpcTorqueController::TH_TL_Var);
    EXPECT_FLOAT_EQ(floatAt(h, 45), 10.0f);
    EXPECT_FLOAT_EQ(floatAt(h, 49), 20.0f);
    EXPECT_EQ(h.mid(232, 2).toHex(), "3412");
    EXPECT_EQ(h.at(229), 1);
    EXPECT_EQ(h.at(36), 1);
    driver.updateTH_TL_PH_PL(torqueReply(0x3A, {{9, "\x01"}, {10, "\x02"}, {19, be32(30)}, {23, be32(40)},
                                                {27, "\x01"}, {30, QByteArray::fromHex("5678")},
                                                {32, QByteArray::fromHex("9abc")}}));
    h = buffer(cpcTorqueController::TH_TL_Var);
    EXPECT_FLOAT_EQ(floatAt(h, 37), 30.0f);
    EXPECT_FLOAT_EQ(floatAt(h, 41), 40.0f);
    EXPECT_EQ(h.mid(230, 2).toHex(), "7856");
    EXPECT_EQ(h.mid(278, 2).toHex(), "bc9a");
    EXPECT_EQ(h.size(), 302);
    // Part 9 has no place in the record.
    driver.updateTH_TL_PH_PL(torqueReply(0x3A, {{9, "\x09"}, {10, "\x08"}, {19, be32(30)}}));
    EXPECT_EQ(buffer(cpcTorqueController::TH_TL_Var).size(), 302);
}

TEST_F(TorqueReplies, ALockSequenceReplyForAnotherSequenceChangesNothing)
{
    ASSERT_TRUE(driver.write(nullptr, torqueCommand(QStringLiteral("LockSequenceSetting0")), QByteArray(1, 3)));
    const QByteArray lock = buffer(cpcTorqueController::LockSequenceSetting);
    const QByteArray status = buffer(cpcTorqueController::statusBarVar);
    driver.updateLockSequenceSetting(torqueReply(0x6C, {{9, "\x04"}, {10, be32(5)}, {44, "\x50"}}));
    EXPECT_EQ(buffer(cpcTorqueController::LockSequenceSetting), lock);
    EXPECT_EQ(buffer(cpcTorqueController::statusBarVar), status);
    driver.updateLockSequenceSetting(torqueReply(0x6C, {{9, "\x03"}, {10, be32(5)}, {44, "\x50"}}));
    EXPECT_EQ(uintAt(buffer(cpcTorqueController::LockSequenceSetting), 21), 5u);
    EXPECT_EQ(buffer(cpcTorqueController::LockSequenceSetting).at(31), 1);
    EXPECT_EQ(buffer(cpcTorqueController::statusBarVar).at(0), 0x50);
}

TEST_F(TorqueReplies, ABoardReplyOfZerosChangesOnlyTheStatus)
{
    ASSERT_TRUE(driver.write(nullptr, torqueCommand(QStringLiteral("BoardSYSCMD0"), CommunicatorCommand::WordType),
                             QByteArray::fromHex("0709")));
    driver.updateBoardSYSCMD(torqueReply(0x92, {{44, "\x15"}}));
    EXPECT_EQ(buffer(cpcTorqueController::BoardSYSCMD).left(2).toHex(), "0709");
    EXPECT_EQ(buffer(cpcTorqueController::statusBarVar).at(0), 0x15);
    driver.updateBoardSYSCMD(torqueReply(0x92, {{9, "\x02"}}));
    EXPECT_EQ(buffer(cpcTorqueController::BoardSYSCMD).left(2).toHex(), "0209");
}

TEST_F(TorqueReplies, OtherRecordsTakeTheirFields)
{
    driver.updateImpactParameter(torqueReply(0x2A, {{9, QByteArray::fromHex("0102030405060708090a0b0c0d0e")}}));
    EXPECT_EQ(buffer(cpcTorqueController::ImpactParameter).left(14).toHex(), "0102030405060708090a0c0b0d0e");
    driver.updateTT_WorkVariable(torqueReply(0x7A, {{9, be32(quint32(-5))}, {13, be32(quint32(-200))}, {17, "\x01"}}));
    const QByteArray tt = buffer(cpcTorqueController::TT_WorkVar);
    EXPECT_FLOAT_EQ(floatAt(tt, 36), -5.0f);
    EXPECT_FLOAT_EQ(floatAt(tt, 40), -200.0f);
    EXPECT_EQ(uintAt(tt, 75), 1u);
    driver.updateRF_PairVariable(torqueReply(0x6A, {{1, be32(0x11223344)}}));
    EXPECT_EQ(buffer(cpcTorqueController::RF_Pair_Var).mid(44, 5).toHex(), "0144332211");
    driver.updateAirFlowSetting(torqueReply(0x3C, {{10, QByteArray::fromHex("01020304")}}));
    EXPECT_EQ(buffer(cpcTorqueController::AirFlowSetting).toHex(), "0002010304");
    driver.updatePowerOnTestResult(QByteArray(30, '\x02'), true);
    EXPECT_EQ(buffer(cpcTorqueController::PowerOnResult).at(27), 1);
}

TEST_F(TorqueReplies, ABufferAWriteShortenedGrowsBackToHoldItsReply)
{
    // Fewer bytes than the access names: the span is replaced by them.
    for (const char *address : {"TW_WorkVar0", "WorkVar0", "LockSequenceSetting0"})
        ASSERT_TRUE(driver.write(nullptr, torqueCommand(QLatin1String(address), CommunicatorCommand::ByteType, 100),
                                 QByteArray()));
    ASSERT_TRUE(buffer(cpcTorqueController::TW_WorkVar).isEmpty());
    driver.updateTW_WorkVariable(torqueReply(0x4A, {{9, "\x01"}, {10, be32(0x8010)}}));
    const QByteArray v = buffer(cpcTorqueController::TW_WorkVar);
    ASSERT_EQ(v.size(), 79);
    EXPECT_EQ(uintAt(v, 38), 16u);
    EXPECT_EQ(uintAt(v, 75), 1u);
    driver.updateWorkVariable(workReply(100, 1250, 0));
    EXPECT_EQ(buffer(cpcTorqueController::WorkVar).size(), 71);
    driver.updateLockSequenceSetting(torqueReply(0x6C));
    EXPECT_EQ(buffer(cpcTorqueController::LockSequenceSetting).size(), 32);
}

TEST_F(TorqueReplies, ACurveIsTimedFromItsFirstSampleAndHandedToThePanels)
{
    SteppedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    enableCurves();
    driver.updateWorkVariable(workReply(100, 500, 2));
    clock.advance(1500);
    driver.updateWorkVariable(workReply(300, 700, 0));
    WidgetWrapper *panels = driver.curvePanels();
    ASSERT_NE(panels, nullptr);
    expectSeries(panels->timeKeys(), {0, 1.5, 1.6, 1.7});
    expectSeries(panels->torqueValues(), {0, 5, 7, 0});
    expectSeries(panels->angleValues(), {0, 10, 30, 0});
    // The hand-over started a new curve.
    clock.advance(1000);
    driver.updateWorkVariable(workReply(50, 100, 0));
    expectSeries(panels->timeKeys(), {0, 0.1, 0.2});
}
