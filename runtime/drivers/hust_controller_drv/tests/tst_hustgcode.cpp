// The G-code program transfer through its six names, on the controller of
// a fake channel: uploads of the current and of all programs, sends with
// and without the burn, the status bits, and a controller that stays
// silent, stops part way or never answers alike.
#include "driverhustcontroller.h"
#include "driverhustcontrollerreaderwriter.h"
#include "drivertools.h"
#include "hustfakeline.h"
#include "hustframes.h"
#include "hustgcodeprotocol.h"
#include "husttesting.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using Type = CommunicatorCommand::DataType;

namespace {

// Holds the application property "wxr_env" for as long as the object lives. A fixture has it as
// its first member, so the property is set before the driver is constructed and goes only after
// the driver is gone.
struct PanelRuntimeMark
{
    PanelRuntimeMark() { qApp->setProperty("wxr_env", true); }
    // An invalid QVariant removes a dynamic property, so the next test starts without it instead
    // of with a false one.
    ~PanelRuntimeMark() { qApp->setProperty("wxr_env", QVariant()); }
};

// Each test gets a new fake line and a new driver. Writing a name starts a transfer that runs
// beside the test, so the tests poll the status instead of expecting a result when write()
// returns.
class HustGCode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first use of a name makes the transfer object.
        ASSERT_TRUE(read("ReadCode", Type::BlockType).isEmpty());
        // A fatal failure here ends SetUp() before the pointer is used below, and googletest then
        // skips the test body.
        ASSERT_NE(driver.gcodeProtocol(), nullptr);
        HustGCodeprotocol::Timing quick;
        quick.afterStop = 10;
        quick.betweenAnswers = 10;
        quick.beforeRestart = 10;
        // Kept longer than the other pauses because the send test measures it: its frames must lie
        // at least 30 ms apart.
        quick.betweenFrames = 30;
        driver.gcodeProtocol()->setTiming(quick);
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver.read(&line, driverCommand(address, type, length));
    }
    bool write(const char *address, Type type, const QByteArray &data)
    {
        // The command's length is the byte count of the data, whatever the type: a double word
        // goes out with length 4.
        return driver.write(&line, driverCommand(address, type, data.size()), data);
    }
    quint32 status() { return QByteArrayToInt(read("PROTOCOL_STATUS0", Type::DWordType)); }
    bool statusHas(quint32 bits, int waitMs = 15000)
    {
        // All the bits must be set together. Reads are empty while a transfer runs, so its final
        // bits can be seen only once it has ended, and polling is the way to wait for it.
        return waitUntil([&] { return (status() & bits) == bits; }, waitMs);
    }
    // The loop read serves the double word again.
    bool loopReadResumes()
    {
        line.setValue(1, 11);
        return readsResume(driver, &line, driverCommand("DW1", Type::DWordType), dwordBytes(11));
    }

    // Members are destroyed in reverse order: the driver goes first, while the line it was given a
    // pointer to still exists.
    PanelRuntimeMark mark;
    HustFakeLine line;
    DriverHustController driver;
};

} // namespace

// Runs both kinds of upload on one driver, so the second round also shows that a finished transfer
// leaves nothing behind that disturbs the next.
TEST_F(HustGCode, AnUploadTakesTheProgramOnceTwoAnswersAgree)
{
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"ReadCurrentCode0", "O0007\nG0 X1\nM30"},
        {"ReadAllCode0", "O0007\nG0 X1\nM30\nO0008\nM30"},
    };
    line.setPrograms(cases[0].text, cases[1].text);
    for (const auto &c : cases) {
        // The bits stay set after a transfer. Without this write the UploadDone of the first round
        // would end the wait of the second one at once.
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        // The line counts requests over its whole life, so each round compares against the count
        // at its start.
        const int requests = line.programRequests();
        ASSERT_TRUE(write(c.name, Type::BitType, hex("01")));
        // At once, though the driver's reads give nothing while the
        // transfer runs.
        QByteArray requested;
        driver.gcodeProtocol()->processReadCommand(driverCommand("PROTOCOL_STATUS0", Type::DWordType), requested);
        EXPECT_TRUE(QByteArrayToInt(requested) & HustGCodeprotocol::UploadRequested) << c.name;
        ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadDone)) << c.name;
        // Comparing the whole value also shows that neither UploadFailed nor a send bit was
        // raised.
        EXPECT_EQ(status(), quint32(HustGCodeprotocol::UploadRequested | HustGCodeprotocol::UploadDone));
        // The fake gives the same text each time, so the second answer already confirms the first
        // and no third request may follow.
        EXPECT_EQ(line.programRequests() - requests, 2) << c.name;
        EXPECT_EQ(read("ReadCode", Type::BlockType, 64), c.text) << c.name;
        // The read before this one took the text away; a text is handed out once.
        EXPECT_TRUE(read("ReadCode", Type::BlockType, 64).isEmpty()) << c.name;
        EXPECT_EQ(read(c.name, Type::BitType), hex("01")) << c.name;
    }
    // The bit keeps its written value through the status write and the other upload of the second
    // round.
    EXPECT_EQ(read("ReadCurrentCode0", Type::BitType), hex("01"));
    EXPECT_TRUE(loopReadResumes());
}

TEST_F(HustGCode, TheAllProgramsRequestGoesOnTheLine)
{
    ASSERT_TRUE(write("ReadAllCode0", Type::BitType, hex("01")));
    ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadDone));
    // The request has to appear as one whole frame, byte for byte.
    EXPECT_TRUE(line.frames().contains(hex("12250d4f393031320d4e31303736380d44303030303033" "3f310d2514")));
}

TEST_F(HustGCode, AWriteOtherThanOneStartsNothing)
{
    ASSERT_TRUE(write("ReadAllCode0", Type::BitType, hex("02")));
    // A transfer that does not start gives nothing to wait for, so the test sleeps well past the
    // 10 ms pauses set in SetUp().
    QThread::msleep(200);
    EXPECT_EQ(status(), 0u);
    EXPECT_EQ(line.programRequests(), 0);
    EXPECT_EQ(read("ReadAllCode0", Type::BitType), hex("00"));
}

// Silence is a valid result, not a failure: two requests without a byte agree on an empty text, so
// the upload ends with UploadDone.
TEST_F(HustGCode, ASilentControllerGivesAnEmptyText)
{
    line.setSilent(true);
    ASSERT_TRUE(write("ReadCurrentCode0", Type::BitType, hex("01")));
    ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadDone));
    EXPECT_FALSE(status() & HustGCodeprotocol::UploadFailed);
    // Each of the two requests must use up its full number of empty reads before it counts as
    // unanswered.
    EXPECT_GE(line.emptyReads(), 2 * HustGCodeprotocol::EmptyReadsPerRequest);
    EXPECT_TRUE(read("ReadCode", Type::BlockType, 64).isEmpty());
    line.setSilent(false);
    EXPECT_TRUE(loopReadResumes());
}

// Two ways to miss agreement: a reply that is never complete, and complete replies that differ
// each time. Both must end in UploadFailed after a limited number of requests, with no text left
// to read.
TEST_F(HustGCode, AnUploadThatNeverCompletesOrNeverAgreesFailsWithinItsBound)
{
    const struct
    {
        const char *what;
        int cut;
        bool vary;
    } cases[] = {{"a reply cut part way", 12, false}, {"answers that never agree", -1, true}};
    for (const auto &c : cases) {
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        line.setProgramCut(c.cut);
        line.setProgramsVary(c.vary);
        const int requests = line.programRequests();
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(write("ReadCurrentCode0", Type::BitType, hex("01")));
        ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadFailed, 20000)) << c.what;
        EXPECT_FALSE(status() & HustGCodeprotocol::UploadDone) << c.what;
        EXPECT_LE(line.programRequests() - requests, HustGCodeprotocol::MaxRequests) << c.what;
        // The lower bound shows that the driver really kept trying and did not give up at the
        // first bad answer.
        EXPECT_GE(line.programRequests() - requests, HustGCodeprotocol::MaxRequests - 1) << c.what;
        EXPECT_TRUE(read("ReadCode", Type::BlockType, 64).isEmpty()) << c.what;
    }
    // Both faults have to be off before the loop read is checked. A cut of -1 means no cut.
    line.setProgramCut(-1);
    line.setProgramsVary(false);
    EXPECT_TRUE(loopReadResumes());
}

TEST_F(HustGCode, ASendAnnouncesTheTextThenBurnsItWhenAsked)
{
    for (const bool burn : {false, true}) {
        // Empties the log so that the indexes 0 to 2 below count this round's frames only.
        line.clearLog();
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        // The burn bit is set before the text, because writing the text is what starts the send.
        ASSERT_TRUE(write("BurningCodeBit0", Type::BitType, burn ? hex("01") : hex("00")));
        EXPECT_EQ(read("BurningCodeBit0", Type::BitType), burn ? hex("01") : hex("00"));
        ASSERT_TRUE(write("Code2CtrlCmd", Type::BlockType, "O0009\n\nG0 X1\n\n\nM30\n"));
        ASSERT_TRUE(statusHas(HustGCodeprotocol::SendDone));
        EXPECT_EQ(status(), quint32(HustGCodeprotocol::SendRequested | HustGCodeprotocol::SendDone));

        const auto frames = line.transferFrames();
        ASSERT_EQ(frames.size(), burn ? 3 : 2) << burn;
        EXPECT_EQ(frames.at(0).first, HustFrames::programAnnounce());
        // Empty lines and the final line break are dropped: "O0009\n\nG0 X1\n\n\nM30\n" goes out
        // as three lines between the percent signs.
        EXPECT_EQ(frames.at(1).first, QByteArray("\x12%O0009\nG0 X1\nM30%\x14"));
        EXPECT_GE(frames.at(1).second - frames.at(0).second, 30);
        if (burn) {
            EXPECT_EQ(frames.at(2).first, HustFrames::burn());
            EXPECT_GE(frames.at(2).second - frames.at(1).second, 30);
        }
        // The text as sent, without the empty lines, can be read back once, like an uploaded one.
        EXPECT_EQ(read("ReadCode", Type::BlockType, 64), QByteArray("O0009\nG0 X1\nM30"));
        EXPECT_TRUE(read("ReadCode", Type::BlockType, 64).isEmpty());
    }
    EXPECT_TRUE(loopReadResumes());
}

TEST_F(HustGCode, ASendWhoseFrameTheChannelDoesNotTakeWholeFails)
{
    line.setWriteLimit(10);
    ASSERT_TRUE(write("Code2CtrlCmd", Type::BlockType, "O0009\nM30"));
    // A send that fails raises UploadFailed as well, so this bit has to be watched after sends and
    // uploads alike.
    ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadFailed));
    EXPECT_FALSE(status() & HustGCodeprotocol::SendDone);
    EXPECT_EQ(line.transferFrames().size(), 0);
}

TEST_F(HustGCode, WhileATransferRunsEveryReadIsEmptyAtOnce)
{
    HustGCodeprotocol::Timing slow;
    // Stretches the wait after the stop frame to 300 ms, which leaves time to read while the
    // transfer is certainly still running.
    slow.afterStop = 300;
    driver.gcodeProtocol()->setTiming(slow);
    const int stops = line.stopFrames();
    ASSERT_TRUE(write("Code2CtrlCmd", Type::BlockType, "O0009\nM30"));
    // The transfer has stopped the loop read and waits.
    ASSERT_TRUE(waitUntil([&] { return line.stopFrames() > stops; }));
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(read("DW1", Type::DWordType).isEmpty());
    EXPECT_TRUE(read("PROTOCOL_STATUS0", Type::DWordType).isEmpty());
    // Far below the 300 ms pause, so the reads cannot have waited for the transfer.
    EXPECT_LT(took.elapsed(), 50);
    EXPECT_FALSE(driver.hasError());
    ASSERT_TRUE(statusHas(HustGCodeprotocol::SendDone));
}

TEST_F(HustGCode, TheStatusIsReplacedByAWriteAndReadInItsWidth)
{
    ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0x20102)));
    // The value is served low byte first: 0x20102 is 02 01 02 00, of which a word read takes the
    // first two bytes, while a quad word read adds four zero bytes.
    EXPECT_EQ(read("PROTOCOL_STATUS0", Type::WordType), hex("0201"));
    EXPECT_EQ(read("PROTOCOL_STATUS0", Type::DWordType), hex("02010200"));
    EXPECT_EQ(read("PROTOCOL_STATUS0", Type::QWordType), hex("0201020000000000"));
    // A word write replaces the whole status and not just its low half; otherwise 0x20000 would be
    // left here.
    ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::WordType, hex("0000")));
    EXPECT_EQ(status(), 0u);
    // The names have no double words of the controller.
    EXPECT_TRUE(driver.sessionKeys().isEmpty());
}
