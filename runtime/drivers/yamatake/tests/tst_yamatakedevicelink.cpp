// Both drivers through the serial channel against the scripted SDC and NX
// controllers on socat pty pairs: words and bits read and written and
// checked in the controller's memory, the session's random reads counted
// in the controller's frame log, and the controller's misbehaviour: no
// stale or wrong value comes in between and values resume.
#include "clock.h"
#include "driveryamatakenx.h"
#include "driveryamatakesdc.h"
#include "serialdevicelink.h"
#include "yamataketesting.h"

#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// CplLine starts one scripted controller and one driver for each test, and the derived fixtures
// choose the model. A test seeds the controller's memory through link.device, which leaves no
// frame in the log, then calls the driver over link.channel and compares the returned bytes, the
// memory, the error text and the logged frames. The first number given to useStation is how many
// retries the driver has, so it decides how many armed faults a request meets. The log grows until
// it is cleared, so the expected command lists cover everything the driver sent since the start of
// the test.
const QString controller = QStringLiteral("yamatake/cplcontroller.py");

// A controller's misbehaviour, and the error text it leaves.
struct Fault
{
    const char *mode;
    QJsonObject parameters;
    const char *error;
};

template <class Driver>
class CplLine : public ::testing::Test
{
protected:
    explicit CplLine(const char *model)
        : link(controller, {QStringLiteral("--model"), QLatin1String(model), QStringLiteral("--station"),
                            QStringLiteral("1")})
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(link.start());
        link.useStation(0, 1);
    }

    // Gives -1 when the controller returns no word. Words the driver wrote come back unsigned, -7
    // as 0xFFF9, so the marker cannot be taken for one of them.
    int word(int number) { return link.device.get(QStringLiteral("W"), number, 1).value(0, -1); }
    bool setWords(int first, const QList<int> &values) { return link.device.set(QStringLiteral("W"), first, values); }
    QJsonArray frames()
    {
        return link.device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray();
    }
    QStringList commandsSent()
    {
        QStringList commands;
        for (const QJsonValue &frame : frames())
            commands.append(frame.toObject().value(QStringLiteral("command")).toString());
        return commands;
    }

    QByteArray read(const CommunicatorCommand &command) { return driver.read(&link.channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return driver.write(&link.channel, command, data);
    }

    // Each fault on two requests: the read of `command` gives no value and
    // the fault's text, then its reads resume with `value`.
    void expectNoValueAndResume(const CommunicatorCommand &command, const QByteArray &value,
                                std::initializer_list<Fault> faults)
    {
        // An ASSERT leaves just this helper, not the test that called it, which is why the callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        for (const Fault &f : faults) {
            // Two faults cover the first try and the one retry that the callers allow with
            // useStation(1, 1). With a single fault the retry would succeed and the read would
            // rightly give a value.
            ASSERT_TRUE(link.device.fault(QLatin1String(f.mode), 2, f.parameters)) << f.mode;
            EXPECT_TRUE(read(command).isEmpty()) << f.mode;
            EXPECT_EQ(driver.getLastError(), QLatin1String(f.error)) << f.mode;
            EXPECT_TRUE(link.readsResume(driver, command, value)) << f.mode;
        }
    }

    // Each end code answers every try of a read of `command` (one retry):
    // whatever the code, it is the controller's answer, refusing the access
    // alone, asked once.
    void expectEndCodesRefuse(const CommunicatorCommand &command, std::initializer_list<const char *> codes)
    {
        // One retry has to be allowed here: the single frame counted below then shows that the
        // driver chose not to ask again.
        link.useStation(1, 1);
        for (const char *code : codes) {
            // The log is emptied for each code, so that the frame count belongs to this read
            // alone.
            ASSERT_TRUE(link.device.clearLog());
            ASSERT_TRUE(link.device.fault(QStringLiteral("end_code"), 2, {{"code", code}})) << code;
            EXPECT_TRUE(read(command).isEmpty()) << code;
            EXPECT_TRUE(driver.hasError()) << code;
            EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused)
                << code << " " << qPrintable(driver.getLastError());
            EXPECT_EQ(frames().size(), 1) << code;
            // The refused read uses up one of the two faults. The other would still be armed when
            // the next code's turn comes.
            ASSERT_TRUE(link.device.clearFaults());
        }
    }

    // Declared before the driver and therefore destroyed after it, so the channel outlives the
    // driver that was using it.
    SerialDeviceLink link;
    Driver driver;
};

// The test framework builds a fixture without arguments, so each model needs a class of its own to
// pass its name on.
class SdcLine : public CplLine<DriverYamatakeSdc>
{
protected:
    SdcLine()
        : CplLine("sdc")
    {
    }
};

class NxLine : public CplLine<DriverYamatakeNx>
{
protected:
    NxLine()
        : CplLine("nx")
    {
    }
};

// Low byte first, negative words in two's complement: le(-5) is FB FF.
QByteArray le(int word)
{
    return QByteArray(1, char(word & 0xFF)) + char(word >> 8 & 0xFF);
}

} // namespace

TEST_F(SdcLine, WordsAndBitsOfBothNotationsAreReadAndWritten)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(setWords(100, {1234, 0xFFFB}));
    ASSERT_TRUE(setWords(0x10, {0x0400}));
    EXPECT_EQ(read(wordCommand("RAM100", 2)), le(1234) + le(-5)) << qPrintable(driver.getLastError());
    // Hexadecimal 64 is 100, so this is the first word of the run read above, and ROMH65 is its
    // second.
    EXPECT_EQ(read(wordCommand("RAMH0064")), le(1234));
    EXPECT_EQ(read(wordCommand("ROMH65")), le(-5));
    // The bit after the dot is a hexadecimal digit: 0x0400 has just bit A (10) set. RAM16 is the
    // same word as RAMH0010, and its bit 9 is clear.
    EXPECT_EQ(read(bitCommand("RAMH0010.A")), "\x01");
    EXPECT_EQ(read(bitCommand("RAM16.9")), QByteArray(1, '\0'));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());

    EXPECT_TRUE(write(wordCommand("RAM200", 2), le(-7) + le(300))) << qPrintable(driver.getLastError());
    EXPECT_EQ(word(200), 0xFFF9);
    EXPECT_EQ(word(201), 300);
    EXPECT_TRUE(write(wordCommand("RAMH00C8"), le(0x7FFF)));
    EXPECT_EQ(word(200), 0x7FFF);
    EXPECT_TRUE(write(bitCommand("RAMH0010.3"), "\x01"));
    EXPECT_TRUE(write(bitCommand("RAM16.A"), QByteArray(1, '\0')));
    // Both bit writes went to this word: 0x0400 with bit 3 set is 0x0408, and with bit A cleared
    // 0x0008. Losing either change would show here.
    EXPECT_EQ(word(0x10), 0x0008);
    // A run of two bits from bit F crosses into the next word: bit 15 of 0x11 and bit 0 of 0x12.
    EXPECT_TRUE(write(driverCommand("RAMH0011.F", CommunicatorCommand::BitRunType, 2), "\x03"));
    EXPECT_EQ(word(0x11), 0x8000);
    EXPECT_EQ(word(0x12), 0x0001);
    // The neighbours kept their words.
    EXPECT_EQ(word(0x13), 0);
    EXPECT_EQ(word(199), 0);
    // The notation picks the command: decimal addresses go out as RS and WS, those with H as RD
    // and WD. A bit write takes two frames, a read of the word and then its write, which is why
    // the three bit writes end the list as pairs.
    EXPECT_EQ(commandsSent(), (QStringList{"RS", "RD", "RD", "RD", "RS", "WS", "WD", "RD", "WD", "RS", "WS", "RD", "WD"}));
}

TEST_F(SdcLine, ASessionsWordsAreReadWithOneRandomReadEachRefresh)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(setWords(0x10, {0x10}));
    ASSERT_TRUE(setWords(100, {100, 101}));
    driver.setSessionCommand({wordCommand("RAM100"), wordCommand("RAM101"), wordCommand("RAMH0010")});
    // The first read fetches the whole session, and the two after it are answered from the same
    // refresh without another frame.
    EXPECT_EQ(read(wordCommand("RAM101")), le(101)) << qPrintable(driver.getLastError());
    EXPECT_EQ(read(wordCommand("RAMH0010")), le(0x10));
    EXPECT_EQ(read(wordCommand("RAM100")), le(100));
    QJsonArray log = frames();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("command")).toString(), "RU");
    // The addresses stand in ascending order whatever the order of the session. The lowest one is
    // expected twice, so three words make four addresses.
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("addresses")).toArray(), (QJsonArray{0x10, 0x10, 0x64, 0x65}));

    // A word that changed at the controller comes with the next refresh.
    ASSERT_TRUE(setWords(100, {-100}));
    // Until the refresh period is over a read is answered with the words already held, here still
    // 100. The extra 50 ms put the next read clearly past it.
    QThread::msleep(DriverYamatakeSdc::RefreshPeriodMs + 50);
    EXPECT_EQ(read(wordCommand("RAM100")), le(-100));
    EXPECT_EQ(commandsSent(), (QStringList{"RU", "RU"}));
}

TEST_F(SdcLine, ThirtySessionWordsAreReadInRandomReadsOfTwentyEightAndTwo)
{
    link.waitForEveryAnswer();
    QList<CommunicatorCommand> session;
    QList<int> values;
    for (int k = 0; k < 30; ++k) {
        session.append(wordCommand(QByteArray("RAM" + QByteArray::number(1000 + k)).constData()));
        values.append(5000 + k);
    }
    ASSERT_TRUE(setWords(1000, values));
    driver.setSessionCommand(session);
    // The last word lies in the second random read and RAM1000 in the first, so these reads need
    // both groups while the log still has to hold just two frames.
    EXPECT_EQ(read(wordCommand("RAM1029")), le(5029)) << qPrintable(driver.getLastError());
    EXPECT_EQ(read(wordCommand("RAM1028")), le(5028));
    EXPECT_EQ(read(wordCommand("RAM1000")), le(5000));
    const QJsonArray log = frames();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("addresses")).toArray().size(), 28);
    EXPECT_EQ(log[1].toObject().value(QStringLiteral("addresses")).toArray(), (QJsonArray{1028, 1029}));
}

TEST_F(SdcLine, RefusedRandomReadsAndWritesLeaveNothingStale)
{
    ASSERT_TRUE(setWords(100, {42}));
    driver.setSessionCommand({wordCommand("RAM100"), wordCommand("RAM101")});
    link.useStation(3, 1);
    // The fault is tied to RU, so the single reads that follow are answered normally. Three
    // retries are allowed, yet the log below shows the refused RU once.
    ASSERT_TRUE(link.device.fault(QStringLiteral("end_code"), 1, {{"code", "41"}, {"on", "RU"}}));
    EXPECT_EQ(read(wordCommand("RAM100")), le(42));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    // The refused random read's words are read again one by one.
    EXPECT_EQ(commandsSent(), (QStringList{"RU", "RD", "RD"}));

    ASSERT_TRUE(link.device.fault(QStringLiteral("end_code"), 1, {{"code", "23"}, {"on", "WS"}}));
    EXPECT_FALSE(write(wordCommand("RAM100"), le(7)));
    EXPECT_EQ(driver.getLastError(),
              "Writing disabled due to instrument set value conditions, instrument external conditions, etc. (code 23)");
    EXPECT_EQ(word(100), 42);
    // The refused write left the controller's word to be read.
    EXPECT_TRUE(link.readsResume(driver, wordCommand("RAM100"), le(42)));

    ASSERT_TRUE(link.device.fault(QStringLiteral("short"), 1, {{"on", "WS"}}));
    // One cut-off answer fails the write although retries are left, so the caller has to write
    // again, as the next step does.
    EXPECT_FALSE(write(wordCommand("RAM101"), le(9)));
    EXPECT_EQ(driver.getLastError(), "RS response's command is not completed");
    EXPECT_TRUE(write(wordCommand("RAM101"), le(9)));
    EXPECT_EQ(word(101), 9);
    EXPECT_EQ(read(wordCommand("RAM101")), le(9));
}

TEST_F(SdcLine, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    ASSERT_TRUE(setWords(0x30, {0x1234}));
    link.useStation(1, 1);
    // These faults run without a session, so each read goes to the controller itself.
    ASSERT_NO_FATAL_FAILURE(expectNoValueAndResume(wordCommand("RAMH0030"), le(0x1234), {
        {"short", {}, "RS response's command is not completed"},
        {"bad_sum", {}, "Command checksum doesn't match."},
        {"silence", {}, "PLC not connect"},
        {"end_code", {{"code", "41"}}, "Data address is out of the range. (code 41)"},
        {"other_station", {}, "Response's station doesn't match."},
        {"short_data", {}, "RS response's command is not completed"},
        {"extra_data", {}, "RS response's command is not completed"},
    }));
    // Away and back, inside a session: away for longer than the read's
    // attempts take, each failed exchange followed by a time-out of quiet.
    driver.setSessionCommand({wordCommand("RAMH0030")});
    ASSERT_TRUE(link.device.control({{"op", "away"}, {"ms", 4000}}).value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(read(wordCommand("RAMH0030")).isEmpty());
    EXPECT_EQ(driver.getLastError(), "PLC not connect");
    // The word changes while the controller is away, so that a value kept from before, 0x1234,
    // could not pass for a resumed read.
    ASSERT_TRUE(setWords(0x30, {0x4321}));
    EXPECT_TRUE(link.readsResume(driver, wordCommand("RAMH0030"), le(0x4321)));
}

TEST_F(SdcLine, EveryEndCodeRefusesTheAccessAlone)
{
    ASSERT_NO_FATAL_FAILURE(
        expectEndCodesRefuse(wordCommand("RAMH0030"), {"22", "23", "40", "41", "42", "99", "10", "28"}));
}

TEST_F(NxLine, WordRunsAndBitsAreReadAndWrittenInFramesThatFit)
{
    link.waitForEveryAnswer();
    QList<int> values;
    for (int k = 0; k < 40; ++k)
        values.append(0x100 + k);
    ASSERT_TRUE(setWords(20, values));
    // Three bytes are one and a half words: 00 01 from 0x0100 and then the low byte 01 of 0x0101.
    EXPECT_EQ(read(driverCommand("20", CommunicatorCommand::ByteType, 3)), le(0x100) + char(0x01))
        << qPrintable(driver.getLastError());
    const QByteArray run = read(wordCommand("20", 30));
    ASSERT_EQ(run.size(), 60) << qPrintable(driver.getLastError());
    // The last word comes from the second frame of the split run, so a wrong offset between the
    // frames would show here.
    EXPECT_EQ(run.right(2), le(0x100 + 29));

    QByteArray data;
    for (int k = 0; k < 30; ++k)
        data += le(-k);
    EXPECT_TRUE(write(wordCommand("100", 30), data)) << qPrintable(driver.getLastError());
    // Word 26 is the last of the first write frame and word 29 the last of the second. The memory
    // holds -26 as 0x10000 - 26.
    EXPECT_EQ(word(100 + 26), 0x10000 - 26);
    EXPECT_EQ(word(100 + 29), 0x10000 - 29);

    ASSERT_TRUE(setWords(10, {0x8000, 0x0007}));
    // Bit F of word 10 and bits 0 to 2 of word 11 are all set, which packs into 0x0F with the
    // first bit lowest.
    EXPECT_EQ(read(bitCommand("R10.F", 4)), "\x0F");
    EXPECT_TRUE(write(bitCommand("r5.3"), "\x01"));
    // Clears bits E and F of word 10 and bit 0 of word 11, so 0x8000 becomes 0 and 0x0007 becomes
    // 0x0006.
    EXPECT_TRUE(write(driverCommand("R10.E", CommunicatorCommand::BitRunType, 3), QByteArray(1, '\0')));
    EXPECT_EQ(word(5), 0x0008);
    EXPECT_EQ(word(10), 0x0000);
    EXPECT_EQ(word(11), 0x0006);
    EXPECT_FALSE(driver.hasError());

    QList<int> counts;
    const QJsonArray log = frames();
    for (const QJsonValue &frame : log)
        counts.append(frame.toObject().value(QStringLiteral("count")).toInt());
    // Words per frame in the order of the calls: 2 for the three bytes, 28 and 2 for the read of
    // 30, 27 and 3 for the write of 30, 2 for the four bits, then a read and a write of 1 word for
    // r5.3 and of 2 words for the run from R10.E.
    EXPECT_EQ(counts, (QList<int>{2, 28, 2, 27, 3, 2, 1, 1, 2, 2}));
    // The controller had its pause before every frame, inside a split run
    // and a read-modify-write too.
    for (int i = 1; i < log.size(); ++i)
        EXPECT_GE(log[i].toObject().value(QStringLiteral("gap_ms")).toDouble(), 10.0) << i;
}

TEST_F(NxLine, ASilentControllerIsAskedFourTimesTenMillisecondsApart)
{
    link.useStation(3, 1);
    // Four ignored requests cover the first try and all three retries. With one fewer the last try
    // would be answered.
    ASSERT_TRUE(link.device.fault(QStringLiteral("ignore"), 4));
    EXPECT_TRUE(read(wordCommand("7")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), "PLC#1 no response");
    const QJsonArray log = frames();
    ASSERT_EQ(log.size(), 4);
    for (int i = 1; i < 4; ++i) {
        const double apart = log[i].toObject().value(QStringLiteral("at_ms")).toDouble()
            - log[i - 1].toObject().value(QStringLiteral("at_ms")).toDouble();
        // Just the lower bound is checked, since a busy machine may stretch the time between two
        // tries.
        EXPECT_GE(apart, 10.0) << i;
    }
}

TEST_F(NxLine, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    ASSERT_TRUE(setWords(7, {0x0BAD}));
    link.useStation(1, 1);
    ASSERT_NO_FATAL_FAILURE(expectNoValueAndResume(wordCommand("7"), le(0x0BAD), {
        {"short", {}, "PLC#1 packet loss"},
        {"bad_sum", {}, "PLC#1 check sum error"},
        {"silence", {}, "PLC#1 no response"},
        {"other_station", {}, "PLC#1 answered by another station"},
        {"short_data", {}, "PLC#1 packet loss"},
    }));
    // A bit write reads the word first. Tying the fault to WD lets that read pass, so the refusal
    // meets the write itself.
    ASSERT_TRUE(link.device.fault(QStringLiteral("end_code"), 1, {{"code", "99"}, {"on", "WD"}}));
    // The controller's answer to the write is not asked again.
    EXPECT_FALSE(write(bitCommand("R7.0"), QByteArray(1, '\0')));
    EXPECT_EQ(driver.getLastError(), "PLC#1 abnormal code = 99H");
    EXPECT_EQ(word(7), 0x0BAD);
    EXPECT_TRUE(write(bitCommand("R7.0"), QByteArray(1, '\0')));
    // 0x0BAD has bit 0 set, and clearing it gives 0x0BAC. The other bits show that the word was
    // read before it was written back.
    EXPECT_EQ(word(7), 0x0BAC);
}

TEST_F(NxLine, EveryEndCodeRefusesTheAccessAlone)
{
    ASSERT_NO_FATAL_FAILURE(expectEndCodesRefuse(wordCommand("7"), {"22", "23", "40", "41", "42", "99", "10", "28"}));
}

// The controller's own refusals: a run past its words, a locked word.
TEST(NxLineOfFewWords, AWordPastTheControllersWordsIsRefusedAloneAndTheOthersRead)
{
    // The fixture cannot pass a word count, so this test starts a controller of its own. With 1000
    // words the last address is 999.
    SerialDeviceLink link(controller, {"--model", "nx", "--station", "1", "--words", "1000"});
    ASSERT_NO_FATAL_FAILURE(link.start());
    link.useStation(2, 1);
    ASSERT_TRUE(link.device.set(QStringLiteral("W"), 999, {0x1234}));
    ASSERT_TRUE(link.device.set(QStringLiteral("LOCKED"), 998, {1}));
    DriverYamatakeNx driver;
    // The run asks for words 999 and 1000. The second does not exist, and the whole run is refused
    // rather than cut to the word that does.
    EXPECT_TRUE(driver.read(&link.channel, wordCommand("999", 2)).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.getLastError(), "PLC#1 abnormal code = 41H");
    EXPECT_FALSE(driver.write(&link.channel, wordCommand("998"), le(5)));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(driver.getLastError());
    // Word 999 was part of the refused run, yet it reads normally on its own: neither refusal
    // blocks later requests.
    EXPECT_EQ(driver.read(&link.channel, wordCommand("999")), le(0x1234)) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.hasError());
}
