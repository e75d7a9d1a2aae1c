// The VarCom driver on a scripted channel: the drive's set-up (station and
// checksum mode), the station frame before every attempt, reads and writes of
// every kind of variable, the reply checks, refusals and attempts.
#include "driverpbavarcom.h"
#include "drivertools.h"
#include "scriptedchannel.h"
#include "varcomtesting.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The station line as it goes out while the drive's mode is still unknown: without a sum.
const QByteArray plainSelect("\\5\r\n");
// In checksum mode a line carries the sum of its characters as two upper-case hex digits: '\' is
// 0x5C and '5' is 0x35, together 0x91.
const QByteArray select5("\\5<91>\r\n");
// The order matters: the station is selected, then the mode is asked for, and the switch follows
// only when the answer is 0. A drive that answers 1 gets just the first two frames.
const QList<QByteArray> setUp{plainSelect, "CHECKSUM\r\n", "CHECKSUM 1\r\n"};

// A drive on station 5, in checksum mode once switched: it echoes every
// line, answers a read with the variable's value line, keeps the
// arguments of a write as the variable's value, and can answer with an
// error or hand its replies out in small pieces.
class Drive : public ScriptedChannel
{
public:
    Drive()
    {
        setStation(5);
        // The lambda reads the members on each frame, so a test can change values, errors or
        // faults between two calls. The bytes of `behind` follow scripted faults as well.
        setResponder([this](const QByteArray &frame) { return answerTo(frame) + behind; });
    }

    // One flag for the whole line, not one per station: a second station finds the mode already
    // on.
    bool checksumMode = false;
    // Upper-case name → the text of its value line.
    QMap<QByteArray, QByteArray> values;
    // Upper-case name → the error number its reads and writes get.
    QMap<QByteArray, int> errors;
    // Replace the next replies, one each (a null array: silence).
    QList<QByteArray> faults;
    // The most bytes one receive hands out (0: all there are).
    int chunk = 0;
    // Bytes right behind every reply, in the same receive.
    QByteArray behind;
    // Receives that found nothing: on a line, each waits out the time-out.
    int emptyReceives = 0;

    int readSome(char *buf, int len) override
    {
        const int count = ScriptedChannel::readSome(buf, chunk > 0 ? qMin(len, chunk) : len);
        // The comparison adds 1 or 0, so a receive that returns an error counts like an empty one.
        emptyReceives += count <= 0;
        return count;
    }

    // The frames of checksummed lines, in order.
    static QList<QByteArray> lines(std::initializer_list<const char *> texts)
    {
        QList<QByteArray> frames;
        for (const char *text : texts)
            frames.append(checkedLine(text));
        return frames;
    }

private:
    QByteArray answerTo(const QByteArray &frame)
    {
        // Scripted replies go first, and every frame uses one up, the station's too. To damage the
        // reply to a variable, a test must list a good station reply ahead of it. A write answered
        // this way is not stored in `values`.
        if (!faults.isEmpty())
            return faults.takeFirst();
        // The set-up frames are compared whole, as they have no '<' at which the text could be
        // cut.
        if (frame == plainSelect)
            return frame + "-->\n";
        // The echo repeats the line as it was sent, without a sum, but with the mode on the value
        // line has one: '1' is 0x31.
        if (frame == "CHECKSUM\r\n")
            return checksumMode ? QByteArray("CHECKSUM\r\n1<31>\r\n-->\n") : QByteArray("CHECKSUM\r\n0\r\n-->\n");
        // The mode changes here, yet the reply to the switch itself still comes without a sum.
        if (frame == "CHECKSUM 1\r\n") {
            checksumMode = true;
            return "CHECKSUM 1\r\n-->\n";
        }
        // A write such as "KCP 1.500" splits at its first blank into the name KCP and the
        // arguments 1.500. A vector keeps all its words, since only the first blank counts. A
        // station line has no blank and matches no variable.
        const QByteArray text = frame.left(frame.indexOf('<'));
        const int blank = text.indexOf(' ');
        const QByteArray name = (blank < 0 ? text : text.left(blank)).toUpper();
        // Looked up before a write is stored, so a refused write leaves the old value in place.
        if (errors.contains(name))
            return frame + checkedLine("ERR " + QByteArray::number(errors.value(name))) + "-->\n";
        if (blank >= 0) {
            values[name] = text.mid(blank + 1);
            return frame + "-->\n";
        }
        if (values.contains(name))
            return frame + checkedLine(values.value(name)) + "-->\n";
        // Command words, station lines and unknown names get the echo and the prompt, with no
        // value line between them.
        return frame + "-->\n";
    }
};

// GoogleTest builds a new fixture for each test, so the driver starts every test with no station
// set up, and the drive with checksum mode off.
class DriverPbaVarComTest : public ::testing::Test
{
protected:
    // Sets the drive up with a first read; the frames sent after it.
    void setUpDrive()
    {
        // This value stays after the helper returns, so later reads of KCP give 1.5 unless a test
        // changes it.
        drive.values["KCP"] = "1.500";
        // A failed ASSERT leaves only this helper. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, without which the test would go on with a drive that is not set
        // up.
        ASSERT_EQ(doubleOf(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType))), 1.5)
            << driver.getLastError().toStdString();
        // Drops the five frames of the first read, three of the set-up and two of the read itself,
        // so that tests compare only what they cause.
        drive.sent.clear();
    }

    Drive drive;
    DriverPbaVarCom driver;
};

} // namespace

TEST_F(DriverPbaVarComTest, TheFirstReadSwitchesChecksumModeOnAndEveryReadSelectsTheStation)
{
    drive.values["KCP"] = "1.500";
    EXPECT_EQ(doubleOf(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType))), 1.5);
    // The station goes out twice: plain as part of the set-up, then with its sum as part of the
    // read. K, C and P are 0x4B, 0x43 and 0x50, which add up to 0xDE.
    EXPECT_EQ(drive.sent, setUp + (QList<QByteArray>{select5, "KCP<DE>\r\n"}));
    // The unit behind the number is no part of the value and must not make the read fail.
    drive.values["KCP"] = "-2.250 [A/V]";
    EXPECT_EQ(doubleOf(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType))), -2.25);
    EXPECT_FALSE(driver.hasError());
    // The first read took five frames. The second adds only the station and the variable, so the
    // set-up is not repeated.
    EXPECT_EQ(drive.sent.mid(5), (QList<QByteArray>{select5, "KCP<DE>\r\n"}));
    // Every exchange starts on an empty receive side.
    EXPECT_EQ(drive.flushes, drive.sent.size());
}

TEST_F(DriverPbaVarComTest, ADriveAlreadyInChecksumModeIsNotSwitched)
{
    drive.checksumMode = true;
    drive.values["KCP"] = "1.500";
    EXPECT_FALSE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_EQ(drive.sent, (QList<QByteArray>{plainSelect, "CHECKSUM\r\n", select5, "KCP<DE>\r\n"}));
}

// Two drives on one line: each is set up on its own before its first
// access, and neither again after it.
TEST_F(DriverPbaVarComTest, EachStationOfTheLineIsSetUpBeforeItsFirstAccess)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.setStation(7);
    EXPECT_EQ(doubleOf(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType))), 1.5)
        << driver.getLastError().toStdString();
    // Station 7 goes through its own set-up although 5 is done. The scripted drive has a single
    // mode flag, already on, so the answer is 1 and no "CHECKSUM 1" follows.
    EXPECT_EQ(drive.sent, (QList<QByteArray>{"\\7\r\n", "CHECKSUM\r\n", "\\7<93>\r\n", "KCP<DE>\r\n"}));
    drive.sent.clear();
    // Going back to 5 must not start its set-up again: the driver remembers each station, not just
    // the last one used.
    for (int station : {5, 7}) {
        drive.setStation(station);
        EXPECT_FALSE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    }
    EXPECT_EQ(drive.sent, (QList<QByteArray>{select5, "KCP<DE>\r\n", "\\7<93>\r\n", "KCP<DE>\r\n"}));
}

TEST_F(DriverPbaVarComTest, AStationOutsideZeroToNinetyNineSendsNothing)
{
    // The values next to the range on either side. The driver is fresh here, so even the set-up's
    // plain station line must be held back, for reads and writes alike.
    for (int station : {100, -1}) {
        drive.setStation(station);
        EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid station id:%1").arg(station));
        EXPECT_FALSE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType), doubleBytes(1)));
        EXPECT_TRUE(driver.hasError());
    }
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(DriverPbaVarComTest, ASilentDriveIsAskedOnceACallWithoutRetriesUntilTheSetUpSucceeds)
{
    drive.setRetryTimes(2);
    // One silence for each of the two calls. If the two retries applied to the set-up, the first
    // call would use up both silences, succeed on its third attempt and return a value.
    drive.faults = {QByteArray(), QByteArray()};
    drive.values["VR"] = "1 2 3 4 5 6 7 8 9 10";
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(driver.read(&drive, driverCommand("VR0", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("MaxTune no response"));
    }
    EXPECT_EQ(drive.sent, (QList<QByteArray>{plainSelect, plainSelect}));
    // The set-up has still not succeeded, so the third call runs all of it before asking for VR.
    // Word 0 of the vector is 1, returned low byte first.
    EXPECT_EQ(driver.read(&drive, driverCommand("VR0", CommunicatorCommand::WordType)), QByteArray("\x01\x00", 2));
    EXPECT_EQ(drive.sent.mid(2), setUp + (QList<QByteArray>{select5, checkedLine("VR")}));
}

TEST_F(DriverPbaVarComTest, AFailedSetUpIsTriedAgainOnTheNextCall)
{
    // Each row lists the replies up to the one that fails, so its length is also the number of
    // frames the failed call may send. The rows cover a wrong echo, a missing prompt, silence, a
    // mode that is neither 0 nor 1, and an error in answer to the switch.
    const struct
    {
        QList<QByteArray> replies;
        const char *error;
    } cases[] = {
        {{"\\6\r\n-->\n"}, "failed to change station"},
        {{"\\5\r\n"}, "failed to change station"},
        {{"\\5\r\n-->\n", QByteArray()}, "MaxTune no response"},
        {{"\\5\r\n-->\n", "CHECKSUM\r\n2\r\n-->\n"}, "invalid response"},
        {{"\\5\r\n-->\n", "CHECKSUM\r\n0\r\n-->\n", QByteArray()}, "MaxTune no response"},
        {{"\\5\r\n-->\n", "CHECKSUM\r\n0\r\n-->\n", "CHECKSUM 1\r\nERR 1\r\n-->\n"}, "invalid response"},
    };
    for (const auto &c : cases) {
        // A driver that had already set station 5 up would skip the very frames under test, so
        // each row gets a new pair.
        Drive fresh;
        DriverPbaVarCom other;
        fresh.faults = c.replies;
        EXPECT_FALSE(other.write(&fresh, driverCommand("EN", CommunicatorCommand::BitType), QByteArray(1, '\1')));
        EXPECT_EQ(other.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(fresh.sent, setUp.mid(0, c.replies.size())) << c.error;
        fresh.sent.clear();
        EXPECT_TRUE(other.write(&fresh, driverCommand("EN", CommunicatorCommand::BitType), QByteArray(1, '\1')));
        // The set-up starts again from its first frame, even in the row that failed on the third.
        // E and N are 0x45 and 0x4E, together 0x93.
        EXPECT_EQ(fresh.sent, setUp + (QList<QByteArray>{select5, "EN<93>\r\n"})) << c.error;
    }
}

// The drive's answer is not asked again, whatever its number (ERR 2, a
// checksum it could not match, too).
TEST_F(DriverPbaVarComTest, ADriveErrorIsAskedOnceAndKeptAsTheText)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // With two retries allowed, a repeated request would show up as a count above one. Counting
    // the station frame as well shows that no further attempt was even begun.
    drive.setRetryTimes(2);
    drive.errors["KCP"] = 3;
    EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("ERR 3"));
    EXPECT_EQ(drive.sent.count("KCP<DE>\r\n"), 1);
    EXPECT_EQ(drive.sent.count(select5), 1);

    drive.sent.clear();
    EXPECT_FALSE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType), doubleBytes(2)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("ERR 3"));
    // A real is written with three decimals, so 2 goes out as 2.000.
    EXPECT_EQ(drive.sent.count(checkedLine("KCP 2.000")), 1);

    drive.sent.clear();
    // ERR 2 deserves its own check: a damaged request might seem worth sending again, but the
    // driver treats it like the other numbers.
    drive.errors["KCP"] = 2;
    EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("ERR 2"));
    EXPECT_EQ(drive.sent.count("KCP<DE>\r\n"), 1);
}

// Every ERR is the drive's answer to the variable or its value alone.
TEST_F(DriverPbaVarComTest, DriveErrorsOfTheVariableAreRefusals)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    for (int number : {3, 4, 5, 1, 7, 2}) {
        drive.errors["KCP"] = number;
        EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("ERR %1").arg(number));
        // The number changes only the text; the kind stays the same for all six.
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << number;
    }
}

TEST_F(DriverPbaVarComTest, RepliesThatFailTheirChecksGiveNoValue)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    const QByteArray echo = checkedLine("KCP");
    const QByteArray value = checkedLine("1.500");
    QByteArray filled = echo + value;
    filled += QByteArray(1024 - filled.size(), 'x') + "-->\n";
    QByteArray unended = echo;
    // Ends at 9 + 100 * 11 = 1109 bytes, again more than 1024, and with no prompt anywhere.
    while (unended.size() < 1100)
        unended += value;
    // "1.500" adds up to 0xF4, so <F5> is a wrong sum and <f4> fails for its lower case alone.
    // "1500" has a correct sum but no decimal point, and is no value for this real. An error line
    // is taken by its text: ERR 7 is reported although <00> is not its sum.
    const struct
    {
        QByteArray reply;
        const char *error;
    } cases[] = {
        {echo + "1.500<f4>\r\n-->\n", "checksum error"},
        {echo + "1.500<F5>\r\n-->\n", "checksum error"},
        {echo + value, "invalid ending pattern"},
        {echo + "1.500\r\n-->\n", "invalid ending pattern"},
        {"KCP\r\n1.500\r\n-->\n", "invalid ending pattern"},
        {echo + "-->\n", "failed to parse response"},
        {echo + checkedLine("1500") + "-->\n", "failed to parse response"},
        {echo + "ERR 7<00>\r\n-->\n", "ERR 7"},
        // A late reply to another line.
        {driveReply("KVP", {"1.500"}), "invalid response"},
        {driveReply("KCP 1.500"), "invalid response"},
        {QByteArray(), "MaxTune no response"},
        // The buffer fills up: what did not fit is never looked at.
        {unended, "invalid ending pattern"},
        {filled, "invalid ending pattern"},
    };
    for (const auto &c : cases) {
        // The station's frame gets a good reply, so the failure belongs to the variable's. Only
        // one attempt is damaged: a second one would reach the drive's own 1.500 and the read
        // would succeed.
        drive.faults = {select5 + "-->\n", c.reply};
        EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty()) << c.error;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
}

TEST_F(DriverPbaVarComTest, AStationReplyWithoutTheWholeEchoOrThePromptFailsTheAttempt)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // In turn: the echo without its line end, the echo without the prompt, and a complete reply
    // that names another station.
    const QByteArray replies[] = {"\\5<91>-->\n", "\\5<91>\r\n", "\\7<93>\r\n-->\n"};
    for (const QByteArray &reply : replies) {
        drive.faults = {reply};
        EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to change station"));
    }
    // The variable must not be asked for until the station is confirmed, or another drive on the
    // line could answer in its place.
    EXPECT_EQ(drive.sent.count("KCP<DE>\r\n"), 0);
}

TEST_F(DriverPbaVarComTest, AReplyEndsOnThePromptWhateverPiecesItComesIn)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.values["MENCRES"] = "4096";
    // Small pieces cut the four-byte prompt "-->\n" itself, with a chunk of 1 at every byte. The
    // end must be looked for in everything received so far, not in the latest piece alone.
    for (int chunk : {1, 2, 3, 5, 7}) {
        drive.chunk = chunk;
        drive.emptyReceives = 0;
        EXPECT_EQ(driver.read(&drive, driverCommand("MENCRES0", CommunicatorCommand::DWordType)),
                  QByteArray("\x00\x10\x00\x00", 4))
            << chunk;
        // Nothing more is waited for once the prompt is in.
        EXPECT_EQ(drive.emptyReceives, 0) << chunk;
    }
}

// After a failed attempt every reply comes with another right behind it,
// as from a drive working off a backlog: read at once with it, the reply
// has no silence after it to show it in step, and gives no value.
TEST_F(DriverPbaVarComTest, AReplyAfterAFailureReadWithAnotherBehindItIsNoValue)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // The silence meets the station frame of the first read and leaves the driver in its state
    // after a failure, which the second read depends on.
    drive.faults = {QByteArray()};
    EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    // This extra reply has the right echo and a right sum, so nothing in its text tells the 2.000
    // apart from the drive's current 1.500.
    drive.behind = driveReply("KCP", {"2.000"});
    EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
}

TEST_F(DriverPbaVarComTest, EachKindOfVariableIsReadFromItsReply)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.values = {
        {"FEEDBACKTYPE", "2"}, {"MENCRES", "4096 [counts]"}, {"ENCOUTRES", "-1024"}, {"PHASEFINDTIME", "1000"},
        {"KCP", "1.500"}, {"VR", "1 2 3 4 5 6 7 8 9 10"}, {"SINPARAM", "H1A2B H0003"}, {"HALLS", "1 0 1"},
        {"HALLSINV", "1 1 0"}, {"FILTHZ2", "200"}, {"FILTHZ1", "100"},
    };
    // An address is the variable's name and an index, with a bit after the point. VR3 with length
    // 2 gives words 3 and 4 of the vector, which hold 4 and 5. HALLS0.1 with length 2 takes the
    // bits 0 and 1 from "1 0 1" and packs the first into bit 0, giving 0x02. Words of SINPARAM
    // come as hex behind an H. The name may itself end in a digit: FILTHZ10 is FILTHZ1 with index
    // 0.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *frame;
        QByteArray value;
    } cases[] = {
        {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, 1, "FEEDBACKTYPE", QByteArray("\x02", 1)},
        {"MENCRES0", CommunicatorCommand::DWordType, 1, "MENCRES", QByteArray("\x00\x10\x00\x00", 4)},
        {"ENCOUTRES0", CommunicatorCommand::DWordType, 1, "ENCOUTRES", QByteArray("\x00\xfc\xff\xff", 4)},
        {"PHASEFINDTIME0", CommunicatorCommand::WordType, 1, "PHASEFINDTIME", QByteArray("\xe8\x03", 2)},
        {"kcp0", CommunicatorCommand::QWordType, 1, "kcp", doubleBytes(1.5)},
        {"VR3", CommunicatorCommand::WordType, 2, "VR", QByteArray("\x04\x00\x05\x00", 4)},
        {"VR9", CommunicatorCommand::WordType, 1, "VR", QByteArray("\x0a\x00", 2)},
        {"SINPARAM1", CommunicatorCommand::WordType, 1, "SINPARAM", QByteArray("\x03\x00", 2)},
        {"HALLS0.1", CommunicatorCommand::BitRunType, 2, "HALLS", QByteArray("\x02", 1)},
        {"HALLSINV0.0", CommunicatorCommand::BitRunType, 3, "HALLSINV", QByteArray("\x03", 1)},
        {"HALLSINV0.2", CommunicatorCommand::BitType, 1, "HALLSINV", QByteArray("\x00", 1)},
        {"filthz21", CommunicatorCommand::WordType, 1, "filthz2", QByteArray("\xc8\x00", 2)},
        {"FILTHZ10", CommunicatorCommand::WordType, 1, "FILTHZ1", QByteArray("\x64\x00", 2)},
    };
    for (const auto &c : cases) {
        drive.sent.clear();
        EXPECT_EQ(driver.read(&drive, driverCommand(c.address, c.type, c.length)).toHex(), c.value.toHex())
            << c.address << ": " << driver.getLastError().toStdString();
        EXPECT_FALSE(driver.hasError()) << c.address;
        // The line keeps the letter case of the address: kcp0 is sent as "kcp", and its sum is
        // that of the lower-case letters. The index is never sent, as the drive answers with the
        // whole variable.
        EXPECT_EQ(drive.sent, (QList<QByteArray>{select5, checkedLine(c.frame)})) << c.address;
    }
}

TEST_F(DriverPbaVarComTest, ACommandWordReadsAsZeroWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // No frame at all goes out, not even the station's, and the result still counts as a
    // successful read.
    EXPECT_EQ(driver.read(&drive, driverCommand("EN", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(DriverPbaVarComTest, WordsPastTheVectorAreAFailedReadNotZeros)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.setRetryTimes(1);
    drive.values["VR"] = "1 2 3 4 5 6 7 8 9 10";
    // The vector has ten words, so index 10 is the first one past its end.
    EXPECT_TRUE(driver.read(&drive, driverCommand("VR10", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to split data"));
    // Word 9 exists but word 10 does not. The read fails as a whole and does not return the part
    // it has.
    EXPECT_TRUE(driver.read(&drive, driverCommand("VR9", CommunicatorCommand::WordType, 2)).isEmpty());
    // One retry makes two attempts for each of the two reads, so a reply with too few words is
    // asked for again, unlike an error of the drive.
    EXPECT_EQ(drive.sent.count(checkedLine("VR")), 4);
}

TEST_F(DriverPbaVarComTest, EachKindOfVariableIsWrittenInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // Scalars, and HALLSINV as a byte, go out in one line. Data longer than the type is cut (03 09
    // gives 3), and shorter data is filled with zeros (00 10 gives 4096). A vector or a single bit
    // of HALLSINV is first read, then changed and written back whole: VD0 with 5 and 6 keeps the
    // words 12 to 17. ZERO0.0 needs no read. A command word is sent alone, whatever its data, even
    // for 0.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        QList<QByteArray> frames; // after the station's
        const char *present;      // the drive's value afterwards ("" for a command word)
    } cases[] = {
        {"KCP0", CommunicatorCommand::QWordType, 1, doubleBytes(1.5), Drive::lines({"KCP 1.500"}), "1.500"},
        {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, 1, QByteArray("\x03\x09", 2), Drive::lines({"FEEDBACKTYPE 3"}),
         "3"},
        {"MENCRES0", CommunicatorCommand::DWordType, 1, QByteArray("\x00\x10", 2), Drive::lines({"MENCRES 4096"}),
         "4096"},
        {"ENCOUTRES0", CommunicatorCommand::DWordType, 1, QByteArray("\xfe\xff\xff\xff", 4),
         Drive::lines({"ENCOUTRES -2"}), "-2"},
        {"PHASEFINDTIME0", CommunicatorCommand::WordType, 1, QByteArray("\xe8\x03", 2),
         Drive::lines({"PHASEFINDTIME 1000"}), "1000"},
        {"HALLSINV0", CommunicatorCommand::ByteType, 1, QByteArray("\x05", 1), Drive::lines({"HALLSINV 1 0 1"}),
         "1 0 1"},
        {"VD0", CommunicatorCommand::WordType, 2, QByteArray("\x05\x00\x06\x00", 4),
         Drive::lines({"VD", "VD 5 6 12 13 14 15 16 17"}), "5 6 12 13 14 15 16 17"},
        {"vr3", CommunicatorCommand::WordType, 1, QByteArray("\x07\x00", 2),
         Drive::lines({"vr", "vr 1 2 3 7 5 6 7 8 9 10"}), "1 2 3 7 5 6 7 8 9 10"},
        {"HALLSINV0.1", CommunicatorCommand::BitType, 1, QByteArray("\x01", 1),
         Drive::lines({"HALLSINV", "HALLSINV 1 1 0"}), "1 1 0"},
        {"ZERO0.0", CommunicatorCommand::BitType, 1, QByteArray("\x01", 1), Drive::lines({"ZERO 1"}), "1"},
        {"EN", CommunicatorCommand::BitType, 1, QByteArray("\x00", 1), Drive::lines({"EN"}), ""},
        {"CLEARFAULTS", CommunicatorCommand::ByteType, 1, QByteArray("\x07", 1), Drive::lines({"CLEARFAULTS"}), ""},
    };
    drive.values["VD"] = "10 11 12 13 14 15 16 17";
    drive.values["VR"] = "1 2 3 4 5 6 7 8 9 10";
    drive.values["HALLSINV"] = "1 0 0";
    for (const auto &c : cases) {
        // The row that writes HALLSINV0 as a byte has left "1 0 1" behind. Without this reset,
        // setting bit 1 would give "1 1 1" and not the expected "1 1 0".
        if (QByteArray(c.address) == "HALLSINV0.1")
            drive.values["HALLSINV"] = "1 0 0";
        drive.sent.clear();
        EXPECT_TRUE(driver.write(&drive, driverCommand(c.address, c.type, c.length), c.data))
            << c.address << ": " << driver.getLastError().toStdString();
        // One station frame serves the whole call, also when it reads before it writes.
        EXPECT_EQ(drive.sent, QList<QByteArray>{select5} + c.frames) << c.address;
        if (*c.present) {
            // The drive keeps its values under upper-case names, so "vr3" has to be looked up as
            // VR.
            const QByteArray name = ExtractPrefixSymbol(QByteArray(c.address)).toUpper();
            EXPECT_EQ(drive.values.value(name), QByteArray(c.present)) << c.address;
        }
    }
}

TEST_F(DriverPbaVarComTest, AWriteOfAReadOnlyVariableIsRefusedAfterTheSetUp)
{
    drive.setRetryTimes(2);
    EXPECT_FALSE(driver.write(&drive, driverCommand("PFB0", CommunicatorCommand::QWordType), doubleBytes(1)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PFB0is read-only"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // The set-up comes before the refusal, but no station frame for the write itself follows it,
    // and the two retries are not used.
    EXPECT_EQ(drive.sent, setUp);
    drive.sent.clear();
    EXPECT_FALSE(driver.write(&drive, driverCommand("HALLS0.1", CommunicatorCommand::BitType), QByteArray(1, '\1')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("HALLS0.1is read-only"));
    // With the station already set up, the refusal sends nothing.
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(DriverPbaVarComTest, AnAccessTheVariableDoesNotServeIsRefusedBeforeAnyFrame)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.setRetryTimes(2);
    // Reads, writes with a value and writes by bits are refused separately, each with its own
    // text. ZERO0 is refused as a byte, though ZERO0.0 can be written as a bit. FILTHZ1 lacks an
    // index; FILTHZ10 is the form that can be read.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        bool write;
        const char *error;
    } cases[] = {
        {"EN", CommunicatorCommand::ByteType, false, "EN: not a readable variable"},
        {"FOO0", CommunicatorCommand::WordType, false, "FOO0: not a readable variable"},
        {"FOO0.1", CommunicatorCommand::BitType, false, "FOO0.1: not a readable variable"},
        {"FILTHZ1", CommunicatorCommand::WordType, false, "FILTHZ1: not a readable variable"},
        {"ZERO0", CommunicatorCommand::ByteType, true, "ZERO0: not written with a value"},
        {"ENCOUTMODE0", CommunicatorCommand::WordType, true, "ENCOUTMODE0: not written with a value"},
        {"FOO0", CommunicatorCommand::WordType, true, "FOO0: not written with a value"},
        {"KCP0.1", CommunicatorCommand::BitType, true, "KCP0.1: not written by bits"},
        {"VR0.1", CommunicatorCommand::BitRunType, true, "VR0.1: not written by bits"},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand command = driverCommand(c.address, c.type);
        if (c.write)
            EXPECT_FALSE(driver.write(&drive, command, QByteArray(8, '\1'))) << c.address;
        else
            EXPECT_TRUE(driver.read(&drive, command).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(DriverPbaVarComTest, ATextOrOtherTypeEndsTheCallAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.setRetryTimes(2);
    EXPECT_TRUE(driver.read(&drive, driverCommand("KCP0", CommunicatorCommand::TextType)).isEmpty());
    EXPECT_FALSE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::UnixTimeType), doubleBytes(1)));
    // The empty result and the false return are the only signs of failure here: no error is set,
    // and hasError() alone does not show it.
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(drive.sent.isEmpty());
}

TEST_F(DriverPbaVarComTest, ARealTooLongForTheCommandBufferIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // With three decimals 1e300 takes 301 digits before the point, far more than ordinary values
    // need.
    EXPECT_FALSE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType), doubleBytes(1e300)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("command too long"));
    // The length is found out only once the station has been selected, so that frame is already
    // out. The line itself is dropped whole, not cut short, as a shortened number would be a
    // different value.
    EXPECT_EQ(drive.sent, QList<QByteArray>{select5});
}

TEST_F(DriverPbaVarComTest, AFailedReadBeforeAWriteSendsNoWrite)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    drive.values["VD"] = "1 2 3";
    // The reply to the read has a correct echo and prompt but no value line, so the seven words
    // that VD1 must leave alone are not known. Writing without them would overwrite them in the
    // drive.
    drive.faults = {select5 + "-->\n", checkedLine("VD") + "-->\n"};
    EXPECT_FALSE(driver.write(&drive, driverCommand("VD1", CommunicatorCommand::WordType), QByteArray("\x05\x00", 2)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to parse response"));
    EXPECT_EQ(drive.sent, (QList<QByteArray>{select5, checkedLine("VD")}));
}

TEST_F(DriverPbaVarComTest, AWriteAnsweredWithAnotherLinesEchoFails)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // The reply is complete and well formed, but echoes "KCP" instead of "KCP 2.000", so it does
    // not confirm this write.
    drive.faults = {select5 + "-->\n", driveReply("KCP")};
    EXPECT_FALSE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType), doubleBytes(2)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));
    EXPECT_TRUE(driver.write(&drive, driverCommand("KCP0", CommunicatorCommand::QWordType), doubleBytes(2)));
    // The first write was answered from `faults` and never stored, so the 2.000 comes from the
    // second one. A failed write therefore does not block the next.
    EXPECT_EQ(drive.values.value("KCP"), QByteArray("2.000"));
}
