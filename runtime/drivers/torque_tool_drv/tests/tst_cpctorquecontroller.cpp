// The driver's symbols: table order and rules, buffer reads and writes,
// commands and their flags, the state bytes, and what a command the line
// does not take, or a TW start without its ratios, answers.
#include "clock.h"
#include "cpctorquecontroller.h"
#include "scopedrootfolder.h"
#include "seriallistener.h"
#include "torquetesting.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The line is declared before the driver. Members are destroyed in reverse order, so the driver
// and its listener end while the line still exists.
class TorqueDriver : public ::testing::Test
{
protected:
    void SetUp() override { driver.initialize(&line); }

    QByteArray read(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                    int length = 1)
    {
        return driver.read(&line, torqueCommand(QString::fromLatin1(address), type, length));
    }
    bool write(const char *address, const QByteArray &data,
               CommunicatorCommand::DataType type = CommunicatorCommand::ByteType)
    {
        // The command's length counts items, not bytes: eight bytes written as double words make
        // two items.
        const int itemSize = type == CommunicatorCommand::WordType ? 2 : type == CommunicatorCommand::DWordType ? 4 : 1;
        return driver.write(&line, torqueCommand(QString::fromLatin1(address), type, data.size() / itemSize), data);
    }
    // The codes of the frames sent since the last look.
    QList<int> sentCodes()
    {
        QList<int> codes;
        for (const QByteArray &frame : line.written())
            codes.append(quint8(frame.at(0)));
        line.clearWritten();
        return codes;
    }

    ThreadedTestLine line;
    cpcTorqueController driver;
};

} // namespace

TEST_F(TorqueDriver, SaysWhatItIs)
{
    EXPECT_EQ(driver.name(), QStringLiteral("cpcTorqueController"));
    EXPECT_EQ(driver.vender(), QStringLiteral("CPC"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,115200,NONE,8,1"));
    EXPECT_EQ(driver.supportedCommunicationFlags(), 16);
    EXPECT_EQ(driver.totalSize(), 1024);
    EXPECT_TRUE(driver.validation(QStringLiteral("anything")));
    EXPECT_EQ(read("HMI_VER"), QByteArray(1, 3));
}

// Some symbols contain others, as TW_WorkStart contains WorkStart and BoardSYSCMDStart contains
// SYSCMDStart, so a lookup in the wrong order would send the wrong code. WorkStart shows two codes
// because it goes out as two frames, and EnableCurve none because it only sets a flag.
// TW_WorkStart passes without saved TW parameters since its mode byte is still 0 here.
TEST_F(TorqueDriver, CommandsGoWhereTheirTableOrderSends)
{
    const struct
    {
        const char *address;
        QList<int> codes;
    } cases[] = {
        {"WorkStart", {0x11, 0x12}},        {"TW_WorkStart", {0x41}},        {"TT_WorkStart", {0x71}},
        {"SYSCMDStart", {0x91}},            {"BoardSYSCMDStart", {0x9B}},   {"ImpactParameterSave", {0x21}},
        {"TWParameterSave", {0x51}},        {"TTParameterSave", {0x81}},    {"THTL_2_Training", {0x34}},
        {"THTL_Training", {0x31}},          {"AirFlowSettingStart", {0x33}}, {"T_A_SettingStart", {0x32}},
        {"SendLockSequenceSetting", {0x63}}, {"SendEngineerReqCMD", {0x64}}, {"RF_PairStart", {0x61}},
        {"EnableCurve", {}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.address, QByteArray(1, 1))) << c.address << qPrintable(driver.getLastError());
        EXPECT_EQ(sentCodes(), c.codes) << c.address;
        EXPECT_TRUE(write(c.address, QByteArray(1, 0))) << c.address;
        EXPECT_TRUE(sentCodes().isEmpty()) << c.address << ": only 1 starts a command";
    }
}

// A 1 stays readable after its command has gone out; it takes a written 0 to clear it.
TEST_F(TorqueDriver, CommandFlagsLatchTheLastValueWritten)
{
    EXPECT_TRUE(write("SYSCMDStart", QByteArray(1, 1)));
    EXPECT_EQ(read("SYSCMDStart"), QByteArray(1, 1));
    EXPECT_TRUE(write("SYSCMDStart", QByteArray(1, 0)));
    EXPECT_EQ(read("SYSCMDStart"), QByteArray(1, 0));
    EXPECT_TRUE(write("ImpactParameterSave", QByteArray(1, 1)));
    EXPECT_EQ(read("ImpactParameterSave"), QByteArray(1, 1));
}

// SYSCMD5 is the tail of BoardSYSCMD5, so a wrong match would show in either direction: 0x55 in
// the board's byte 5 must leave byte 5 of SYSCMD at 0, and 0x33 in byte 3 of SYSCMD must leave the
// board's byte 3 at 0.
TEST_F(TorqueDriver, SymbolsInsideOthersReadTheirOwnBuffer)
{
    ASSERT_TRUE(write("BoardSYSCMD5", QByteArray(1, 0x55)));
    ASSERT_TRUE(write("SYSCMD3", QByteArray(1, 0x33)));
    EXPECT_EQ(read("BoardSYSCMD5"), QByteArray(1, 0x55));
    EXPECT_EQ(read("SYSCMD5"), QByteArray(1, 0));
    EXPECT_EQ(read("SYSCMD3"), QByteArray(1, 0x33));
    EXPECT_EQ(driver.buffer(cpcTorqueController::BoardSYSCMD).at(3), 0);
    // No read entry of their own: the buffers at offset 0.
    ASSERT_TRUE(write("TTParameter0", QByteArray(1, 0x44)));
    // The name matches TTParameter, and the rest, "Save", is no number, so the offset is 0 and the
    // 0x44 just written comes back.
    EXPECT_EQ(read("TTParameterSave"), QByteArray(1, 0x44));
    // Commands that only writes know read as nothing, and that is no error.
    for (const char *command : {"TT_WorkStart", "RF_PairStart", "SendPowerOnTest", "SendEngineerReqCMD"}) {
        EXPECT_TRUE(read(command).isEmpty()) << command;
        EXPECT_FALSE(driver.hasError()) << command;
    }
}

TEST_F(TorqueDriver, DataWritesReplaceBytesAndReadsStopAtTheEnd)
{
    // The four bytes from 3 to 6 hold one neighbour on each side of the word, so 00abcd00 shows
    // that it landed at 4 and 5 in the order given and touched nothing else.
    ASSERT_TRUE(write("ImpactParameter4", QByteArray::fromHex("abcd"), CommunicatorCommand::WordType));
    EXPECT_EQ(driver.buffer(cpcTorqueController::ImpactParameter).mid(3, 4).toHex(), "00abcd00");
    // WorkVar holds 80 bytes, so a word at 78 fills the last two. A four-byte read there is cut to
    // those two and is no error; offset 80 is the first to be refused.
    ASSERT_TRUE(write("WorkVar78", QByteArray::fromHex("0102"), CommunicatorCommand::WordType));
    EXPECT_EQ(read("WorkVar78", CommunicatorCommand::DWordType).toHex(), "0102");
    // Past the end: refused with a reason (it used to read as nothing, silently).
    EXPECT_TRUE(read("WorkVar80", CommunicatorCommand::WordType).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("offset 80 lies outside WorkVar"));
    EXPECT_TRUE(read("WorkVar9999", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("offset 9999 lies outside WorkVar"));
    EXPECT_EQ(read("WorkVarx", CommunicatorCommand::ByteType), QByteArray(1, 0)) << "not a number: offset 0";
    // A span that starts past the buffer's end would pad it with filler.
    EXPECT_FALSE(write("WorkVar200", QByteArray(1, 1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // The unchanged size shows that the refused write did not grow the buffer.
    EXPECT_EQ(driver.buffer(cpcTorqueController::WorkVar).size(), 80);
}

TEST_F(TorqueDriver, AnAddressWithoutSymbolFails)
{
    EXPECT_TRUE(read("D100").isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(write("D100", QByteArray(1, 1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_FALSE(driver.getLastError().isEmpty());
    // A good access clears the error left by the failed ones, so hasError() speaks of the latest
    // access.
    EXPECT_EQ(read("HMI_VER"), QByteArray(1, 3));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(TorqueDriver, SecReadsTheSecondOfTheLocalTime)
{
    // The listener rests on the installed clock: on a stepped one it would
    // move the time on, and meet the clock gone at the end of the test.
    driver.listener()->stop();
    SteppedClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 20, 37)));
    // The answer is a single byte although a double word was asked for: 10:20:37 gives 37.
    EXPECT_EQ(read("Sec", CommunicatorCommand::DWordType), QByteArray(1, 37));
}

TEST_F(TorqueDriver, EthStateLooksAtThePortOnEveryTwelfthRead)
{
    QTemporaryDir root;
    ScopedRootFolder folder(root.path());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/class/net/eth0")));
    // Opening with WriteOnly truncates the file, so it holds just the new state. As in Linux's
    // sysfs, 1 means that the port has a link and 0 that it has none.
    const auto setCarrier = [&root](const char *state) {
        QFile carrier(root.filePath(QStringLiteral("sys/class/net/eth0/carrier")));
        return carrier.open(QIODevice::WriteOnly) && carrier.write(state) > 0;
    };
    ASSERT_TRUE(setCarrier("1\n"));
    // The count of reads is the process's, so tests before this one may
    // have read some: the first look comes within twelve reads.
    bool looked = false;
    // The state byte of a new driver starts at 0, so a 1 can come only from a look at the file.
    // Twelve reads in a row include one look wherever the shared count stands.
    for (int i = 0; i < 12 && !looked; ++i)
        looked = read("ethState") == QByteArray(1, 1);
    ASSERT_TRUE(looked) << "the port was not looked at within twelve reads";
    // From a look on, the eleven reads after it keep what it saw, and the
    // twelfth looks again.
    ASSERT_TRUE(setCarrier("0\n"));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(read("ethState"), QByteArray(1, 1)) << i;
    EXPECT_EQ(read("ethState"), QByteArray(1, 0));
}

// The mark in buffer byte 44 travels as frame byte 45, one further on because byte 0 holds the
// code. A 0 there shows that the mark was cleared before the frame was built, so an earlier
// pairing's success does not go out with the new request.
TEST_F(TorqueDriver, PairingClearsItsDoneMarkBeforeItGoesOut)
{
    driver.updateRF_PairVariable(torqueReply(0x6A));
    ASSERT_EQ(driver.buffer(cpcTorqueController::RF_Pair_Var).at(44), 1);
    ASSERT_TRUE(write("RF_PairStart", QByteArray(1, 1)));
    ASSERT_EQ(line.written().size(), 1);
    EXPECT_EQ(line.written().first().at(45), 0);
}

TEST_F(TorqueDriver, ACommandTheLineDoesNotTakeWholeFailsTheWrite)
{
    // Half of a 48-byte frame: the write must fail, and the command's flag must stay 0.
    line.takeOnly(24);
    EXPECT_FALSE(write("SYSCMDStart", QByteArray(1, 1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(driver.getLastError().contains(QLatin1String("SYSCMDStart"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("SYSCMDStart"), QByteArray(1, 0)) << "the command did not start";
    // The work start stops at its first frame.
    EXPECT_FALSE(write("WorkStart", QByteArray(1, 1)));
    // One cut frame from SYSCMDStart and one from WorkStart; the second work frame, 0x12, would
    // make it three.
    EXPECT_EQ(line.written().size(), 2);
    // With the limit lifted the same command goes through and the error is gone, so a failed
    // command can simply be written again.
    line.takeOnly(-1);
    EXPECT_TRUE(write("SYSCMDStart", QByteArray(1, 1)));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(TorqueDriver, ATwStartInModeOneWaitsForTheTwParameters)
{
    // Byte 9 of TW_WorkVar holds the mode. Mode 1 divides the target torque by the reduction
    // ratio, which is 0 until TW parameters are saved, so the start is refused and the line stays
    // empty.
    ASSERT_TRUE(write("TW_WorkVar9", QByteArray(1, 1)));
    EXPECT_FALSE(write("TW_WorkStart", QByteArray(1, 1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(driver.getLastError().contains(QLatin1String("TW parameters"))) << qPrintable(driver.getLastError());
    EXPECT_TRUE(line.written().isEmpty());

    // Both ratios are given in tenths, as little-endian double words at bytes 4 and 8 of
    // TWParameter.
    QByteArray ratios(8, '\0');
    ratios[0] = 20; // torque ratio 2.0
    ratios[4] = 40; // reduction ratio 4.0
    ASSERT_TRUE(write("TWParameter4", ratios, CommunicatorCommand::DWordType));
    ASSERT_TRUE(write("TWParameterSave", QByteArray(1, 1)));
    // The bytes e8030000 are 1000 in little-endian order. Divided by the reduction ratio of 4.0
    // this gives 250, which the frame carries high byte first as 000000fa in bytes 13 to 16.
    ASSERT_TRUE(write("TW_WorkVar4", QByteArray::fromHex("e8030000"), CommunicatorCommand::DWordType));
    // Drops the frame of the parameter save, so that the start is the only one counted below.
    line.clearWritten();
    EXPECT_TRUE(write("TW_WorkStart", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    ASSERT_EQ(line.written().size(), 1);
    EXPECT_EQ(line.written().first().mid(13, 4).toHex(), "000000fa");
}

TEST(TorqueDriverLife, TheListenerEndsBeforeTheDriverGoes)
{
    ThreadedTestLine line;
    auto driver = std::make_unique<cpcTorqueController>();
    driver->initialize(&line);
    SerialListener *listener = driver->listener();
    ASSERT_TRUE(listener->isRunning());
    driver->write(&line, torqueCommand(QStringLiteral("SendPowerOnTest")), QByteArray(1, 1));
    // One block is enough to reach reply mode. If the test reads it, either its step refuses it or
    // a later step times out; if it comes after a time-out, the reply loop takes it. Waiting for
    // both conditions covers each order.
    line.arrive(torqueReply(0x1A));
    ASSERT_TRUE(waitUntil([&] { return line.pending() == 0 && listener->isReplyMode(); }));
    // The line has to outlive the driver, since the listener's thread reads it until the driver's
    // end stops that thread. The listener pointer must not be used after this.
    driver.reset();
    // Nobody reads the line any more.
    line.arrive(torqueReply(0x1A));
    // Four quiet periods would give a loop that still ran time to take the frame; 48 bytes left
    // pending mean that none did.
    QThread::msleep(4 * ThreadedTestLine::QuietMs);
    EXPECT_EQ(line.pending(), TorqueFrames::FrameSize);
}
