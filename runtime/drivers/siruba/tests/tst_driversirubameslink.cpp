// The MES link driver on a line the test plays the host on: the buffers
// through their addresses, the answers to the host's frames, the run state
// send, and what the line does wrong.
#include "driversirubameslink.h"
#include "mesframes.h"
#include "sirubalinetest.h"
#include "sirubatesting.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace MesFrames;

namespace {

const QByteArray registrationAsk = QByteArray::fromHex("2176FECB070001A2A2DD0D");

QByteArray equipmentControl(char fill)
{
    QByteArray data(50, fill);
    data[0] = MesFrames::EquipmentControl;
    return frame(data);
}

class MesLink : public SirubaLineTest<DriverSirubaMesLink>
{
protected:
    QByteArray read(const QString &address, int length = 1)
    {
        return driver.read(&line, sirubaCommand(address, CommunicatorCommand::BlockType, length));
    }
    bool write(const QString &address, const QByteArray &data)
    {
        return driver.write(&line, sirubaCommand(address, CommunicatorCommand::BlockType, data.size()), data);
    }
    bool sendRunState(char value)
    {
        return driver.write(&line, sirubaCommand(QStringLiteral("SET_RUN_STATE")), QByteArray(1, value));
    }
};

} // namespace

TEST_F(MesLink, DescribesItselfAsTheMesLink)
{
    EXPECT_EQ(driver.name(), "Siruba Mes Link");
    EXPECT_EQ(driver.vender(), "Siruba");
    EXPECT_EQ(driver.getVersionNumber(), "1.0.0");
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), "RS232,115200,NONE,8,1");
    EXPECT_EQ(driver.supportedCommunicationFlags(), 16);
    EXPECT_EQ(driver.totalSize(), 1024);
    EXPECT_TRUE(driver.validation(QStringLiteral("anything")));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(MesLink, AddressesReachTheirBuffersFromAByteOffset)
{
    ASSERT_TRUE(write(QStringLiteral("RegRep4"), QByteArray("AB")));
    EXPECT_EQ(read(QStringLiteral("RegRep3"), 4), QByteArray::fromHex("00414200"));
    ASSERT_TRUE(write(QStringLiteral("RunStateData85"), QByteArray("Z")));
    EXPECT_EQ(read(QStringLiteral("RunStateData85")), QByteArray("Z"));
    ASSERT_TRUE(write(QStringLiteral("EquipControlRep2"), QByteArray("Q")));
    // EquipControlRep is its own 6-byte buffer, not the equipment control record.
    EXPECT_EQ(read(QStringLiteral("EquipControlRep0"), 6), QByteArray::fromHex("000051000000"));
    EXPECT_EQ(read(QStringLiteral("EquipControl2")), QByteArray(1, '\0'));
    // The host's record is not the panel's to write.
    EXPECT_TRUE(write(QStringLiteral("EquipControl0"), QByteArray("X")));
    EXPECT_EQ(read(QStringLiteral("EquipControl0")), QByteArray(1, '\0'));
    EXPECT_TRUE(read(QStringLiteral("D100")).isEmpty());
    EXPECT_TRUE(write(QStringLiteral("D100"), QByteArray("X")));
}

TEST_F(MesLink, AWritePastABufferIsRefusedAndTheBufferKeepsItsSize)
{
    const struct
    {
        const char *address;
        int size;
    } buffers[] = {{"RegRep", 50}, {"RunStateData", 86}, {"EquipControlRep", 6}};
    for (const auto &b : buffers) {
        const QString last = QLatin1String(b.address) + QString::number(b.size - 1);
        EXPECT_TRUE(write(last, QByteArray("x"))) << b.address;
        EXPECT_FALSE(driver.hasError());
        EXPECT_FALSE(write(last, QByteArray("xy"))) << b.address;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), "Write address is over then the range of buffer");
        EXPECT_FALSE(write(QLatin1String(b.address) + QString::number(b.size), QByteArray("x"))) << b.address;
        EXPECT_EQ(read(QLatin1String(b.address) + QStringLiteral("0"), b.size + 4).size(), b.size) << b.address;
        EXPECT_FALSE(driver.hasError());
    }
    EXPECT_EQ(driver.getRegRep().size(), 60);
    EXPECT_EQ(driver.getEquipControlRep().size(), 16);
}

TEST_F(MesLink, TheRegistrationAskIsAnsweredAtOnceWithTheReport)
{
    ASSERT_TRUE(write(QStringLiteral("RegRep0"), QByteArray::fromHex("11223344")));
    ASSERT_TRUE(write(QStringLiteral("RegRep4"), QByteArray::fromHex("4142") + QByteArray(30, '\0')));
    line.arrive(registrationAsk);
    const QList<QByteArray> sent = waitForWrites(1);
    ASSERT_EQ(sent.size(), 1);
    const QByteArray report = sent.first();
    ASSERT_EQ(report.size(), 60);
    EXPECT_EQ(report.left(10).toHex(), "2176fecb380011223344");
    EXPECT_EQ(report.mid(10, 32), QByteArray(30, '*') + "BA");
    EXPECT_EQ(report.right(4), checkSum(report.left(56)));
    // The buffer keeps the bytes as the project wrote them.
    EXPECT_EQ(read(QStringLiteral("RegRep4"), 2), QByteArray("AB"));
}

TEST_F(MesLink, AFrameWithAnyCrcByteChangedIsNotAnswered)
{
    for (int i = 7; i < registrationAsk.size(); ++i) {
        QByteArray damaged = registrationAsk;
        damaged.replace(i, 1, QByteArray(1, char(registrationAsk.at(i) ^ 0x40)));
        line.arrive(damaged);
        QThread::msleep(3 * ThreadedTestLine::QuietMs);
    }
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    // The line is still heard.
    line.arrive(registrationAsk);
    EXPECT_EQ(waitForWrites(1).size(), 1);
}

// What comes before, between or around the host's frames: each case's
// pieces arrive `pauseMs` apart; every ask is answered, the damaged frames
// are counted and not.
TEST_F(MesLink, AsksAreFoundWhateverSurroundsThemOnTheLine)
{
    QByteArray wrongCrc = registrationAsk;
    wrongCrc[wrongCrc.size() - 1] = char(~quint8(wrongCrc.at(wrongCrc.size() - 1)));
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 73 + 5) & 0xFF);
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        int pauseMs;
        int answers;
        qint64 damaged;
    } cases[] = {
        {"split across reads", {registrationAsk.left(3), registrationAsk.mid(3)}, 20, 1, 0},
        {"a stray byte before a run", {QByteArray(1, '\0') + registrationAsk + registrationAsk + registrationAsk}, 0, 3, 0},
        {"a stray magic byte before", {QByteArray(1, '\x21') + registrationAsk}, 0, 1, 0},
        {"a noise burst", {noise, registrationAsk}, 0, 1, 0},
        {"a wrong CRC", {wrongCrc + registrationAsk}, 0, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        line.clearWritten();
        const qint64 damagedBefore = driver.listener()->damagedFrames();
        line.arriveInPieces(c.pieces, c.pauseMs);
        EXPECT_EQ(waitForWrites(c.answers).size(), c.answers);
        EXPECT_EQ(writesAfterQuiet().size(), c.answers);
        EXPECT_EQ(driver.listener()->damagedFrames() - damagedBefore, c.damaged);
    }
}

TEST_F(MesLink, TheEquipmentControlRecordIsStoredAndAnsweredWithTheReport)
{
    ASSERT_TRUE(write(QStringLiteral("EquipControlRep0"), QByteArray::fromHex("030102030405")));
    line.arrive(equipmentControl('\x5A'));
    const QList<QByteArray> sent = waitForWrites(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), frame(QByteArray::fromHex("030102030405")));
    EXPECT_EQ(sent.first().size(), 16);
    EXPECT_EQ(read(QStringLiteral("EquipControl0"), 2), QByteArray::fromHex("035a"));
    EXPECT_EQ(read(QStringLiteral("EquipControl49")), QByteArray("\x5a"));
}

TEST_F(MesLink, AShortEquipmentControlRecordLeavesZerosBehindIt)
{
    line.arrive(equipmentControl('\x5A'));
    waitForWrites(1);
    line.arrive(frame(QByteArray::fromHex("037777")));
    waitForWrites(2);
    EXPECT_EQ(read(QStringLiteral("EquipControl0"), 50), QByteArray::fromHex("037777") + QByteArray(47, '\0'));
}

TEST_F(MesLink, OtherMessagesAndLengthByteTwoAreNotAnswered)
{
    line.arrive(frame(QByteArray::fromHex("0201")));
    line.arrive(QByteArray::fromHex("2176FECB0200"));
    line.arrive(frame(QByteArray()));
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    line.arrive(registrationAsk);
    EXPECT_EQ(waitForWrites(1).size(), 1);
}

TEST_F(MesLink, BytesWithoutMagicAndACutRestAreDropped)
{
    line.arrive(QByteArray::fromHex("00112233445566778899aabb"));
    QThread::msleep(3 * ThreadedTestLine::QuietMs);
    line.arrive(registrationAsk.left(8));
    QThread::msleep(3 * ThreadedTestLine::QuietMs);
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    line.arrive(registrationAsk);
    EXPECT_EQ(waitForWrites(1).size(), 1);
}

TEST_F(MesLink, LengthByteOneWaitsForARestOf255Bytes)
{
    // 251 data bytes and the CRC: a length of 257, whose low byte is 01.
    QByteArray data(251, '\0');
    data[0] = MesFrames::RegistrationAsk;
    const QByteArray covered = magic() + QByteArray::fromHex("0100") + data;
    line.arrive(covered + checkSum(covered));
    EXPECT_EQ(waitForWrites(1).size(), 1);
}

TEST_F(MesLink, RunStateOneSendsTheRecordAfterTheRestAndZeroSendsNothing)
{
    EXPECT_TRUE(sendRunState(0));
    EXPECT_EQ(read(QStringLiteral("SET_RUN_STATE")), QByteArray(1, '\0'));
    ASSERT_TRUE(write(QStringLiteral("RunStateData0"), QByteArray::fromHex("05")));
    ASSERT_TRUE(write(QStringLiteral("RunStateData4"), QByteArray("CD")));
    const qint64 asked = line.elapsedMs();
    EXPECT_TRUE(sendRunState(1));
    EXPECT_EQ(read(QStringLiteral("SET_RUN_STATE")), QByteArray(1, '\x01'));
    const QList<QByteArray> sent = line.written();
    ASSERT_EQ(sent.size(), 1);
    const QByteArray record = sent.first();
    ASSERT_EQ(record.size(), 96);
    EXPECT_EQ(record.left(7).toHex(), "2176fecb5c0005");
    EXPECT_EQ(record.mid(10, 32), QByteArray(30, '*') + "DC");
    EXPECT_EQ(record.right(4), checkSum(record.left(92)));
    EXPECT_GE(line.writeTimes().first() - asked, SerialListener::SendPauseMs);
    EXPECT_TRUE(sendRunState(2));
    EXPECT_EQ(read(QStringLiteral("SET_RUN_STATE")), QByteArray(1, '\0'));
    EXPECT_EQ(line.written().size(), 1);
}

TEST_F(MesLink, ARunStateFrameTheLineDoesNotTakeWholeFails)
{
    line.takeOnly(40);
    EXPECT_FALSE(sendRunState(1));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(read(QStringLiteral("SET_RUN_STATE")), QByteArray(1, '\0'));
}

TEST_F(MesLink, AnswersAndRunStateSendsNeverOverlapOnTheLine)
{
    line.setWriteTimeMs(20);
    std::thread host([this] {
        for (int i = 0; i < 6; ++i) {
            line.arrive(registrationAsk);
            QThread::msleep(40);
        }
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sendRunState(1));
    host.join();
    const QList<QByteArray> sent = waitForWrites(10);
    EXPECT_EQ(line.overlappedWrites(), 0);
    for (const QByteArray &frame : sent)
        EXPECT_TRUE(frame.size() == 60 || frame.size() == 96) << frame.size();
}

TEST_F(MesLink, TheListenerLetsGoOfTheChannelAndFollowsTheNextOne)
{
    driver.releaseChannel(&line);
    line.arrive(registrationAsk);
    EXPECT_TRUE(writesAfterQuiet().isEmpty());
    ThreadedTestLine next;
    EXPECT_EQ(driver.read(&next, sirubaCommand(QStringLiteral("SET_RUN_STATE"))), QByteArray(1, '\0'));
    next.arrive(registrationAsk);
    EXPECT_TRUE(waitUntil([&] { return next.written().size() == 1; }, 3000));
    EXPECT_TRUE(line.written().isEmpty());
    driver.releaseChannel(&next);
}

TEST(MesLinkLifetime, ADriverGoesWhileItsListenerReads)
{
    ThreadedTestLine line;
    QElapsedTimer gone;
    {
        DriverSirubaMesLink driver;
        driver.initialize(&line);
        QThread::msleep(20);
        gone.start();
    }
    EXPECT_LT(gone.elapsed(), 2000);
    line.arrive(registrationAsk);
    QThread::msleep(SerialListener::SendPauseMs + 2 * ThreadedTestLine::QuietMs);
    EXPECT_TRUE(line.written().isEmpty());
}
