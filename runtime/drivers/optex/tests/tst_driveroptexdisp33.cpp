// The CD33 driver on a scripted channel: the requests of each setting and what
// they hand back, the settings kept in the port's file, the reply checks,
// refusals and attempts.
#include "driveroptexdisp33.h"
#include "scriptedchannel.h"
#include "optextesting.h"
#include "tempappdir.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>


namespace {

// Serves for expected requests and scripted replies alike: framed("?") is the bytes 02 3F 03.
QByteArray framed(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

// Each test gets its own temporary application folder, channel and driver, so neither kept
// settings nor the driver's state carry over from one test to the next.
class DriverOptexDisp33Test : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its temporary
    // folder.
    void SetUp() override { ASSERT_TRUE(app.isValid()); }

    // The line answers every request with `payload` between STX and ETX.
    void answer(const QByteArray &payload) { line.answerInTurn({framed(payload)}); }

    TempAppDir app;
    ScriptedChannel line;
    DriverOptexDisp33 driver;
};

} // namespace

TEST_F(DriverOptexDisp33Test, ReadsSendTheNameAsTypedAndConvertThePayload)
{
    // Word replies become small numbers by setting: GLASS is 3 for MODE, 1500US is 2 for
    // SAMPLE_RATE, CLAMP is 0 for ALARM. For SENSE the number behind the word counts: "AUTO 12"
    // gives 0x0c and "MAN 200" gives 0xc8.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray payload;
        // The text expected on the line before framing. It repeats the address in the case it was
        // typed, as with "meas" and "Logic", except for "q2", which goes out as "Q2".
        QByteArray request;
        // A zero result is spelled QByteArray(1, '\0'), because a QByteArray made from the literal
        // "\0" stops at the terminator and would be empty.
        QByteArray result;
    } cases[] = {
        {"MEASURE", CommunicatorCommand::QWordType, "+12.3456", "MEASURE", doubleBytes(12.3456)},
        {"meas", CommunicatorCommand::QWordType, "-0.5000", "meas", doubleBytes(-0.5)},
        {"GLASS_T", CommunicatorCommand::QWordType, "+1.0000", "GLASS_T", doubleBytes(1.0)},
        {"mode", CommunicatorCommand::ByteType, "GLASS", "mode", "\x03"},
        {"SENSE", CommunicatorCommand::ByteType, "AUTO 12", "SENSE", "\x0c"},
        {"SENSE", CommunicatorCommand::ByteType, "MAN 200", "SENSE", "\xc8"},
        {"SAMPLE_RATE", CommunicatorCommand::ByteType, "1500US", "SAMPLE_RATE", "\x02"},
        {"AVG", CommunicatorCommand::ByteType, "SLOW", "AVG", "\x02"},
        {"MF", CommunicatorCommand::ByteType, "LSR_OFF", QByteArray("MF"), QByteArray(1, '\0')},
        {"q2", CommunicatorCommand::BitType, "ON", "Q2", "\x01"},
        {"ALARM", CommunicatorCommand::BitType, "CLAMP", "ALARM", QByteArray(1, '\0')},
        {"Logic", CommunicatorCommand::BitType, "NORMAL", "Logic", "\x01"},
        {"ZSUPPRESS", CommunicatorCommand::BitType, "ON", "ZSUPPRESS", "\x01"},
    };
    for (const auto &c : cases) {
        line.sent.clear();
        answer(c.payload);
        // In hex an empty result ("") and a single zero byte ("00") stay clearly apart.
        EXPECT_EQ(driver.read(&line, optexCommand(c.address, c.type)).toHex(), c.result.toHex()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << driver.getLastError().toStdString();
        EXPECT_EQ(line.sent, QList<QByteArray>{framed(c.request)}) << c.address;
    }
    // The counter runs on through the whole loop, so the 13 rows must have brought at least 13
    // flushes.
    EXPECT_GE(line.flushes, int(sizeof cases / sizeof cases[0]));
}

TEST_F(DriverOptexDisp33Test, WritesSendTheCommandOfTheValueAndWantTheSensorsAcceptance)
{
    // Writes map numbers back to words: MODE 2 sends LAST, SAMPLE_RATE 3 sends 2000. For SENSE,
    // 0xe6 (230) means AUTO while 0 is sent as the number itself.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        // Empty data counts as zero: the "sense" row without a byte sends the same "SENSE 0" as
        // the row with a zero byte.
        QByteArray data;
        // Unlike in reads, a name typed in lower case goes out in upper case here: "sense" is sent
        // as "SENSE 0".
        QByteArray request;
    } cases[] = {
        {"SENSE", CommunicatorCommand::ByteType, "\xe6", "SENSE AUTO"},
        {"SENSE", CommunicatorCommand::ByteType, QByteArray(1, '\0'), "SENSE 0"},
        {"sense", CommunicatorCommand::ByteType, QByteArray(), "SENSE 0"},
        {"MODE", CommunicatorCommand::ByteType, "\x02", "MODE LAST"},
        {"SAMPLE_RATE", CommunicatorCommand::ByteType, "\x03", "SAMPLE_RATE 2000"},
        {"AVG", CommunicatorCommand::ByteType, "\x01", "AVG MEDIUM"},
        {"MF", CommunicatorCommand::ByteType, "\x01", "MF SH"},
        {"ALARM", CommunicatorCommand::BitType, "\x01", "ALARM HOLD"},
        {"LOGIC", CommunicatorCommand::BitType, QByteArray(1, '\0'), "LOGIC INVERTED"},
        {"ZSUPPRESS", CommunicatorCommand::BitType, "\x01", "ZSUPPRESS ON"},
    };
    // ">" is the reply the driver takes as acceptance; "OK" in its place would fail the write, as
    // the test of bad replies shows.
    answer(">");
    for (const auto &c : cases) {
        line.sent.clear();
        EXPECT_TRUE(driver.write(&line, optexCommand(c.address, c.type), c.data)) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(line.sent, QList<QByteArray>{framed(c.request)}) << c.address;
    }
}

TEST_F(DriverOptexDisp33Test, RefusedAccessesSendNothingAndEndWithTheirText)
{
    // Two kinds of refusal are mixed here: a value outside the setting's range, such as 4 for
    // MODE, and a data type the setting does not serve. Q2 can be read but not written, whatever
    // the type.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        bool write;
        QByteArray data;
        const char *error;
        // The first attempt plus two retries makes 3; a 1 stands for a refusal that is not worth a
        // retry. The loop compares this number only in the "invalid argument" rows.
        int attempts; // with two retries
    } cases[] = {
        {"MODE", CommunicatorCommand::ByteType, true, "\x04", "write MODE: invalid argument", 3},
        {"EXT_TEACH", CommunicatorCommand::ByteType, true, "\x04", "write EXT_TEACH: invalid argument", 3},
        {"q2", CommunicatorCommand::BitType, true, "\x01", "write Q2: no support", 1},
        {"Q2", CommunicatorCommand::ByteType, true, "\x01", "write Q2: no support", 1},
        {"RESET", CommunicatorCommand::BitType, true, "\x01", "write RESET: no support bit access", 3},
        {"MF_ACTIVEX", CommunicatorCommand::BitType, true, "\x01", "write MF_ACTIVEX: no support bit access", 3},
        {"EXT_TEACHX", CommunicatorCommand::ByteType, true, "\x01", "write EXT_TEACHX: no support byte", 3},
        {"MODE", CommunicatorCommand::WordType, true, "\x01\x00", "write MODE: no support word type", 3},
        {"MEASURE", CommunicatorCommand::QWordType, true, doubleBytes(1), "write MEASURE: no support double type", 3},
        {"MODE", CommunicatorCommand::DWordType, true, "\x01", "write MODE: no support dword type", 3},
        {"MODE", CommunicatorCommand::BlockType, true, "\x01", "write MODE: no support block type", 3},
        {"ALARM", CommunicatorCommand::BitRunType, true, "\x01", "write ALARM: no support bit block type", 3},
        {"MODE", CommunicatorCommand::BitType, false, {}, "read MODE: no support bit access", 3},
        {"ALARM", CommunicatorCommand::ByteType, false, {}, "read ALARM: no support byte", 3},
        {"MODE", CommunicatorCommand::WordType, false, {}, "read MODE: no support word", 3},
        {"MODE", CommunicatorCommand::DWordType, false, {}, "read MODE: no support double word", 3},
        {"MODE", CommunicatorCommand::BlockType, false, {}, "read MODE: no support block", 3},
        {"MODE", CommunicatorCommand::BitRunType, false, {}, "read MODE: no support bit block", 3},
        {"MODE", CommunicatorCommand::QWordType, false, {}, "can't read MODE with DOUBLE type", 3},
        {"MODE", CommunicatorCommand::InvalidType, false, {}, "unknow data type", 1},
    };
    // The line would accept any request, so a failure below can only come from the driver's own
    // checks.
    answer(">");
    line.setRetryTimes(2);
    line.setDelay(1);
    for (const auto &c : cases) {
        line.sent.clear();
        line.sentAtMs.clear();
        // flushes is never reset, so the attempts of one row are found as the difference to this
        // value.
        const qint64 before = line.flushes;
        if (c.write)
            EXPECT_FALSE(driver.write(&line, optexCommand(c.address, c.type), c.data)) << c.address;
        else
            EXPECT_TRUE(driver.read(&line, optexCommand(c.address, c.type)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        // The whole text is compared, and it names the setting in upper case even where the
        // address was typed "q2".
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
        // Refused values are discarded before, like a request, once per attempt.
        if (QByteArray(c.error).endsWith("invalid argument")) {
            // With nothing sent, the flushes are the only trace the attempts leave on the channel:
            // 3 for a refused value with two retries.
            EXPECT_EQ(line.flushes - before, c.attempts) << c.address;
        }
    }
}

TEST_F(DriverOptexDisp33Test, AReadOfResetGivesZeroWithoutTraffic)
{
    // An "ON" from the line would read as 1, so the zero byte below cannot stem from a reply.
    answer("ON");
    EXPECT_EQ(driver.read(&line, optexCommand("RESET", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    // A longer name that begins with "reset" is served in the same way, again without regard to
    // case.
    EXPECT_EQ(driver.read(&line, optexCommand("reset1", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST_F(DriverOptexDisp33Test, AnUnknownTypeFailsAWriteWithoutANewText)
{
    answer(">");
    line.setRetryTimes(1);
    // 9 is no MODE value, so this write leaves an error text behind for the next call to be
    // measured against.
    EXPECT_FALSE(driver.write(&line, optexCommand("MODE", CommunicatorCommand::ByteType), "\x09"));
    const QString before = driver.getLastError();
    EXPECT_FALSE(driver.write(&line, optexCommand("MODE", CommunicatorCommand::InvalidType), "\x01"));
    // The flag and the text go separate ways here: the failing call ends with hasError false, yet
    // getLastError still gives the text of the write before. A caller has to look at the returned
    // false.
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), before);
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST_F(DriverOptexDisp33Test, BadRepliesFailEveryAttemptWithTheirText)
{
    // The checks run from the outside in: no bytes at all, then a frame without its end, then the
    // content. 31 zeros behind the STX are as much a packet loss as the short "LAST", since
    // neither brings an ETX.
    const struct
    {
        QByteArray reply;
        bool write;
        // "OK" is well framed but neither ">" nor "?", so a write reports an invalid response
        // rather than a rejection.
        const char *error;
    } cases[] = {
        {QByteArray(), false, "read MODE: sensor no response"},
        {QByteArray(), true, "write MODE: sensor no response"},
        {'\x02' + QByteArray(31, '0'), false, "read MODE: packet loss"},
        {'\x02' + QByteArray(31, '0'), true, "write MODE: packet loss"},
        {"\x02LAST", false, "read MODE: packet loss"},
        {framed("?"), false, "read MODE: sensor rejected due to wrong command"},
        {framed("?"), true, "write MODE: sensor rejected due to wrong command"},
        {framed("OK"), true, "write MODE: invalid response"},
    };
    // Two retries allow three attempts, which the count of sent requests confirms for each row.
    line.setRetryTimes(2);
    for (const auto &c : cases) {
        line.sent.clear();
        line.answerInTurn({c.reply});
        if (c.write)
            EXPECT_FALSE(driver.write(&line, optexCommand("MODE", CommunicatorCommand::ByteType), "\x01"));
        else
            EXPECT_TRUE(driver.read(&line, optexCommand("MODE", CommunicatorCommand::ByteType)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
        EXPECT_EQ(line.sent.size(), 3) << c.error;
    }
}

// What comes before the reply's STX is none of it, and the reply ends at
// its ETX whatever the read that brought it held behind it.
TEST_F(DriverOptexDisp33Test, TheReplyIsReadFromItsStxToItsEtx)
{
    const struct
    {
        const char *name;
        // The literals are split because a hex escape takes every hex digit after it: in
        // "\xffAUTO" the A would become part of the number. The noise holds an ETX of its own,
        // which must not end the reply.
        QByteArray reply;
    } cases[] = {
        {"noise before", "\xff" "AUTO\x03" + framed("GLASS")},
        {"the next reply behind", framed("GLASS") + framed("?")},
        {"a cut reply behind", framed("GLASS") + "\x02" "AU"},
    };
    for (const auto &c : cases) {
        line.answerInTurn({c.reply});
        // All three rows must give 3, the number of GLASS; taking "AUTO" from the noise or "?"
        // from the second frame would fail the read.
        EXPECT_EQ(driver.read(&line, optexCommand("MODE", CommunicatorCommand::ByteType)), "\x03")
            << c.name << ": " << driver.getLastError().toStdString();
        EXPECT_FALSE(driver.hasError()) << c.name;
    }
}

// After a failed read the sensor's first reply may be the late one to it:
// read together with more bytes behind it, it gives no value.
TEST_F(DriverOptexDisp33Test, AFirstReplyAfterAFailureReadWithMoreBehindItIsNoValue)
{
    // Two whole frames in one read are fine after a success, where the first one counts. Here the
    // silence before makes the difference: FIRST may belong to the failed request, and so the
    // second read gives nothing instead of 1.
    line.answerInTurn({QByteArray(), framed("FIRST") + framed("GLASS")});
    EXPECT_TRUE(driver.read(&line, optexCommand("MODE", CommunicatorCommand::ByteType)).isEmpty());
    EXPECT_TRUE(driver.read(&line, optexCommand("MODE", CommunicatorCommand::ByteType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
}

TEST_F(DriverOptexDisp33Test, AFailedAttemptIsTriedAgainUntilOneSucceeds)
{
    // Up to four attempts are allowed, but the third reply is good and ends the series: silence,
    // rejection, then FIRST, which reads as 1. The failures before it leave no error set.
    line.setRetryTimes(3);
    line.answerInTurn({QByteArray(), framed("?"), framed("FIRST")});
    EXPECT_EQ(driver.read(&line, optexCommand("MODE", CommunicatorCommand::ByteType)), "\x01");
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(line.sent.size(), 3);
}

TEST_F(DriverOptexDisp33Test, MfActiveAndExtTeachAreKeptInThePortsFile)
{
    line.deviceSetting.portName = QStringLiteral("COM4");
    answer(">");
    // The first access already creates the file with zero defaults, and both reads are answered
    // from it, so nothing goes out on the line.
    EXPECT_EQ(driver.read(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    EXPECT_EQ(driver.read(&line, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType)), QByteArray(1, '\0'));
    EXPECT_TRUE(line.sent.isEmpty());
    const QString path = app.filePath(QStringLiteral("COM4_optex_disp33.ini"));
    ASSERT_TRUE(QFile::exists(path));

    EXPECT_TRUE(driver.write(&line, optexCommand("mf_active", CommunicatorCommand::BitType), "\x01"));
    EXPECT_TRUE(driver.write(&line, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType), "\x02"));
    // The value picks the command: MF_ACTIVE 1 is sent as a bare "ON" and EXT_TEACH 2 as "ON 700".
    // Neither request carries the name of its setting.
    EXPECT_EQ(line.sent, (QList<QByteArray>{framed("ON"), framed("ON 700")}));
    // The key is in upper case although the write named "mf_active", so differently typed
    // addresses share one entry.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("SETTING/MF_ACTIVE")).toInt(), 1);
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("SETTING/EXT_TEACH")).toInt(), 2);

    // A new driver has nothing in memory; that it returns 1 and 2 without traffic shows that the
    // values come from the file.
    DriverOptexDisp33 restarted;
    line.sent.clear();
    // A shortened name is enough for reading: "MF_AC" finds MF_ACTIVE.
    EXPECT_EQ(restarted.read(&line, optexCommand("MF_AC", CommunicatorCommand::BitType)), "\x01");
    EXPECT_EQ(restarted.read(&line, optexCommand("ext_teach", CommunicatorCommand::ByteType)), "\x02");
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST_F(DriverOptexDisp33Test, AValueTheSensorRefusedIsNotKept)
{
    // The sensor has to accept before the file changes. Were the value stored first, the file
    // would claim a setting of 1 that the sensor never took.
    answer("?");
    EXPECT_FALSE(driver.write(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType), "\x01"));
    answer(">");
    // The default 0 is still there; this read is answered from the file and says nothing about the
    // line.
    EXPECT_EQ(driver.read(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
}

TEST_F(DriverOptexDisp33Test, ARemovedFileIsNotMadeAgain)
{
    answer(">");
    // This first read is needed to bring the file into being, so that there is one to remove.
    EXPECT_EQ(driver.read(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    const QString path = app.filePath(QStringLiteral("COM2_optex_disp33.ini"));
    ASSERT_TRUE(QFile::remove(path));
    // The same driver finds the file gone and fails instead of making a new one, which would pass
    // off defaults as the sensor's settings.
    EXPECT_TRUE(driver.read(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to read MF_ACTIVE"));
    // The write fails as well although the line accepts everything, because a value that cannot be
    // kept does not count as written.
    EXPECT_FALSE(driver.write(&line, optexCommand("EXT_TEACH", CommunicatorCommand::ByteType), "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write EXT_TEACH: failed to load config file"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DriverOptexDisp33Test, APortNameNeverLeadsOutOfTheApplicationFolder)
{
    // Only the part behind the last slash names the file, so the two steps upwards and the folder
    // x are dropped and COM9 remains.
    line.deviceSetting.portName = QStringLiteral("../../x/COM9");
    answer(">");
    EXPECT_EQ(driver.read(&line, optexCommand("MF_ACTIVE", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    EXPECT_TRUE(QFile::exists(app.filePath(QStringLiteral("COM9_optex_disp33.ini"))));
}
